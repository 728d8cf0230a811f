// The page's console: a terminal for one run of the program at a time.
//
// It shows what the program writes, echoes what is typed, and hands the program whole typed
// lines ending in CR LF, as a terminal's line discipline does: Backspace edits the line being
// typed, Enter ends it, Ctrl-Z types the end-of-text character (shown as ^Z), Ctrl-C is the
// keyboard break. Lines typed before the program reads wait in order.

const endOfText = "\x1a";

export class Terminal {
  constructor({ element, output, typed }) {
    this.element = element;
    this.output = output;
    this.typed = typed;
    element.addEventListener("keydown", (event) => this.key(event));
    element.addEventListener("paste", (event) => this.paste(event));
    element.addEventListener("click", () => element.focus());
    this.reset();
  }

  // Empties the screen and forgets every line, for a new run.
  reset() {
    this.output.textContent = "";
    this.line = "";
    this.lines = [];     // typed lines the program has not read, each ending in "\r\n"
    this.rest = "";      // the part of a line that did not fit the last read
    this.waiter = null;  // resolves the read that waits for a line
    this.catching = false;
    this.breakPending = false;
    this.open = true;    // false once the run has ended: typing is ignored
    this.showLine();
  }

  close() {
    this.open = false;
    this.line = "";
    this.showLine();
  }

  // What the program writes. A line ends in CR LF; the CR alone moves nothing here.
  write(text) {
    this.output.append(text.replaceAll("\r", ""));
    this.element.scrollTop = this.element.scrollHeight;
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

  key(event) {
    if (!this.open || event.altKey || event.metaKey) return;
    const ctrl = event.ctrlKey;
    const key = event.key;
    if (ctrl && (key === "c" || key === "C")) {
      this.interrupt();
    } else if (ctrl && (key === "z" || key === "Z")) {
      this.insert(endOfText);
    } else if (ctrl) {
      return;  // the browser's own shortcuts
    } else if (key === "Enter") {
      this.enter();
    } else if (key === "Backspace") {
      this.line = this.line.slice(0, -1);
      this.showLine();
    } else if (key.length === 1 || (key.length === 2 && key.codePointAt(0) > 0xffff)) {
      this.insert(key);
    } else {
      return;
    }
    event.preventDefault();
  }

  paste(event) {
    if (!this.open) return;
    event.preventDefault();
    const parts = event.clipboardData.getData("text").split(/\r\n|\r|\n/);
    parts.forEach((part, i) => {
      if (i > 0) this.enter();
      this.insert(part);
    });
  }

  insert(text) {
    this.line += text;
    this.showLine();
  }

  enter() {
    const line = this.line;
    this.line = "";
    this.showLine();
    this.output.append(visible(line) + "\n");
    this.lines.push(line + "\r\n");
    if (this.waiter) this.waiter(line);
  }

  // Ctrl-C: the line being typed is dropped; while the program takes breaks, the break ends a
  // read that waits and is taken by the program's next call otherwise.
  interrupt() {
    this.line = "";
    this.showLine();
    this.output.append("^C\n");
    if (!this.catching) return;
    this.breakPending = true;
    if (this.waiter) this.waiter(null);
  }

  showLine() {
    this.typed.textContent = visible(this.line);
    this.element.querySelector(".cursor").classList.toggle("on", this.open);
    this.element.scrollTop = this.element.scrollHeight;
  }
}

// The end-of-text character as a terminal echoes it.
function visible(text) {
  return text.replaceAll(endOfText, "^Z");
}
