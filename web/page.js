// The page: runs the program in the console, then shows the run's points and its running
// estimate. The run's seed, N and hit count come from the instance that runs the program; the
// pictures are computed by the program's own code in a second instance of the same module.
"use strict";
/* global createMcpi, Terminal, endOfText, figureColours, drawPoints, drawEstimate, estimateRange,
          ClockSearch */

(() => {
  const maxPoints = 20000; // the most points the picture shows
  const curveSamples = 300; // this many n on the running estimate, as mcpi --series=300 gives

  const byId = (id) => document.getElementById(id);
  const statusLine = byId("status");
  const againButton = byId("again");
  const field = byId("seed");
  const seedError = byId("seed-error");
  const runLink = byId("run-link");
  const copyButton = byId("copy-link");
  const copied = byId("copied");

  // A plain message in the console in place of the program, which cannot run.
  const fail = (message) => window.mcpiCannotRun(message);

  // What the page says of its program's loading.
  const texts = {
    notLoaded: (file) =>
      `The page cannot start: ${file} did not load. Reload the page to try again.`,
    waitingForTable: "Loading the table that a run of more than 18432 points needs…",
    tableFailed: (reason) =>
      `The table that a run of more than 18432 points needs did not load (${reason}). Reload the page to try again.`,
  };

  if (window.mcpiFailed.length > 0) return; // the page's first script has said which file
  if (typeof WebAssembly !== "object" || typeof WebAssembly.compile !== "function") {
    fail(
      "This browser cannot run the program: it has no WebAssembly. Open the page in a browser that has it.",
    );
    return;
  }

  // A file that did not come.
  class NotLoaded extends Error {
    constructor(file, reason) {
      super(`${file}: ${reason}`);
      this.file = file;
      this.reason = reason;
    }
  }

  // The body of `file`'s response, or a NotLoaded.
  async function fetched(response, file) {
    let answer;
    try {
      answer = await response;
    } catch (error) {
      throw new NotLoaded(file, error.message);
    }
    if (!answer.ok) throw new NotLoaded(file, `${answer.status} ${answer.statusText}`.trim());
    return answer;
  }

  // A host that serves WebAssembly as some other type gets it compiled once it has all come.
  async function compileStreaming(response, file) {
    const answer = await fetched(response, file);
    if (/^application\/wasm\b/.test(answer.headers.get("Content-Type") ?? "")) {
      return WebAssembly.compileStreaming(answer);
    }
    return WebAssembly.compile(await answer.arrayBuffer());
  }

  // Runs the classic script `file` of the page's folder. Its failure is the page's to report,
  // not the first script's (data-by-page).
  function loadScript(file) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = file;
      script.dataset.byPage = "";
      script.onload = resolve;
      script.onerror = () => reject(new NotLoaded(file, "the script did not load"));
      document.head.append(script);
    });
  }

  function decodeBase64(text) {
    if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // Over HTTP the program's code is fetched as binary and compiled while it streams in (the
  // fetch started by the page's first script); from disk, where a page may not fetch, it is a
  // classic script of base64. It is compiled once; every instance is made from it.
  const overHttp = /^https?:$/.test(location.protocol);
  const compiled = overHttp
    ? compileStreaming(window.mcpiWasmFetch ?? fetch("mcpi.wasm"), "mcpi.wasm")
    : loadScript("mcpi-wasm.js").then(() => WebAssembly.compile(decodeBase64(window.mcpiWasm)));
  compiled.catch((error) =>
    fail(
      error instanceof NotLoaded
        ? texts.notLoaded(error.file)
        : `The program cannot run where the page was opened: ${error.message.replace(/\.+$/, "")}. Serve the page's folder from a web server, or open it in another browser.`,
    ),
  );

  /*
   * The prefix-count table that a run of more than 18432 points reads its hits off: its bytes,
   * fetched once, after the prompt or when a run first needs it. Over HTTP it is mcpi-table.gz;
   * from disk, the same bytes in the script mcpi-table.js. A host that sends the file with its
   * own Content-Encoding: gzip hands it over unpacked already. A table that did not come is
   * fetched afresh when it is next needed.
   */
  let tableBytes = null;
  function prefixTable() {
    tableBytes ??= (async () => {
      const packed = overHttp
        ? new Uint8Array(
            await (await fetched(fetch("mcpi-table.gz"), "mcpi-table.gz")).arrayBuffer(),
          )
        : await loadScript("mcpi-table.js").then(() => decodeBase64(window.mcpiTable));
      if (packed[0] !== 0x1f || packed[1] !== 0x8b) return packed;
      const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
      return new Uint8Array(await new Response(unpacked).arrayBuffer());
    })();
    tableBytes.catch(() => {
      tableBytes = null;
    });
    return tableBytes;
  }

  // Gives the instance `module` the table, in its own memory, for the program's code to find
  // there (web/mcpi_web_table.cpp); resolves with where it is.
  function giveTable(module) {
    module.mcpiLoadPrefixTable = async () => {
      if (module.mcpiPrefixTable) return module.mcpiPrefixTable;
      const bytes = await prefixTable();
      if (bytes.length !== module._mcpi_web_table_bytes()) {
        throw new Error(
          `the table has ${bytes.length} bytes, not ${module._mcpi_web_table_bytes()}`,
        );
      }
      module.mcpiPrefixTable ||= module._malloc(bytes.length);
      module.HEAPU8.set(bytes, module.mcpiPrefixTable);
      return module.mcpiPrefixTable;
    };
  }

  // A new instance; `module` is its Module object, which holds its exports once it starts.
  function instantiate(module) {
    Object.assign(module, {
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      instantiateWasm(imports, receive) {
        compiled.then((m) => WebAssembly.instantiate(m, imports)).then(receive, () => {});
        return {};
      },
    });
    giveTable(module);
    return createMcpi(module);
  }

  // The instance whose functions compute the pictures and check the Seed field; its program
  // never runs.
  let helpers = null;
  function helperInstance() {
    helpers ??= instantiate({ noInitialRun: true, mcpiHost: null });
    return helpers;
  }

  const terminal = new Terminal({
    element: byId("console"),
    output: byId("output"),
    form: byId("line-form"),
    field: byId("line"),
  });
  let current = null;

  // The first run may take its seed from the page's address: ?seed=S or ?clock=HH:MM:SS.hh, read
  // as the program reads --seed and --clock.
  const query = new URLSearchParams(location.search);
  let linked = query.has("seed")
    ? ["seed", query.get("seed")]
    : query.has("clock")
      ? ["clock", query.get("clock")]
      : null;
  if (linked) field.value = linked[1];

  // Starts a run of the program with the command line of the Seed field.
  async function startRun() {
    terminal.reset();
    statusLine.textContent = "";
    copied.textContent = "";
    delete document.body.dataset.status;
    delete document.body.dataset.shown;
    againButton.hidden = true;
    runLink.hidden = true;
    copyButton.hidden = true;
    byId("figures").hidden = true;
    redraw = () => {};
    const run = {
      module: {},
      arguments: [],
      clockText: null,
      seed: null,
      output: "",
      sinceRead: "",
      shown: false,
    };
    current = run;
    document.body.dataset.runs = String(Number(document.body.dataset.runs ?? 0) + 1);

    // The field is read as the program reads its command line: a value it refuses is explained,
    // and the run is seeded from the browser's clock.
    const value = field.value.trim();
    const option = linked?.[0] ?? (value.includes(":") ? "clock" : "seed");
    linked = null;
    let valid = true;
    if (value !== "") {
      const args = [`--${option}=${value}`];
      valid = await takesCommandLine(args);
      if (run !== current) return;
      if (valid)
        Object.assign(run, { arguments: args, clockText: option === "clock" ? value : null });
    }
    markSeed(valid, value);

    const module = run.module;
    module.arguments = run.arguments;
    module.mcpiHost = {
      async readLine(capacity) {
        // When the program first reads, its generator holds the run's seed. It reads once more
        // after the result line, whose N and hit count it then holds.
        const held = runHolds(module);
        const written = run.sinceRead;
        run.sinceRead = "";
        if (run.seed === null) run.seed = held.seed;
        else if (!run.shown && written.endsWith("\r\n")) {
          run.shown = true;
          showRun(run, held.n, held.hits, written.trimEnd()).catch((error) => console.error(error));
        }
        return terminal.readLine(capacity);
      },
      write(text) {
        if (run.output === "") promptShown();
        run.output += text;
        run.sinceRead += text;
        terminal.write(text);
      },
      takeBreak: () => terminal.takeBreak(),
      catchBreaks: (on) => terminal.catchBreaks(on),
      clock() {
        const t = browserClock();
        run.clockText = clockText(t);
        return t;
      },
      diagnostic: (text) => console.error(text),
      exit(status) {
        terminal.close();
        statusLine.textContent = `Exit status ${status}`;
        document.body.dataset.status = String(status);
        againButton.hidden = false;
        if (run.seed !== null) offerLink(run.seed);
      },
    };
    instantiate(module);
    const load = module.mcpiLoadPrefixTable;
    module.mcpiLoadPrefixTable = () => waitForTable(run, load);
    terminal.field.focus();
  }

  // The table for the running program, from `load`; a line says so when it takes more than a
  // moment, and says why when it does not come (the run then waits on).
  async function waitForTable(run, load) {
    const slow = setTimeout(() => {
      if (run === current) statusLine.textContent = texts.waitingForTable;
    }, 500);
    try {
      return await load();
    } catch (error) {
      if (run === current)
        statusLine.textContent = texts.tableFailed(error.reason ?? error.message);
      return new Promise(() => {});
    } finally {
      clearTimeout(slow);
      if (run === current && statusLine.textContent === texts.waitingForTable) {
        statusLine.textContent = "";
      }
    }
  }

  // What the running program holds: its generator's state, N and the hit count.
  function runHolds(module) {
    const at = module._malloc(12);
    module._mcpi_web_run(at);
    const [seed, n, hits] = module.HEAPU32.slice(at >> 2, (at >> 2) + 3);
    module._free(at);
    return { seed, n: n | 0, hits: hits | 0 };
  }

  // Whether the program takes the command line `args` for a run.
  async function takesCommandLine(args) {
    const h = await helperInstance();
    const encoded = args.map((arg) => new TextEncoder().encode(`${arg}\0`));
    const size = encoded.reduce((total, bytes) => total + bytes.length, 0);
    const at = h._malloc(4 * args.length + size + 4);
    const seedAt = at + 4 * args.length;
    let next = seedAt + 4;
    encoded.forEach((bytes, i) => {
      h.HEAPU32[(at >> 2) + i] = next;
      h.HEAPU8.set(bytes, next);
      next += bytes.length;
    });
    const found = h._mcpi_web_given_seed(at, args.length, seedAt);
    h._free(at);
    return found === 1;
  }

  function markSeed(valid, value) {
    field.setAttribute("aria-invalid", String(!valid));
    seedError.hidden = valid;
    if (valid) {
      field.removeAttribute("aria-errormessage");
      field.setAttribute("aria-describedby", "seed-note");
    } else {
      seedError.textContent = `“${value}” is neither a seed from 0 to 4294967295 nor a time of day HH:MM:SS.hh, so this run reads the browser's clock.`;
      field.setAttribute("aria-errormessage", "seed-error");
      field.setAttribute("aria-describedby", "seed-error seed-note");
    }
  }

  // The address that repeats a run: this page with ?seed=S.
  function offerLink(seed) {
    const url = new URL(location.href);
    url.search = `?seed=${seed}`;
    url.hash = "";
    runLink.href = url.href;
    runLink.hidden = false;
    copyButton.hidden = false;
  }

  // Puts text on the clipboard, from a click or a key: as a copy that the page fills.
  function copyText(text) {
    const fill = (event) => {
      event.clipboardData.setData("text/plain", text);
      event.preventDefault();
    };
    document.addEventListener("copy", fill, { once: true });
    const done = document.execCommand("copy");
    document.removeEventListener("copy", fill);
    if (done) return Promise.resolve();
    return navigator.clipboard
      ? navigator.clipboard.writeText(text)
      : Promise.reject(new Error("no clipboard"));
  }

  function browserClock() {
    const now = new Date();
    return [
      now.getHours(),
      now.getMinutes(),
      now.getSeconds(),
      Math.floor(now.getMilliseconds() / 10),
    ];
  }

  function clockText([h, m, s, cs]) {
    const two = (v) => String(v).padStart(2, "0");
    return `${two(h)}:${two(m)}:${two(s)}.${two(cs)}`;
  }

  // The time from navigation to the prompt on the screen, for the start-up measurement. Once
  // the first prompt is there, what may wait for it: the table and the offline worker, which
  // would share the network with the program's code before.
  function promptShown() {
    if (document.body.dataset.promptWritten) return;
    document.body.dataset.promptWritten = performance.now().toFixed(1);
    requestAnimationFrame(() => {
      document.body.dataset.promptPainted = performance.now().toFixed(1);
    });
    setTimeout(() => {
      prefixTable().catch(() => {}); // a run that needs it reports the failure
      keepOffline();
    });
  }

  // Draws the run's pictures again when their size, the pixel density or the colours change.
  let redraw = () => {};
  const resized = new ResizeObserver(() => {
    if (!byId("figures").hidden) redraw();
  });
  resized.observe(byId("points"));
  resized.observe(byId("estimate"));
  matchMedia("(prefers-color-scheme: dark)").addEventListener("change", () => redraw());
  matchMedia("(forced-colors: active)").addEventListener("change", () => redraw());
  const watchDensity = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener(
      "change",
      () => {
        redraw();
        watchDensity();
      },
      { once: true },
    );
  };
  watchDensity();

  // The pictures of a run of n points with `hits` inside whose result line is `result`.
  async function showRun(run, n, hits, result) {
    const h = await helperInstance();
    const seed = run.seed;
    const count = Math.max(0, Math.min(n, maxPoints));
    const at = h._malloc(9 * count + 8);
    h._mcpi_web_points(seed, count, at, at + 4 * count, at + 8 * count);
    const points = {
      xSeeds: h.HEAPU32.slice(at >> 2, (at >> 2) + count),
      ySeeds: h.HEAPU32.slice((at >> 2) + count, (at >> 2) + 2 * count),
      inside: h.HEAPU8.slice(at + 8 * count, at + 9 * count),
    };
    h._free(at);
    const samples = [];
    if (h._mcpi_web_needs_table(n)) await h.mcpiLoadPrefixTable();
    if (n >= 1) {
      const values = h._malloc(4 * curveSamples);
      const length = h._mcpi_web_series(n, curveSamples, values);
      for (const k of h.HEAP32.slice(values >> 2, (values >> 2) + length)) {
        samples.push({ n: k, hits: h._mcpi_web_hits(seed, k) });
      }
      h._free(values);
    }
    if (run !== current) return;

    const pointsCanvas = byId("points");
    const estimateCanvas = byId("estimate");
    const insideShown = points.inside.reduce((total, v) => total + v, 0);
    const shown =
      n > count
        ? `first ${count} of ${n} points`
        : count === 0
          ? `no points (N = ${n})`
          : `${n} points`;
    byId("points-caption").textContent = shown;
    pointsCanvas.setAttribute(
      "aria-label",
      `${shown}${count > 0 ? `, ${insideShown} inside or on the circle, ${count - insideShown} outside` : ""}`,
    );
    estimateCanvas.parentElement.hidden = samples.length === 0;
    if (samples.length > 0) {
      byId("estimate-caption").textContent =
        `4 · hits(n) / n for n from 1 to ${n}, at ${samples.length} values of n; seed ${seed}` +
        (run.clockText ? ` (clock ${run.clockText})` : "");
      const range = estimateRange(samples, n);
      const cut =
        range.outside === 0
          ? ""
          : `; ${range.outside} of its ${samples.length} values lie outside the range shown, ` +
            `${range.low.toFixed(range.digits)} to ${range.high.toFixed(range.digits)}, and are not drawn`;
      estimateCanvas.setAttribute(
        "aria-label",
        `running estimate after ${n} points, ${hits} inside: ${result}${cut}`,
      );
    }
    byId("figures").hidden = false;

    let curve = null;
    redraw = () => {
      if (pointsCanvas.clientWidth < 40) return; // not laid out: nothing to draw on
      const colours = figureColours();
      drawPoints(pointsCanvas, points, colours);
      if (samples.length > 0) curve = drawEstimate(estimateCanvas, samples, n, colours);
    };
    redraw();

    // For tests and for anyone who wants the numbers behind the pictures. curvePixel is in the
    // canvas's own pixels.
    window.mcpiRun = {
      seed,
      n,
      hits,
      result,
      points,
      samples,
      curvePixel: (k, value) => {
        const scale = estimateCanvas.width / estimateCanvas.clientWidth;
        return [curve.x(k) * scale, curve.y(value) * scale];
      },
    };
    document.body.dataset.shown = "true";
  }

  // The "When was this run?" panel: its workers are made from the same compiled module.
  new ClockSearch({
    elements: {
      form: byId("search-form"),
      points: byId("search-points"),
      pointsError: byId("search-points-error"),
      line: byId("search-line"),
      lineError: byId("search-line-error"),
      cancel: byId("search-cancel"),
      progressBox: byId("search-progress-box"),
      progress: byId("search-progress"),
      percent: byId("search-percent"),
      status: byId("search-status"),
      list: byId("search-matches"),
      more: byId("search-more"),
    },
    program: () => compiled,
    table: prefixTable,
    helpers: helperInstance,
  });

  againButton.addEventListener("click", startRun);
  copyButton.addEventListener("click", () => {
    copyText(runLink.href).then(
      () => {
        copied.textContent = "Link copied";
      },
      () => {
        copied.textContent = "The browser did not allow copying: use the link.";
      },
    );
  });
  // The seed is set when the program starts: a new value starts a new run.
  field.addEventListener("change", startRun);
  // The phone's keys, which keep the caret (and the keyboard) in the line.
  for (const [id, act] of [
    ["key-break", () => terminal.interrupt()],
    ["key-eot", () => terminal.insert(endOfText)],
  ]) {
    byId(id).addEventListener("pointerdown", (event) => event.preventDefault());
    byId(id).addEventListener("click", () => {
      act();
      terminal.field.focus();
    });
  }

  // Offline: the worker keeps the page's files after one visit. It needs a web server; a page
  // opened from disk has no worker and needs none.
  function keepOffline() {
    if (!overHttp || !("serviceWorker" in navigator)) return;
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.append(manifest);
    navigator.serviceWorker
      .register("sw.js")
      .catch((error) => console.warn(`offline worker: ${error.message}`));
  }

  compiled.then(startRun, () => {});
})();
