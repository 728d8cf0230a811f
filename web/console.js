// The page's console: a terminal for one run of the program at a time.
//
// It shows what the program writes and hands the program whole typed lines ending in CR LF, as
// a terminal's line discipline does; lines typed before the program reads wait in order. The line
// being typed is a real text field, so that every way of typing reaches it: keys, IME
// composition, on-screen keyboards, voice input, paste; a screen reader hands it the keys. Enter
// ends the line and echoes it to the log, however the keyboard sends it: as the key, as a line
// break inserted, or as the field's form submitted. Ctrl-Z types the end-of-text character
// (shown as ␚ while typed, ^Z once entered). Ctrl-C copies when text in the console is selected
// and is the keyboard break otherwise; Ctrl-Shift-C always copies.
"use strict";
/* exported Terminal, endOfText */

const endOfText = "\x1a";
const endOfTextTyped = "\u241a";

class Terminal {
  constructor({ element, output, form, field }) {
    this.element = element;
    this.output = output;
    this.form = form;
    this.field = field;
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      if (!this.entered) this.enter();
    });
    field.addEventListener("beforeinput", (event) => this.beforeInput(event));
    field.addEventListener("input", () => this.fit());
    field.addEventListener("paste", (event) => this.paste(event));
    document.addEventListener("keydown", (event) => this.key(event));
    // A tap or click in the console puts the caret in the line (and opens a phone's keyboard),
    // unless it made a selection to copy.
    element.addEventListener("click", () => {
      if (this.selection() === "") field.focus();
    });
    // The screen keeps what the page shows there (its loading line) until the first run starts.
    const shown = this.output.textContent;
    this.reset();
    this.output.textContent = shown;
  }

  // Empties the screen and forgets every line, for a new run.
  reset() {
    this.output.textContent = "";
    this.pending = ""; // written by the program, not yet in the log
    this.lines = []; // typed lines the program has not read, each ending in "\r\n"
    this.rest = ""; // the part of a line that did not fit the last read
    this.waiter = null; // resolves the read that waits for a line
    this.catching = false;
    this.breakPending = false;
    this.open = true; // false once the run has ended: typing is ignored
    this.field.readOnly = false;
    this.field.value = "";
    this.fit();
  }

  close() {
    this.open = false;
    this.field.value = "";
    this.field.readOnly = true;
    this.fit();
  }

  // What the program writes. A line ends in CR LF; the CR alone moves nothing here. What one
  // stretch of the program's work writes (it writes some lines a byte at a time) reaches the log
  // as one text, at the end of that stretch, so that a screen reader reads lines and not
  // letters. Russian text is marked as such, for screen readers.
  write(text) {
    if (this.pending === "") queueMicrotask(() => this.flush());
    this.pending += text.replaceAll("\r", "");
  }

  flush() {
    const text = this.pending;
    this.pending = "";
    const parts = document.createDocumentFragment();
    for (const [i, part] of text
      .split(/([\u0400-\u04ff](?:[\u0400-\u04ff ]*[\u0400-\u04ff])?)/)
      .entries()) {
      if (part === "") continue;
      if (i % 2 === 0) {
        parts.append(part);
      } else {
        const russian = document.createElement("span");
        russian.lang = "ru";
        russian.textContent = part;
        parts.append(russian);
      }
    }
    this.output.append(parts);
    this.scroll();
  }

  // The next typed line, or its first `capacity` units, the rest kept for the next call; null
  // when a keyboard break ends the wait.
  readLine(capacity) {
    if (this.rest === "" && this.lines.length > 0) this.rest = this.lines.shift();
    if (this.rest !== "") {
      const piece = this.rest.slice(0, capacity);
      this.rest = this.rest.slice(piece.length);
      return Promise.resolve(piece);
    }
    return new Promise((resolve) => {
      this.waiter = (line) => {
        this.waiter = null;
        if (line === null) resolve(null);
        else resolve(this.readLine(capacity));
      };
    });
  }

  // Whether a break came that no call has taken yet; clears it.
  takeBreak() {
    const pending = this.breakPending;
    this.breakPending = false;
    return pending;
  }

  catchBreaks(on) {
    this.catching = on;
    if (!on) this.breakPending = false;
  }

  // The text selected in the console (the log or the line), or "".
  selection() {
    const field = this.field;
    if (document.activeElement === field && field.selectionStart !== field.selectionEnd) {
      return field.value.slice(field.selectionStart, field.selectionEnd);
    }
    const selected = window.getSelection();
    if (!selected || selected.isCollapsed || !this.element.contains(selected.anchorNode)) return "";
    return selected.toString();
  }

  // Ctrl-C and Ctrl-Z, by the key's letter or, where the layout gives another letter (a Russian
  // one, say), by its place on the keyboard. Cmd-C on a Mac is the browser's copy.
  key(event) {
    if (event.isComposing) return; // the key belongs to the IME's composition
    if (
      event.key === "Enter" &&
      event.target === this.field &&
      !event.ctrlKey &&
      !event.altKey &&
      !event.metaKey
    ) {
      event.preventDefault();
      this.enter();
      return;
    }
    if (!event.ctrlKey || event.altKey || event.metaKey) return;
    const letter = /^[a-z]$/i.test(event.key)
      ? event.key.toLowerCase()
      : { KeyC: "c", KeyZ: "z" }[event.code];
    const inConsole = this.element.contains(document.activeElement);
    if (letter === "c" && (event.shiftKey || this.selection() !== "")) {
      if (!inConsole && this.selection() === "") return;
      document.execCommand("copy");
    } else if (letter === "c" && inConsole) {
      this.interrupt();
    } else if (letter === "z" && !event.shiftKey && inConsole) {
      this.insert(endOfText);
    } else {
      return; // the browser's own shortcuts
    }
    event.preventDefault();
  }

  // A line break that a keyboard inserts is Enter.
  beforeInput(event) {
    if (event.inputType === "insertLineBreak" || event.inputType === "insertParagraph") {
      event.preventDefault();
      this.enter();
    }
  }

  // Pasted text with line ends types several lines; without, it is inserted as it is.
  paste(event) {
    const text = event.clipboardData?.getData("text") ?? "";
    if (!this.open || !/[\r\n]/.test(text)) return;
    event.preventDefault();
    text.split(/\r\n|\r|\n/).forEach((part, i) => {
      if (i > 0) this.enter();
      this.insert(part);
    });
  }

  // Types text at the caret.
  insert(text) {
    if (!this.open) return;
    const field = this.field;
    const shown = text.replaceAll(endOfText, endOfTextTyped);
    field.setRangeText(
      shown,
      field.selectionStart ?? field.value.length,
      field.selectionEnd ?? field.value.length,
      "end",
    );
    this.fit();
  }

  enter() {
    if (!this.open) return;
    // One Enter may come as a key and as the form's submit too; it ends one line.
    this.entered = true;
    setTimeout(() => {
      this.entered = false;
    });
    const line = this.field.value.replaceAll(endOfTextTyped, endOfText);
    this.field.value = "";
    this.fit();
    const echo = document.createElement("span");
    echo.className = "typed";
    echo.textContent = line.replaceAll(endOfText, "^Z");
    this.output.append(echo, "\n");
    this.lines.push(line + "\r\n");
    if (this.waiter) this.waiter(line);
  }

  // Ctrl-C: the line being typed is dropped; while the program takes breaks, the break ends a
  // read that waits and is taken by the program's next call otherwise.
  interrupt() {
    if (!this.open) return;
    this.field.value = "";
    this.fit();
    this.output.append("^C\n");
    this.scroll();
    if (!this.catching) return;
    this.breakPending = true;
    if (this.waiter) this.waiter(null);
  }

  // The field is as wide as its text, so that it follows the prompt on its line.
  fit() {
    this.field.style.width = `${[...this.field.value].length + 1}ch`;
    this.scroll();
  }

  scroll() {
    this.element.scrollTop = this.element.scrollHeight;
  }
}
