// The page in headless Chromium: a typed run, an error, a break; the console's text, the status,
// and the pictures' pixels against the model. A screenshot of every case goes to SHOTS.
//
//   node page_test.mjs PAGE_DIR MCPI_VECTORS_JS SHOTS
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import path from "node:path";
import test from "node:test";

import { launch, serve } from "./browser.mjs";
import * as model from "./model.mjs";

const [pageDir, vectorsJs, shots] = process.argv.slice(2);
mkdirSync(shots, { recursive: true });

// The colours the page documents for the two kinds of point.
const insideColour = [0x15, 0x65, 0xc0];
const outsideColour = [0xef, 0x6c, 0x00];

const server = await serve(pageDir);
const browser = await launch();
test.after(async () => {
  await browser.close();
  server.close();
});

// A fresh page at the prompt; errors on the page fail the case.
async function openPage() {
  const page = await browser.newPage({ viewport: { width: 1100, height: 1000 } });
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.errors = errors;
  await page.goto(server.url);
  await page.waitForFunction(() => document.body.dataset.promptWritten);
  return page;
}

const consoleText = (page) => page.textContent("#output");
const status = (page) => page.waitForFunction(() => document.body.dataset.status).then(
  () => page.evaluate(() => Number(document.body.dataset.status)));

async function finish(page, name) {
  await page.screenshot({ path: path.join(shots, `${name}.png`), fullPage: true });
  assert.deepEqual(page.errors, []);
  await page.close();
}

// The conformance driver's answer to one request.
const vectors = (request) =>
  String(execFileSync(process.execPath, [vectorsJs], { input: `${request}\n` })).trim();

// The program's result line for seed and n, from the conformance driver.
function expectedLine(seed, n) {
  return JSON.parse(vectors(`estimate ${seed} ${n}`).replace(/^\S+ \S+ /, "")) + "\n";
}

// Types a value into the seed field and presses Enter there, which starts a new run; waits for
// its prompt.
async function setSeed(page, text) {
  await page.fill("#seed", text);
  await page.press("#seed", "Enter");
  await page.waitForFunction(() => document.body.dataset.runs === "2" &&
                                   document.getElementById("output").textContent !== "");
}

async function pixel(page, canvas, x, y) {
  return page.evaluate(([id, x, y]) => [...document.getElementById(id).getContext("2d")
    .getImageData(x, y, 1, 1).data.slice(0, 3)], [canvas, x, y]);
}

test("the prompt, in a live region, from nothing but the page's own folder", async () => {
  const page = await openPage();
  assert.equal(await consoleText(page), model.prompt);
  assert.equal(await page.getAttribute("#output", "role"), "log");
  assert.deepEqual([...new Set(server.requests)].sort(),
                   ["/", "/console.js", "/figures.js", "/mcpi.js", "/mcpi.wasm", "/page.js", "/style.css"]);
  await finish(page, "prompt");
});

test("a run of 30000 points: result line, status 0, the points and the running estimate", async () => {
  const page = await openPage();
  await page.keyboard.type("3000x");
  await page.keyboard.press("Backspace");
  await page.keyboard.type("0");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.shown);
  const { seed, n, samples } = await page.evaluate(() => window.mcpiRun);
  assert.equal(n, 30000);
  const line = expectedLine(seed, n);
  assert.equal(await consoleText(page), `${model.prompt}30000\n${line}`);
  await page.keyboard.press("Enter");
  assert.equal(await status(page), 0);
  assert.equal(await consoleText(page), `${model.prompt}30000\n${line}\n`);
  assert.equal(await page.textContent("#points-caption"), "first 20000 of 30000 points");

  // The running estimate: the hit counts of this run's seed, n = 1 and n = N among them.
  const running = model.runningHits(seed, n);
  assert.ok(samples.length >= 200, `${samples.length} values of n`);
  assert.deepEqual([samples[0].n, samples.at(-1).n], [1, n]);
  for (const s of samples) assert.equal(s.hits, running[s.n], `hits(${s.n})`);

  // Points far from the circle and the frame, in the colour of the last point drawn over their
  // pixel (each point is a 2 x 2 square at its pixel).
  const drawn = model.points(seed, 20000);
  const pixels = await page.evaluate((ps) => ps.map((p) => window.mcpiRun.pointPixel(p.x, p.y)), drawn);
  const lastOver = new Map();
  drawn.forEach((p, i) => {
    const [x, y] = pixels[i];
    for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) lastOver.set(`${x + dx},${y + dy}`, p.inside);
  });
  const clear = (p) => {
    const r = Math.hypot(p.x / 2 ** 31 - 1, p.y / 2 ** 31 - 1);
    return Math.abs(r - 1) > 0.05 && Math.min(p.x, p.y, 2 ** 32 - p.x, 2 ** 32 - p.y) > 0.05 * 2 ** 32;
  };
  let checked = { inside: 0, outside: 0 };
  for (let i = 0; i < drawn.length && (checked.inside < 10 || checked.outside < 10); ++i) {
    const p = drawn[i];
    if (!clear(p) || lastOver.get(`${pixels[i][0]},${pixels[i][1]}`) !== p.inside) continue;
    const kind = p.inside ? "inside" : "outside";
    if (checked[kind] >= 10) continue;
    assert.deepEqual(await pixel(page, "points", ...pixels[i]), p.inside ? insideColour : outsideColour,
                     `point ${i} (${kind}) at ${pixels[i]}`);
    ++checked[kind];
  }
  assert.deepEqual(checked, { inside: 10, outside: 10 });

  // The curve passes through its last value, and the line at pi crosses the plot.
  const near = async (at, colour, reach = 1) => {
    for (let dx = -reach; dx <= reach; ++dx) {
      for (let dy = -reach; dy <= reach; ++dy) {
        const got = await pixel(page, "estimate", Math.round(at[0]) + dx, Math.round(at[1]) + dy);
        if (got.every((c, k) => Math.abs(c - colour[k]) < 40)) return true;
      }
    }
    return false;
  };
  // The end itself lies on the plot's clipped edge, and the last step may be steep, so the
  // check is at the middle of the last step, where a line two pixels wide covers whole pixels.
  const [before, last] = samples.slice(-2);
  const ends = await page.evaluate(
    (steps) => steps.map((s) => window.mcpiRun.curvePixel(s.n, (4 * s.hits) / s.n)), [before, last]);
  const middle = [(ends[0][0] + ends[1][0]) / 2, (ends[0][1] + ends[1][1]) / 2];
  assert.ok(await near(middle, [0x2e, 0x7d, 0x32], 2), `curve through ${middle}`);
  const piLeft = await page.evaluate(() => window.mcpiRun.curvePixel(1, Math.PI));
  // The curve may cross the line anywhere, but not at all of five places along it.
  let piSeen = false;
  for (const dx of [30, 90, 150, 210, 270]) piSeen ||= await near([piLeft[0] + dx, piLeft[1]], [0xc6, 0x28, 0x28]);
  assert.ok(piSeen, `pi line at ${piLeft}`);
  await finish(page, "run");
});

test("errors: the report at its place and the status", async (t) => {
  const cases = [
    { name: "abc", keys: ["a", "b", "c"], echo: "abc", report: "Runtime error 106 at 0000:0067.", status: 106,
      shot: "error-106" },
    // Ctrl-Z types the end-of-text byte: the input ends before a number.
    { name: "Ctrl-Z", keys: ["Control+Z"], echo: "^Z", report: "Runtime error 200 at 0000:0131.", status: 200,
      shot: "error-200" },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const page = await openPage();
      for (const key of c.keys) await page.keyboard.press(key);
      await page.keyboard.press("Enter");
      assert.equal(await status(page), c.status);
      assert.equal(await consoleText(page), `${model.prompt}${c.echo}\n${c.report}\n`);
      assert.equal(await page.isHidden("#figures"), true);
      await finish(page, c.shot);
    });
  }
});

test("Ctrl-C at the prompt: status 255, no report", async () => {
  const page = await openPage();
  await page.keyboard.type("12");
  await page.keyboard.press("Control+C");
  assert.equal(await status(page), 255);
  assert.equal(await consoleText(page), `${model.prompt}^C\n`);
  await finish(page, "break-255");
});

test("the seed field: the run's seed is its value, the result line mcpi-vectors' answer", async (t) => {
  const cases = [
    // A seed S, as mcpi --seed=S.
    { value: "0", seed: 0, n: 1000 },
    { value: "4294967295", seed: 4294967295, n: 2147483647 },
    { value: " 0000305419896 ", seed: 305419896, n: 1000000 },
    // A time of day, as mcpi --clock=HH:MM:SS.hh: the seed the program would make then.
    { value: "12:34:56.78", seed: 0x384e0c22, n: 1000, clock: true },
    { value: "00:00:00.00", seed: 0, n: 1000000, clock: true },
    { value: "23:59:59.99", seed: model.seedFromTime(23, 59, 59, 99), n: 2147483647, clock: true },
  ];
  for (const c of cases) {
    await t.test(c.value, async () => {
      const page = await openPage();
      await setSeed(page, c.value);
      await page.keyboard.type(String(c.n));
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.body.dataset.shown);
      const line = expectedLine(c.seed, c.n);
      assert.equal(await consoleText(page), `${model.prompt}${c.n}\n${line}`);
      assert.equal(await page.getAttribute("#seed", "aria-invalid"), "false");
      // The pictures are of this run: the program did not read the browser's clock, and the
      // running estimate ends at the run's hit count.
      const { seed, clock, samples } = await page.evaluate(() => window.mcpiRun);
      assert.deepEqual([seed, clock], [c.seed, null]);
      assert.deepEqual(samples.at(-1), { n: c.n, hits: Number(vectors(`hits ${c.seed} ${c.n}`)) });
      const caption = await page.textContent("#estimate-caption");
      assert.ok(caption.endsWith(c.clock ? `seed ${c.seed} (clock ${c.value})` : `seed ${c.seed}`), caption);
      await page.keyboard.press("Enter");
      assert.equal(await status(page), 0);
      await finish(page, `seed-${c.value.trim().replaceAll(":", "-")}`);
    });
  }
});

test("a value the program's command line refuses is marked, and the browser's clock is used", async (t) => {
  for (const value of ["4294967296", "-1", "12a", "1e3", "24:00:00.00", "0:00:00", "12:34:56"]) {
    await t.test(value, async () => {
      const page = await openPage();
      await setSeed(page, value);
      await page.keyboard.type("10");
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.body.dataset.shown);
      assert.equal(await page.getAttribute("#seed", "aria-invalid"), "true");
      const { seed, clock } = await page.evaluate(() => window.mcpiRun);
      assert.equal(seed, model.seedFromTime(...clock));
      await page.keyboard.press("Enter");
      assert.equal(await status(page), 0);
      await finish(page, `seed-invalid-${value.replaceAll(":", "-")}`);
    });
  }
});
