// The page: runs the program in the console, then shows the run's points and its running
// estimate, computed by the program's own code in a second instance of the same module.

import { Terminal } from "./console.js";
import {
  drawEstimate, drawPoints, estimateGeometry, pointsGeometry, sampleCounts,
} from "./figures.js";

const maxPoints = 20000;  // the most points the picture shows
const curveSamples = 300; // about this many n on the running estimate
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

function startRun() {
  terminal.reset();
  statusLine.textContent = "";
  delete document.body.dataset.status;
  againButton.hidden = true;
  byId("figures").hidden = true;
  const run = { input: "", output: "", clock: null, shown: false };
  current = run;
  document.body.dataset.runs = String(Number(document.body.dataset.runs ?? 0) + 1);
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
      run.clock = fixedClock() ?? browserClock();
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
  instantiate({ mcpiHost: host });
  terminal.element.focus();
}

// The reading typed in the clock field, [hours, minutes, seconds, hundredths]; null when the
// field is empty or holds no valid time of day (it is then marked invalid).
function fixedClock() {
  const field = byId("clock");
  const text = field.value.trim();
  const match = /^(\d{1,2}):(\d{2}):(\d{2})(?:\.(\d{2}))?$/.exec(text);
  const reading = match ? match.slice(1).map((part) => Number(part ?? 0)) : null;
  const valid = reading !== null && reading[0] < 24 && reading[1] < 60 && reading[2] < 60;
  field.setAttribute("aria-invalid", String(text !== "" && !valid));
  return valid ? reading : null;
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
  const seed = h._mcpi_web_seed_from_time(...run.clock) >>> 0;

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
  const samples = n >= 1
    ? sampleCounts(n, curveSamples).map((k) => ({ n: k, hits: h._mcpi_web_hits(seed, k) }))
    : [];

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
      ` (clock ${clockText(run.clock)})`;
  }
  byId("figures").hidden = false;

  // For tests and for anyone who wants the numbers behind the pictures.
  const pg = pointsGeometry(pointsCanvas);
  const eg = samples.length > 0 ? estimateGeometry(estimateCanvas, samples, n) : null;
  window.mcpiRun = {
    seed, n, points, samples,
    pointPixel: (xSeed, ySeed) => pg.pixel(xSeed, ySeed),
    curvePixel: (k, value) => [eg.x(k), eg.y(value)],
  };
  document.body.dataset.shown = "true";
}

againButton.addEventListener("click", startRun);
// The program reads the clock when it starts: a new reading starts a new run.
byId("clock").addEventListener("change", startRun);
startRun();
