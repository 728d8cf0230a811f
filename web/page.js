// The page: runs the program in the console, then shows the run's points and its running
// estimate, computed by the program's own code in a second instance of the same module.

import { Terminal } from "./console.js";
import {
  drawEstimate, drawPoints, estimateGeometry, pointsGeometry,
} from "./figures.js";

const maxPoints = 20000;  // the most points the picture shows
const curveSamples = 300; // this many n on the running estimate, as mcpi --series=300 gives
const resultLine = /PI=[ 0-9.-]{15}\r\n/;

const byId = (id) => document.getElementById(id);
const terminal = new Terminal({ element: byId("console"), output: byId("output"), typed: byId("typed") });
const statusLine = byId("status");
const againButton = byId("again");

// The module is fetched and compiled once; every instance is made from it.
const compiled = fetch("mcpi.wasm")
  .then((response) => {
    if (!response.ok) throw new Error(`mcpi.wasm: ${response.status}`);
    return response.arrayBuffer();
  })
  .then((bytes) => WebAssembly.compile(bytes));

function instantiate(options) {
  return createMcpi({
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    ...options,
    instantiateWasm(imports, receive) {
      compiled.then((module) => WebAssembly.instantiate(module, imports)).then(receive);
      return {};
    },
  });
}

// The instance whose functions compute the pictures; its program never runs.
let helpers = null;
function helperInstance() {
  helpers ??= instantiate({ noInitialRun: true, mcpiHost: null });
  return helpers;
}

let current = null;

// Starts a run of the program with the command line of the seed field.
async function startRun() {
  terminal.reset();
  statusLine.textContent = "";
  delete document.body.dataset.status;
  againButton.hidden = true;
  byId("figures").hidden = true;
  const run = { input: "", output: "", arguments: [], given: null, clock: null, clockText: null, shown: false };
  current = run;
  document.body.dataset.runs = String(Number(document.body.dataset.runs ?? 0) + 1);

  // The field is read as the program reads its command line: a value it refuses is marked
  // invalid, and the run is seeded from the browser's clock.
  const field = byId("seed");
  const value = field.value.trim();
  let valid = true;
  if (value !== "") {
    const args = [value.includes(":") ? `--clock=${value}` : `--seed=${value}`];
    const given = await givenSeed(args);
    if (run !== current) return;
    valid = given !== null;
    if (valid) Object.assign(run, { arguments: args, given, clockText: args[0].startsWith("--clock") ? value : null });
  }
  field.setAttribute("aria-invalid", String(!valid));

  const host = {
    async readLine(capacity) {
      const text = await terminal.readLine(capacity);
      if (text !== null) run.input += text;
      return text;
    },
    write(text) {
      if (run.output === "") promptShown();
      run.output += text;
      terminal.write(text);
      if (!run.shown && resultLine.test(run.output)) {
        run.shown = true;
        showRun(run).catch((error) => console.error(error));
      }
    },
    takeBreak: () => terminal.takeBreak(),
    catchBreaks: (on) => terminal.catchBreaks(on),
    clock() {
      run.clock = browserClock();
      run.clockText = clockText(run.clock);
      return run.clock;
    },
    diagnostic: (text) => console.error(text),
    exit(status) {
      terminal.close();
      statusLine.textContent = `Exit status ${status}`;
      document.body.dataset.status = String(status);
      againButton.hidden = false;
    },
  };
  instantiate({ mcpiHost: host, arguments: run.arguments });
  terminal.element.focus();
}

// The seed that the program's command line `args` gives its run, as the program reads it;
// null when the program would refuse the command line.
async function givenSeed(args) {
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
  const seed = h.HEAPU32[seedAt >> 2];
  h._free(at);
  return found === 1 ? seed : null;
}

function browserClock() {
  const now = new Date();
  return [now.getHours(), now.getMinutes(), now.getSeconds(), Math.floor(now.getMilliseconds() / 10)];
}

function clockText([h, m, s, cs]) {
  const two = (v) => String(v).padStart(2, "0");
  return `${two(h)}:${two(m)}:${two(s)}.${two(cs)}`;
}

// The time from navigation to the prompt on the screen, for the start-up measurement.
function promptShown() {
  if (document.body.dataset.promptWritten) return;
  document.body.dataset.promptWritten = performance.now().toFixed(1);
  requestAnimationFrame(() => {
    document.body.dataset.promptPainted = performance.now().toFixed(1);
  });
}

// Copies a string's UTF-16 units into the helper instance's memory.
function putUnits(h, text) {
  const at = h._malloc(2 * text.length + 2);
  for (let i = 0; i < text.length; ++i) h.HEAPU16[(at >> 1) + i] = text.charCodeAt(i);
  return at;
}

async function showRun(run) {
  const h = await helperInstance();
  // The run's seed: the one its command line gave, or the one its clock reading made.
  const seed = run.given ?? (h._mcpi_web_seed_from_time(...run.clock) >>> 0);

  const text = putUnits(h, run.input);
  const error = h._malloc(4);
  const n = h._mcpi_web_read_n(text, run.input.length, error);
  h._free(error);
  h._free(text);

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
  drawPoints(pointsCanvas, points);
  byId("points-caption").textContent =
    n > count ? `first ${count} of ${n} points` : count === 0 ? `no points (N = ${n})` : `${n} points`;
  estimateCanvas.parentElement.hidden = samples.length === 0;
  if (samples.length > 0) {
    drawEstimate(estimateCanvas, samples, n);
    byId("estimate-caption").textContent =
      `4 · hits(n) / n for n from 1 to ${n}, at ${samples.length} values of n; seed ${seed}` +
      (run.clockText ? ` (clock ${run.clockText})` : "");
  }
  byId("figures").hidden = false;

  // For tests and for anyone who wants the numbers behind the pictures.
  const pg = pointsGeometry(pointsCanvas);
  const eg = samples.length > 0 ? estimateGeometry(estimateCanvas, samples, n) : null;
  window.mcpiRun = {
    seed, n, points, samples, clock: run.clock,
    pointPixel: (xSeed, ySeed) => pg.pixel(xSeed, ySeed),
    curvePixel: (k, value) => [eg.x(k), eg.y(value)],
  };
  document.body.dataset.shown = "true";
}

againButton.addEventListener("click", startRun);
// The seed is set when the program starts: a new value starts a new run.
byId("seed").addEventListener("change", startRun);
startRun();
