// The page in a headless browser (chromium or firefox), on a desktop screen: typed runs, their
// endings, the Seed field and links to a run, copying, and the pictures' pixels against the
// geometry and the model. A screenshot of every case goes to SHOTS.
//
//   node page_test.mjs BROWSER PAGE_DIR MCPI_VECTORS_JS SHOTS
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync } from "node:fs";
import path from "node:path";
import test from "node:test";

import { copyElsewhere, launch, serve } from "./browser.mjs";
import * as model from "./model.mjs";

const [browserName, pageDir, vectorsJs, shots] = process.argv.slice(2);
mkdirSync(shots, { recursive: true });

// The colours that docs/web.md gives the pictures in light mode.
const colours = {
  plot: [0xff, 0xff, 0xff],
  inside: [0x15, 0x65, 0xc0],
  outside: [0xb3, 0x47, 0x00],
  curve: [0x2e, 0x7d, 0x32],
  pi: [0xc6, 0x28, 0x28],
};

const server = await serve(pageDir);
const browser = await launch(browserName);
test.after(async () => {
  await browser.close();
  server.close();
});

// A fresh page at the prompt, from `site` (the test's server, unless given), or `query` the
// whole address; errors on the page fail the case.
async function openPage(query = "", viewport = { width: 1100, height: 1000 }, site = server) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  page.errors = errors;
  await page.goto(/^file:/.test(query) ? query : site.url + query);
  await page.waitForFunction(() => document.body.dataset.promptWritten);
  return page;
}

const consoleText = (page) => page.$eval("#output", (e) => e.textContent);
const status = (page) =>
  page
    .waitForFunction(() => document.body.dataset.status)
    .then(() => page.evaluate(() => Number(document.body.dataset.status)));
const shown = (page) => page.waitForFunction(() => document.body.dataset.shown);

async function finish(page, name) {
  await page.screenshot({ path: path.join(shots, `${browserName}-${name}.png`), fullPage: true });
  assert.deepEqual(page.errors, []);
  await page.close();
}

async function ctrl(page, key, shift = false) {
  await page.keyboard.down("Control");
  if (shift) await page.keyboard.down("Shift");
  await page.keyboard.press(key);
  if (shift) await page.keyboard.up("Shift");
  await page.keyboard.up("Control");
}

// The conformance driver's answers to requests, one a line.
const vectors = (requests) =>
  String(
    execFileSync(process.execPath, [vectorsJs], {
      input: `${requests.join("\n")}\n`,
      maxBuffer: 1 << 26,
    }),
  )
    .trimEnd()
    .split("\n");

// The program's result line for seed and n, from the conformance driver.
const expectedLine = (seed, n) =>
  `${JSON.parse(vectors([`estimate ${seed} ${n}`])[0].replace(/^\S+ \S+ /, ""))}\n`;

/*
 * The running estimate's range as docs/web.md states it: pi and every estimate from n = 100 on
 * (all, for a run of fewer points), with a tenth of their largest distance from pi (at least
 * 0.01) to spare, within [-0.1, 4.1]; the samples whose estimates lie beyond it, and what the
 * alternative text says of them.
 */
function estimateRange(samples, n) {
  const value = (s) => (4 * s.hits) / s.n;
  const spread = Math.max(
    0.01,
    ...samples.filter((s) => n < 100 || s.n >= 100).map((s) => Math.abs(value(s) - Math.PI)),
  );
  const low = Math.max(-0.1, Math.PI - 1.1 * spread);
  const high = Math.min(4.1, Math.PI + 1.1 * spread);
  return { low, high, value, outside: samples.filter((s) => value(s) < low || value(s) > high) };
}
function cutText(samples, n) {
  const { low, high, outside } = estimateRange(samples, n);
  const digits = high - low < 0.1 ? 3 : 2;
  return outside.length === 0
    ? ""
    : `; ${outside.length} of its ${samples.length} values lie outside the range shown, ${low.toFixed(digits)} to ${high.toFixed(digits)}, and are not drawn`;
}

// The RGBA bytes of the canvas `id`, row by row, brought over as base64 (an array of numbers
// takes Firefox's protocol seconds).
async function canvasPixels(page, id) {
  const text = await page.evaluate((id) => {
    const canvas = document.getElementById(id);
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = "";
    for (let i = 0; i < data.length; i += 0x8000) {
      binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  }, id);
  return Buffer.from(text, "base64");
}

// Types N and Enter, and waits for the pictures.
async function typeN(page, n) {
  await page.keyboard.type(String(n));
  await page.keyboard.press("Enter");
  await shown(page);
}

test("the prompt: in a labelled log, marked Russian, from nothing but the page's own folder", async () => {
  const page = await openPage();
  assert.equal(await consoleText(page), model.prompt);
  assert.deepEqual(
    await page.$eval("#output", (e) => [
      e.getAttribute("role"),
      e.querySelector("[lang=ru]")?.textContent,
    ]),
    ["log", "Введите количество точек"],
  );
  // The line is a text field with a name, and it has the focus.
  assert.deepEqual(
    await page.evaluate(() => [
      document.activeElement.id,
      document.activeElement.type,
      document.activeElement.getAttribute("aria-label") !== "",
    ]),
    ["line", "text", true],
  );
  // A description for search engines and link previews.
  assert.match(
    await page.$eval("meta[name=description]", (e) => e.content),
    /^A Monte-Carlo estimate of pi .{40,}/,
  );
  const folder = new Set(["/", ...readdirSync(pageDir).map((f) => `/${f}`)]);
  for (const request of server.requests) assert.ok(folder.has(request), `asked for ${request}`);
  await finish(page, "prompt");
});

/*
 * The prompt does not wait for the prefix-count table: with the table's answer held back by the
 * server, the prompt comes; a run of 2147483647 points then waits for it, says so after a
 * moment, and gives the exact line once the table has come.
 */
test("the prompt before the table; a run that needs it waits, says so, and is exact", async (t) => {
  let release;
  const held = new Promise((resolve) => {
    release = resolve;
  });
  const slow = await serve(pageDir, { delay: { "mcpi-table.gz": held } });
  t.after(() => {
    release();
    slow.close();
  });
  const [seed, n] = [305419896, 2147483647];
  const page = await openPage(`?seed=${seed}`, undefined, slow);
  assert.equal(await consoleText(page), model.prompt);
  assert.ok(!slow.answered.includes("/mcpi-table.gz"), "the table came before the prompt");
  await page.keyboard.type(String(n));
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("status").textContent !== "");
  assert.equal(
    await page.$eval("#status", (e) => e.textContent),
    "Loading the table that a run of more than 18432 points needs…",
  );
  assert.equal(await consoleText(page), `${model.prompt}${n}\n`);
  release();
  await shown(page);
  assert.equal(await consoleText(page), `${model.prompt}${n}\n${expectedLine(seed, n)}`);
  assert.equal(await page.$eval("#status", (e) => e.textContent), "");
  await finish(page, "table-held");
});

// From disk the program and its table are classic scripts, and a run that needs the table runs.
test("from disk: a run of 2147483647 points", async () => {
  const page = await openPage(`file://${path.resolve(pageDir, "index.html")}?seed=4294967295`);
  await typeN(page, 2147483647);
  assert.equal(
    await consoleText(page),
    `${model.prompt}2147483647\n${expectedLine(4294967295, 2147483647)}`,
  );
  await finish(page, "file-table");
});

test("a run of 30000 points typed ahead: result line, status 0, the numbers behind the pictures", async () => {
  // Two line ends pasted at once: the second is typed before the program asks for it.
  await copyElsewhere(browser, "\n\n");
  const page = await openPage();
  await page.keyboard.type("3000x");
  await page.keyboard.press("Backspace");
  await page.keyboard.type("0");
  await ctrl(page, "KeyV");
  assert.equal(await status(page), 0);
  await shown(page);
  const { seed, n, hits, samples, result } = await page.evaluate(() => window.mcpiRun);
  const line = expectedLine(seed, 30000);
  // A line typed ahead is echoed as it is typed, before what the program writes next.
  assert.equal(await consoleText(page), `${model.prompt}30000\n\n${line}`);
  assert.deepEqual(
    [n, hits, result],
    [30000, Number(vectors([`hits ${seed} 30000`])[0]), line.trimEnd()],
  );

  // The running estimate: the hit counts of this run's seed, n = 1 and n = N among them.
  const running = model.runningHits(seed, n);
  assert.ok(samples.length >= 200, `${samples.length} values of n`);
  assert.deepEqual([samples[0].n, samples.at(-1).n], [1, n]);
  for (const s of samples) assert.equal(s.hits, running[s.n], `hits(${s.n})`);

  // The text alternatives give the run's own figures.
  const inside = model.points(seed, 20000).filter((p) => p.inside).length;
  assert.equal(
    await page.$eval("#points", (e) => e.getAttribute("aria-label")),
    `first 20000 of 30000 points, ${inside} inside or on the circle, ${20000 - inside} outside`,
  );
  assert.equal(
    await page.$eval("#estimate", (e) => e.getAttribute("aria-label")),
    `running estimate after 30000 points, ${hits} inside: ${line.trimEnd()}${cutText(samples, n)}`,
  );

  // The curve passes through the middle of its last step (the end itself lies on the clipped
  // edge), and the line at pi crosses the plot.
  const near = async (at, colour, reach) =>
    page.evaluate(
      ([x0, y0, colour, reach]) => {
        const g = document.getElementById("estimate").getContext("2d");
        for (let dx = -reach; dx <= reach; ++dx) {
          for (let dy = -reach; dy <= reach; ++dy) {
            const got = g.getImageData(Math.round(x0) + dx, Math.round(y0) + dy, 1, 1).data;
            if (colour.every((c, k) => Math.abs(c - got[k]) < 40)) return true;
          }
        }
        return false;
      },
      [...at, colour, reach],
    );
  const ends = await page.evaluate(
    (steps) => steps.map((s) => window.mcpiRun.curvePixel(s.n, (4 * s.hits) / s.n)),
    samples.slice(-2),
  );
  assert.ok(
    await near([(ends[0][0] + ends[1][0]) / 2, (ends[0][1] + ends[1][1]) / 2], colours.curve, 2),
    "curve",
  );
  const piLeft = await page.evaluate(() => window.mcpiRun.curvePixel(1, Math.PI));
  let piSeen = false;
  for (const dx of [30, 90, 150, 210, 270])
    piSeen ||= await near([piLeft[0] + dx, piLeft[1]], colours.pi, 1);
  assert.ok(piSeen, `pi line at ${piLeft}`);
  await finish(page, "run");
});

/*
 * The points picture against the geometry that docs/web.md states, with the points that
 * mcpi-vectors gives: the square [0, 2) x [0, 2) with y upwards in a square of side
 * floor(W) - 16 CSS pixels, 8 in from the canvas's edges (W its width in CSS pixels); the point
 * of seeds (x, y) a 2 x 2 square whose lower left pixel is column floor(x / 2^32 * side), row
 * floor(y / 2^32 * side) counted up from the bottom. At a pixel density of 2, so that a CSS
 * pixel is 2 x 2 of the canvas's.
 */
test("the points picture: each point at its place by the geometry, in its colour", async () => {
  const seed = 2718281828;
  const n = 600;
  const page = await openPage(`?seed=${seed}`, { width: 1100, height: 1000, deviceScaleFactor: 2 });
  await typeN(page, n);

  // The points: each coordinate's seed from next_seed, the decision from hits SEED 1.
  const chain = [seed];
  for (let i = 0; i < 2 * n; ++i) chain.push(model.seedAfter(chain.at(-1)));
  const answers = vectors([
    ...chain.slice(0, -1).map((s) => `next_seed ${s}`),
    ...chain.filter((_, i) => i % 2 === 0 && i < 2 * n).map((s) => `hits ${s} 1`),
  ]);
  const points = [];
  for (let i = 0; i < n; ++i) {
    points.push({
      x: Number(answers[2 * i]),
      y: Number(answers[2 * i + 1]),
      inside: answers[2 * n + i] === "1",
    });
  }

  const { width, scale } = await page.evaluate(() => {
    const canvas = document.getElementById("points");
    return { width: canvas.clientWidth, scale: canvas.width / canvas.clientWidth };
  });
  const pixels = await canvasPixels(page, "points");
  assert.equal(scale, 2);
  const rowLength = Math.round(width * scale);
  const at = (cx, cy) => {
    const i = 4 * (Math.floor(cy * scale) * rowLength + Math.floor(cx * scale));
    return [...pixels.subarray(i, i + 3)];
  };
  const side = Math.floor(width) - 16;
  // The CSS pixel (column, row from the bottom) that each point covers; the last drawn wins.
  const cover = new Map();
  const cells = points.map((p) => {
    const u = Math.floor((p.x / 2 ** 32) * side);
    const v = Math.floor((p.y / 2 ** 32) * side);
    for (const [du, dv] of [
      [0, 0],
      [1, 0],
      [0, 1],
      [1, 1],
    ])
      cover.set(`${u + du},${v + dv}`, p.inside);
    return [u, v];
  });
  // Away from the frame and the circle's line, a pixel shows its point's colour or the plot.
  const clear = (u, v) => {
    const r = Math.hypot(u + 0.5 - side / 2, v + 0.5 - side / 2);
    return Math.abs(r - side / 2) > 3 && Math.min(u, v, side - 1 - u, side - 1 - v) > 3;
  };
  const expected = (u, v) =>
    !cover.has(`${u},${v}`)
      ? colours.plot
      : cover.get(`${u},${v}`)
        ? colours.inside
        : colours.outside;
  const wrong = [];
  let checked = 0;
  for (const [u, v] of cells) {
    for (const [du, dv] of [
      [0, 0],
      [1, 1],
    ]) {
      if (!clear(u + du, v + dv)) continue;
      ++checked;
      const got = at(8 + u + du + 0.5, 8 + side - 1 - (v + dv) + 0.5);
      if (got.join() !== expected(u + du, v + dv).join())
        wrong.push(`(${u + du}, ${v + dv}): ${got}`);
    }
  }
  // Pixels that no point covers show the plot's background.
  for (let u = 4; u < side - 4; u += 7) {
    for (let v = 4; v < side - 4; v += 7) {
      if (!clear(u, v) || cover.has(`${u},${v}`)) continue;
      ++checked;
      const got = at(8 + u + 0.5, 8 + side - 1 - v + 0.5);
      if (got.join() !== colours.plot.join()) wrong.push(`empty (${u}, ${v}): ${got}`);
    }
  }
  assert.ok(checked > 1000, `${checked} pixels checked`);
  assert.deepEqual(wrong.slice(0, 10), []);
  await finish(page, "points");
});

/*
 * The running estimate where it leaves its range, from the geometry: the plot spans the range
 * (curvePixel at low and high gives its top and bottom rows) and n from 1 to N. Along the rows
 * just inside the top and bottom of the frame no curve runs (a curve drawn at the frame for the
 * values beyond it would); beyond the frame, where a step of the curve crosses the range's
 * edge, an arrow in the curve's colour; in the plot, no pixel of pi's colour but its line (its
 * label stands beside the frame, in pi's colour, off the curve). At a pixel density of 2.
 */
test("the running estimate: cut and marked where it leaves the range, the label of pi off the curve", async (t) => {
  const cases = [
    // From n = 2 to about 100 far from pi: cut, as the text alternative says.
    { seed: 305419896, n: 1000 },
    { seed: 2718281828, n: 2147483647 },
    // Fewer than 100 points: the range holds every value, and the curve starts at n = 1.
    { seed: 42, n: 50, inRange: true },
  ];
  for (const c of cases) {
    await t.test(`seed ${c.seed}, N = ${c.n}`, async () => {
      const page = await openPage(`?seed=${c.seed}`, {
        width: 1100,
        height: 1000,
        deviceScaleFactor: 2,
      });
      await typeN(page, c.n);
      const { samples } = await page.evaluate(() => window.mcpiRun);
      const range = estimateRange(samples, c.n);
      assert.equal(
        range.outside.length === 0,
        c.inRange === true,
        `${range.outside.length} values outside`,
      );
      assert.equal(
        await page.$eval("#estimate", (e) => e.getAttribute("aria-label")),
        `running estimate after ${c.n} points, ${samples.at(-1).hits} inside: ${(await consoleText(page)).split("\n")[1]}${cutText(samples, c.n)}`,
      );

      const picture = await page.evaluate(
        ([low, high, last]) => {
          const canvas = document.getElementById("estimate");
          const [[left, top], [right, bottom]] = [
            window.mcpiRun.curvePixel(1, high),
            window.mcpiRun.curvePixel(last, low),
          ];
          return {
            left,
            top,
            right,
            bottom,
            width: canvas.width,
            piY: window.mcpiRun.curvePixel(1, Math.PI)[1],
            xs: window.mcpiRun.samples.map((s) => window.mcpiRun.curvePixel(s.n, 0)[0]),
          };
        },
        [range.low, range.high, c.n],
      );
      picture.pixels = await canvasPixels(page, "estimate");
      const { left, top, right, bottom, width, piY, xs, pixels } = picture;
      const is = (x, y, colour) => {
        const i = 4 * (Math.floor(y) * width + Math.floor(x));
        return colour.every((v, k) => Math.abs(v - pixels[i + k]) < 40);
      };
      // The first row of CSS pixels inside the frame: the longest stretch of the curve's colour.
      const longestAlong = (rows) => {
        let longest = 0;
        for (const y of rows) {
          let run = 0;
          for (let x = Math.ceil(left) + 2; x < right - 2; ++x) {
            run = is(x, y, colours.curve) ? run + 1 : 0;
            longest = Math.max(longest, run);
          }
        }
        return longest;
      };
      const along = longestAlong([top, top + 1, Math.floor(bottom) - 2, Math.floor(bottom) - 1]);
      assert.ok(along <= 16, `a stretch of ${along} pixels of the curve along the frame`);
      // Each step that crosses the range's edge has an arrow beyond the frame, at most 12 CSS px off.
      const missing = [];
      for (let i = 1; i < samples.length; ++i) {
        const [a, b] = [range.value(samples[i - 1]), range.value(samples[i])];
        for (const [edge, beyond] of [
          ["high", (v) => v > range.high],
          ["low", (v) => v < range.low],
        ]) {
          if (beyond(a) === beyond(b)) continue;
          const rows = edge === "high" ? [top - 8, top - 6] : [bottom + 4, bottom + 6];
          let seen = false;
          for (let x = Math.floor(xs[i - 1]) - 24; x <= xs[i] + 24 && !seen; ++x) {
            for (const y of rows) seen ||= is(x, y, colours.curve);
          }
          if (!seen) missing.push(`${edge} between n = ${samples[i - 1].n} and ${samples[i].n}`);
        }
      }
      assert.deepEqual(missing, []);
      // The colour of pi inside the plot only on its line; its label to the right of the frame.
      const stray = [];
      for (let y = Math.ceil(top) + 1; y < bottom - 1; ++y) {
        if (Math.abs(y - piY) <= 3) continue;
        for (let x = Math.ceil(left) + 1; x < right - 1; ++x)
          if (is(x, y, colours.pi)) stray.push(`(${x}, ${y})`);
      }
      assert.deepEqual(stray.slice(0, 5), []);
      let label = 0;
      for (let y = piY - 12; y <= piY + 12; ++y)
        for (let x = right + 2; x < right + 40; ++x) label += is(x, y, colours.pi);
      assert.ok(label >= 10, `${label} pixels of the label of pi`);
      await finish(page, `estimate-${c.n}`);
    });
  }
});

test("endings: the report at its place and the status", async (t) => {
  const cases = [
    {
      name: "abc",
      keys: async (page) => page.keyboard.type("abc"),
      echo: "abc\n",
      report: "Runtime error 106 at 0000:0067.\n",
      status: 106,
      nodes: ["abc", "\n", "Runtime error 106 at 0000:0067.\n"],
    },
    // Ctrl-Z types the end-of-text byte: the input ends before a number.
    {
      name: "Ctrl-Z",
      keys: async (page) => ctrl(page, "z"),
      echo: "^Z\n",
      report: "Runtime error 200 at 0000:0131.\n",
      status: 200,
      nodes: ["^Z", "\n", "Runtime error 200 at 0000:0131.\n"],
    },
    // Ctrl-C without a selection is the break; the line being typed is dropped.
    {
      name: "Ctrl-C",
      keys: async (page) => {
        await page.keyboard.type("12");
        await ctrl(page, "c");
      },
      echo: "^C\n",
      report: "",
      status: 255,
      noEnter: true,
      nodes: ["^C\n"],
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const page = await openPage();
      await c.keys(page);
      if (!c.noEnter) await page.keyboard.press("Enter");
      assert.equal(await status(page), c.status);
      assert.equal(await consoleText(page), `${model.prompt}${c.echo}${c.report}`);
      // The log's texts, as a screen reader is told of them: the report, written a byte at a
      // time, is one.
      assert.deepEqual(
        await page.$eval("#output", (e) => [...e.childNodes].map((node) => node.textContent)),
        ["Введите количество точек", " N=", ...c.nodes],
      );
      assert.equal(await page.$eval("#figures", (e) => e.hidden), true);
      await finish(page, `ending-${c.status}`);
    });
  }
});

test("copying: Ctrl-C with a selection copies and the run goes on; Ctrl-Shift-C never breaks", async () => {
  const page = await openPage();
  await page.evaluate(() => {
    window.copies = [];
    addEventListener("copy", () => window.copies.push(String(getSelection())));
  });
  // A selection in the log, as a mouse would make it.
  await page.evaluate(() => {
    const range = document.createRange();
    range.selectNodeContents(document.querySelector("#output [lang=ru]"));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  });
  await ctrl(page, "c");
  await ctrl(page, "C", true);
  assert.deepEqual(await page.evaluate(() => window.copies), [
    "Введите количество точек",
    "Введите количество точек",
  ]);
  // Without a selection, Ctrl-Shift-C copies nothing and does not break.
  await page.evaluate(() => getSelection().removeAllRanges());
  await page.focus("#line");
  await ctrl(page, "C", true);
  await typeN(page, 10);
  assert.equal(
    await consoleText(page),
    `${model.prompt}10\n${expectedLine(await page.evaluate(() => window.mcpiRun.seed), 10)}`,
  );
  await finish(page, "copying");
});

// The Seed field and the page's address: the run's seed, its result line mcpi-vectors' answer.
test("the Seed field and a link: the run's seed and result line", async (t) => {
  const cases = [
    // A seed S, as mcpi --seed=S.
    { field: "0", seed: 0, n: 1000 },
    { field: "4294967295", seed: 4294967295, n: 2147483647 },
    { field: " 0000305419896 ", seed: 305419896, n: 1000000 },
    // A time of day, as mcpi --clock=HH:MM:SS.hh: the seed the program would make then.
    { field: "12:34:56.78", seed: 0x384e0c22, n: 1000, clock: "12:34:56.78" },
    {
      field: "23:59:59.99",
      seed: model.seedFromTime(23, 59, 59, 99),
      n: 2147483647,
      clock: "23:59:59.99",
    },
    // The address: ?seed=S and ?clock=HH:MM:SS.hh fill the field; N is not taken from it.
    { query: "?seed=4000000000&n=5", seed: 4000000000, n: 1000 },
    { query: "?clock=00:00:00.00", seed: 0, n: 1000000, clock: "00:00:00.00" },
  ];
  for (const c of cases) {
    await t.test(c.field ?? c.query, async () => {
      const page = await openPage(c.query ?? "");
      if (c.field !== undefined) await setSeed(page, c.field);
      await typeN(page, c.n);
      assert.equal(await consoleText(page), `${model.prompt}${c.n}\n${expectedLine(c.seed, c.n)}`);
      assert.equal(await page.$eval("#seed", (e) => e.getAttribute("aria-invalid")), "false");
      const { seed, samples } = await page.evaluate(() => window.mcpiRun);
      assert.equal(seed, c.seed);
      assert.deepEqual(samples.at(-1), {
        n: c.n,
        hits: Number(vectors([`hits ${c.seed} ${c.n}`])[0]),
      });
      const caption = await page.$eval("#estimate-caption", (e) => e.textContent);
      assert.ok(
        caption.endsWith(c.clock ? `seed ${c.seed} (clock ${c.clock})` : `seed ${c.seed}`),
        caption,
      );
      await page.keyboard.press("Enter");
      assert.equal(await status(page), 0);
      await finish(page, `seed-${(c.field ?? c.query).trim().replace(/[:?=]/g, "-")}`);
    });
  }
});

// Types a value into the Seed field and presses Enter there, which starts a new run; waits for
// its prompt.
async function setSeed(page, text) {
  await page.$eval("#seed", (e) => {
    e.value = "";
  });
  await page.type("#seed", text);
  await page.keyboard.press("Enter");
  await page.waitForFunction(
    () =>
      document.body.dataset.runs === "2" && document.getElementById("output").textContent !== "",
  );
}

test("a value the program's command line refuses is explained, and the browser's clock is used", async (t) => {
  const cases = [
    ...["4294967296", "-1", "12a", "1e3", "24:00:00.00", "0:00:00", "12:34:56"].map((field) => ({
      field,
    })),
    // From the address, the option is the one named: a time of day is not a seed.
    { query: "?seed=12:34:56.78", field: "12:34:56.78" },
    { query: "?clock=1234", field: "1234" },
  ];
  for (const c of cases) {
    await t.test(c.query ?? c.field, async () => {
      const page = await openPage(c.query ?? "");
      if (!c.query) await setSeed(page, c.field);
      await page.keyboard.type("10");
      await page.keyboard.press("Enter");
      await shown(page);
      const seedField = await page.$eval("#seed", (e) => ({
        value: e.value,
        invalid: e.getAttribute("aria-invalid"),
        errorId: e.getAttribute("aria-errormessage"),
        describedBy: e.getAttribute("aria-describedby"),
      }));
      assert.deepEqual(seedField, {
        value: c.field,
        invalid: "true",
        errorId: "seed-error",
        describedBy: "seed-error seed-note",
      });
      const error = await page.$eval("#seed-error", (e) => [e.hidden, e.textContent]);
      assert.deepEqual(error, [
        false,
        `“${c.field}” is neither a seed from 0 to 4294967295 nor a time of day HH:MM:SS.hh, so this run reads the browser's clock.`,
      ]);
      // The seed is the clock reading's, which the caption gives.
      const { seed } = await page.evaluate(() => window.mcpiRun);
      const caption = await page.$eval("#estimate-caption", (e) => e.textContent);
      const [h, m, s, cs] = caption
        .match(/\(clock (\d\d):(\d\d):(\d\d)\.(\d\d)\)$/)
        .slice(1)
        .map(Number);
      assert.equal(seed, model.seedFromTime(h, m, s, cs));
      await page.keyboard.press("Enter");
      assert.equal(await status(page), 0);
      await finish(page, `seed-refused-${(c.query ?? c.field).replace(/[:?=]/g, "-")}`);
    });
  }
});

test("Copy link gives the address that repeats the run, N asked again", async () => {
  const page = await openPage();
  await typeN(page, 5000);
  await page.keyboard.press("Enter");
  await status(page);
  const { seed } = await page.evaluate(() => window.mcpiRun);
  await page.evaluate(() => {
    window.copies = [];
    addEventListener("copy", (event) =>
      window.copies.push(event.clipboardData.getData("text/plain")),
    );
  });
  await page.click("#copy-link");
  await page.waitForFunction(() => document.getElementById("copied").textContent !== "");
  const link = `${server.url}?seed=${seed}`;
  assert.deepEqual(
    await page.evaluate(() => [window.copies, document.getElementById("copied").textContent]),
    [[link], "Link copied"],
  );
  assert.equal(await page.$eval("#run-link", (e) => e.href), link);
  await page.close();

  const again = await openPage(`?seed=${seed}`);
  assert.equal(await again.$eval("#seed", (e) => e.value), String(seed));
  assert.equal(await consoleText(again), model.prompt);
  await typeN(again, 5000);
  assert.equal(await consoleText(again), `${model.prompt}5000\n${expectedLine(seed, 5000)}`);
  await finish(again, "link");
});
