// The "When was this run?" panel: from N and a line the program printed back to every time of
// day whose seed gives that line, each a link that replays it (?clock=HH:MM:SS.hh).
//
// The day's 8,640,000 hundredths of a second are cut into slices that Web Workers search, one
// worker per processor the browser reports, each with its own instance of the program made from
// the page's compiled module: no memory is shared, so the page needs no special headers. A
// worker is made from a Blob of its source (mcpiSearchWorker, search-worker.js), which a page
// opened from disk may also do. The page's thread only hands out slices and counts what comes
// back, so it stays free for the rest of the page. Cancel ends the workers at once.
"use strict";
/* global mcpiSearchWorker */
/* exported ClockSearch */

// Every text the panel writes, in one place.
const searchTexts = {
  badPoints: (n) => `“${n}” is not a number of points: N is a whole number from 1 to 2147483647.`,
  badLine: (line, n) =>
    `No run of ${n} points prints “${line}”: give the estimate as printed, such as 3.14159600000, or the whole line PI=  3.14159600000.`,
  started: (workers) =>
    `Searching the whole day with ${workers} ${workers === 1 ? "worker" : "workers"}…`,
  percent: (percent) => `${percent} %`,
  progress: (percent, found) => `${percent} % of the day searched, ${found} found so far.`,
  found: (count, n, share, seconds) =>
    count === 0
      ? `No time of day gives this line with N = ${n} (searched in ${seconds} s).`
      : `${count} ${count === 1 ? "time" : "times"} of day ${count === 1 ? "gives" : "give"} this line with N = ${n}: ${share} % of the day (searched in ${seconds} s). Each replays its run.`,
  cancelled: (percent) => `Cancelled after ${percent} % of the day.`,
  refused: (reason) =>
    `This browser does not let the page start the search's workers here${reason ? ` (${reason})` : ""}, so it cannot search. Serve the page's folder from a web server, or open it in another browser.`,
  noTable: (reason) =>
    `The search needs the program's table, which did not load (${reason}). Reload the page to try again.`,
  failed: (reason) => `The search stopped: a worker failed (${reason}). Search again to retry.`,
  more: (count) => `Show ${count} more`,
};

class ClockSearch {
  static ticksPerDay = 8640000;
  static sliceTicks = 15000; // the ticks a worker searches at a time: 576 slices
  static shownAtOnce = 1000; // the matches the list adds at a time
  static announceEvery = 25; // the progress is announced at each 25 % of the day

  /*
   * `elements`: the panel's form, fields, buttons, progress bar and its text, status line and
   * list. `program()` gives a promise of the page's compiled module, `table()` one of the bytes
   * of the program's prefix-count table, which each worker's instance holds, `helpers()` one of
   * the page's helper instance, which checks N and the line before a search.
   */
  constructor({ elements, program, table, helpers }) {
    this.e = elements;
    this.program = program;
    this.table = table;
    this.helpers = helpers;
    this.search = null;
    this.matches = null;
    this.e.form.addEventListener("submit", (event) => {
      event.preventDefault();
      this.start();
    });
    this.e.cancel.addEventListener("click", () => this.cancel());
    this.e.more.addEventListener("click", () => this.showMore());
  }

  // Checks the fields and, when the program takes them, searches the whole day.
  async start() {
    this.stop();
    const n = this.e.points.value.trim();
    const line = this.e.line.value.trim();
    const verdict = await this.check(n, line);
    this.mark(this.e.points, this.e.pointsError, verdict === -1 ? searchTexts.badPoints(n) : null);
    this.mark(this.e.line, this.e.lineError, verdict === -2 ? searchTexts.badLine(line, n) : null);
    if (verdict < 0) return;

    let module, table;
    try {
      [module, table] = await Promise.all([this.program(), this.table()]);
    } catch (error) {
      this.say(searchTexts.noTable(error.reason ?? error.message));
      return;
    }
    this.stop(); // a search started while this one was checked
    const workers = Math.max(1, navigator.hardwareConcurrency || 1);
    const search = {
      n,
      line,
      workers: [],
      nextSlice: 0,
      searched: 0,
      found: 0,
      announced: 0,
      slices: new Array(Math.ceil(ClockSearch.ticksPerDay / ClockSearch.sliceTicks)),
      started: performance.now(),
    };
    this.search = search;
    this.clearResults();
    this.e.progress.value = 0;
    this.e.progress.max = ClockSearch.ticksPerDay;
    this.e.percent.textContent = searchTexts.percent(0);
    this.e.progressBox.hidden = false;
    this.e.cancel.setAttribute("aria-disabled", "false");
    document.body.dataset.search = "running";
    this.say(searchTexts.started(workers));

    let source;
    try {
      source = URL.createObjectURL(new Blob([mcpiSearchWorker], { type: "text/javascript" }));
      for (let i = 0; i < workers; ++i) {
        search.workers.push(this.worker(search, source, module, table));
      }
    } catch (error) {
      this.refuse(search, error.message);
    } finally {
      if (source) URL.revokeObjectURL(source);
    }
  }

  // Whether the program takes N and the line: 0 when it does, -1 for N, -2 for the line.
  async check(n, line) {
    const h = await this.helpers();
    const text = (s) => {
      const bytes = new TextEncoder().encode(`${s}\0`);
      const at = h._malloc(bytes.length);
      h.HEAPU8.set(bytes, at);
      return at;
    };
    const [nAt, lineAt] = [text(n), text(line)];
    const verdict = h._mcpi_web_find_clock(nAt, lineAt, 0, 0, 0, 0);
    h._free(nAt);
    h._free(lineAt);
    return Math.min(verdict, 0);
  }

  // One worker of `search`: made from the source at `source`, it instantiates the program from
  // `module` with the prefix-count table `table` and then searches the slices it is handed one
  // after another.
  worker(search, source, module, table) {
    const worker = new Worker(source);
    let ready = false;
    worker.onmessage = ({ data }) => {
      if (search !== this.search) return;
      if (data.error) {
        if (ready) this.fail(search, data.error);
        else this.refuse(search, data.error);
        return;
      }
      if (data.ready) ready = true;
      else this.slice(search, data);
      this.handOut(search, worker);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (search !== this.search) return;
      if (ready) this.fail(search, event.message || "error");
      else this.refuse(search, event.message);
    };
    worker.postMessage({ module, table });
    return worker;
  }

  // Hands `worker` the next slice of the day, or ends it when none is left.
  handOut(search, worker) {
    if (search !== this.search) return;
    const index = search.nextSlice;
    if (index >= search.slices.length) {
      worker.terminate();
      return;
    }
    search.nextSlice += 1;
    const first = index * ClockSearch.sliceTicks;
    const end = Math.min(first + ClockSearch.sliceTicks, ClockSearch.ticksPerDay);
    worker.postMessage({ index, n: search.n, line: search.line, first, end });
  }

  // A slice searched: its matches, the progress, and the end of the search with the last one.
  slice(search, { index, first, end, ticks }) {
    if (!ticks) return;
    search.slices[index] = ticks;
    search.searched += end - first;
    search.found += ticks.length;
    this.e.progress.value = search.searched;
    const percent = Math.floor((100 * search.searched) / ClockSearch.ticksPerDay);
    this.e.percent.textContent = searchTexts.percent(percent);
    if (search.searched === ClockSearch.ticksPerDay) {
      this.finish(search);
    } else if (percent >= search.announced + ClockSearch.announceEvery) {
      search.announced = percent - (percent % ClockSearch.announceEvery);
      this.say(searchTexts.progress(search.announced, search.found));
    }
  }

  // The whole day searched: the matches in time order, as a list of links.
  finish(search) {
    this.stop();
    const all = new Int32Array(search.found);
    let at = 0;
    for (const ticks of search.slices) {
      all.set(ticks, at);
      at += ticks.length;
    }
    const seconds = ((performance.now() - search.started) / 1000).toFixed(1);
    const share = (search.found / (ClockSearch.ticksPerDay / 100)).toPrecision(3);
    this.matches = { ticks: all, shown: 0 };
    this.showMore();
    this.say(searchTexts.found(all.length, search.n, share, seconds));
    document.body.dataset.search = "done";
    // For tests and for anyone who wants every match: the ticks (hundredths of a second from
    // 00:00:00.00) in time order.
    window.mcpiSearch = { n: search.n, line: search.line, ticks: all };
  }

  // Adds the next matches to the list, each a link to its time.
  showMore() {
    if (!this.matches) return;
    const { ticks, shown } = this.matches;
    const end = Math.min(ticks.length, shown + ClockSearch.shownAtOnce);
    const items = document.createDocumentFragment();
    for (let i = shown; i < end; ++i) {
      const time = ClockSearch.clockText(ticks[i]);
      const item = document.createElement("li");
      const link = document.createElement("a");
      link.href = `?clock=${time}`;
      link.textContent = time;
      item.append(link);
      items.append(item);
    }
    this.e.list.append(items);
    this.e.list.hidden = end === 0;
    this.matches.shown = end;
    const left = ticks.length - end;
    this.e.more.hidden = left === 0;
    this.e.more.textContent = searchTexts.more(Math.min(left, ClockSearch.shownAtOnce));
  }

  // HH:MM:SS.hh of the tick, hundredths of a second from 00:00:00.00.
  static clockText(tick) {
    const two = (v) => String(v).padStart(2, "0");
    const cs = tick % 100;
    const s = Math.floor(tick / 100) % 60;
    const m = Math.floor(tick / 6000) % 60;
    const h = Math.floor(tick / 360000);
    return `${two(h)}:${two(m)}:${two(s)}.${two(cs)}`;
  }

  cancel() {
    const search = this.search;
    if (!search) return;
    this.stop();
    this.say(searchTexts.cancelled(Math.floor((100 * search.searched) / ClockSearch.ticksPerDay)));
    document.body.dataset.search = "cancelled";
  }

  // The browser would not start a worker or load its program.
  refuse(search, reason) {
    if (search !== this.search) return;
    this.stop();
    this.e.progressBox.hidden = true;
    this.say(searchTexts.refused(reason?.replace(/\.+$/, "")));
    document.body.dataset.search = "refused";
  }

  fail(search, reason) {
    if (search !== this.search) return;
    this.stop();
    this.say(searchTexts.failed(reason));
    document.body.dataset.search = "failed";
  }

  // Ends the workers of the search under way, if any.
  stop() {
    if (!this.search) return;
    for (const worker of this.search.workers) worker.terminate();
    this.search = null;
    this.e.cancel.setAttribute("aria-disabled", "true");
  }

  clearResults() {
    this.matches = null;
    this.e.list.replaceChildren();
    this.e.list.hidden = true;
    this.e.more.hidden = true;
  }

  say(text) {
    this.e.status.textContent = text;
  }

  // Marks a field refused with `message`, or accepted when it is null.
  mark(field, error, message) {
    field.setAttribute("aria-invalid", String(message !== null));
    error.hidden = message === null;
    error.textContent = message ?? "";
    for (const name of ["aria-errormessage", "aria-describedby"]) {
      if (message === null) field.removeAttribute(name);
      else field.setAttribute(name, error.id);
    }
  }
}
