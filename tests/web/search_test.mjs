// The page's "When was this run?" panel in a headless browser (chromium or firefox): a line made
// by a ?clock= run found back at that clock and replayed from its link, the day's ends against a
// brute force of the conformance driver, the progress and its announcements, Cancel ending the
// workers, fields refused, workers the browser refuses, and axe-core's WCAG 2.2 A and AA rules
// in the panel's states, light and dark. A screenshot of every case goes to SHOTS.
//
//   node search_test.mjs BROWSER PAGE_DIR MCPI_VECTORS_JS SHOTS
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import test from "node:test";

import { axeViolations, launch, serve } from "./browser.mjs";
import * as model from "./model.mjs";

const [browserName, pageDir, vectorsJs, shots] = process.argv.slice(2);
mkdirSync(shots, { recursive: true });
const ticksPerDay = 8640000;

const server = await serve(pageDir);
const browser = await launch(browserName);
const browsers = [browser];
test.after(async () => {
  for (const b of browsers) await b.close();
  server.close();
});

async function openPage(url = server.url, on = browser) {
  const page = await on.newPage();
  await page.setViewport({ width: 1100, height: 1000 });
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.promptWritten);
  return page;
}

async function finish(page, name) {
  await page.screenshot({
    path: path.join(shots, `${browserName}-search-${name}.png`),
    fullPage: true,
  });
  assert.deepEqual(page.errors, []);
  await page.close();
}

// Types N and the line into the panel and presses Search.
async function search(page, n, line) {
  await page.$eval("#search-points", (e) => {
    e.value = "";
  });
  await page.$eval("#search-line", (e) => {
    e.value = "";
  });
  await page.type("#search-points", String(n));
  await page.type("#search-line", line);
  await page.click("#search-start");
}

const searchState = (page) => page.evaluate(() => document.body.dataset.search ?? "");
const done = (page) =>
  page.waitForFunction(() => document.body.dataset.search === "done", { timeout: 120000 });
const statusText = (page) => page.$eval("#search-status", (e) => e.textContent);

// HH:MM:SS.hh of a tick, hundredths of a second from midnight, and the tick's seed.
const two = (v) => String(v).padStart(2, "0");
const clockOf = (t) =>
  `${two(Math.floor(t / 360000))}:${two(Math.floor(t / 6000) % 60)}:${two(Math.floor(t / 100) % 60)}.${two(t % 100)}`;
const seedOf = (t) =>
  model.seedFromTime(
    Math.floor(t / 360000),
    Math.floor(t / 6000) % 60,
    Math.floor(t / 100) % 60,
    t % 100,
  );

// The result lines of runs of n points from the ticks, from the conformance driver.
function linesOf(ticks, n) {
  const requests = ticks.map((t) => `estimate ${seedOf(t)} ${n}`).join("\n");
  return String(
    execFileSync(process.execPath, [vectorsJs], { input: `${requests}\n`, maxBuffer: 1 << 28 }),
  )
    .trimEnd()
    .split("\n")
    .map((answer) => JSON.parse(answer.replace(/^\S+ \S+ /, "")));
}

const range = (first, end) => Array.from({ length: end - first }, (_, i) => first + i);

// A run of the page from ?clock=CLOCK with n points: its page and its result line.
async function runAt(clock, n) {
  const page = await openPage(`${server.url}?clock=${clock}`);
  await page.keyboard.type(`${n}`);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.shown);
  return { page, line: await page.evaluate(() => window.mcpiRun.result) };
}

const tickOf = (clock) => {
  const [h, m, s, cs] = clock.split(/[:.]/).map(Number);
  return ((h * 60 + m) * 60 + s) * 100 + cs;
};

// Lines made by ?clock= runs at the day's two ends and between, searched back: each clock among
// the matches, which come in time order. The first is checked whole in the next test.
const n = 1000;
const searches = new Map();
test("a line made by a ?clock= run: that clock among the matches, in time order", async (t) => {
  for (const clock of ["00:00:00.00", "12:34:56.78", "23:59:59.99"]) {
    await t.test(clock, async () => {
      const { page, line } = await runAt(clock, n);
      assert.equal(line, linesOf([tickOf(clock)], n)[0]);
      await search(page, n, line);
      await done(page);
      const ticks = await page.evaluate(() => Array.from(window.mcpiSearch.ticks));
      assert.ok(ticks.includes(tickOf(clock)), `${clock} among the matches`);
      for (let i = 1; i < ticks.length; ++i) {
        assert.ok(ticks[i - 1] < ticks[i], `in time order at ${i}`);
      }
      if (searches.size === 0) searches.set(clock, { page, line, ticks });
      else await finish(page, `found-${tickOf(clock)}`);
    });
  }
});

test("the matches: the day's ends as a brute force finds them, each a link that replays its run", async () => {
  const clock = "00:00:00.00";
  const { page, line, ticks } = searches.get(clock);
  await page.bringToFront();

  // The first and last 30000 hundredths of the day, every one run by the conformance driver.
  for (const [first, end] of [
    [0, 30000],
    [ticksPerDay - 30000, ticksPerDay],
  ]) {
    const all = range(first, end);
    const lines = linesOf(all, n);
    assert.deepEqual(
      ticks.filter((t) => t >= first && t < end),
      all.filter((_, i) => lines[i] === line),
      `the matches from ${clockOf(first)} to ${clockOf(end - 1)}`,
    );
  }
  // Matches from all over the day print the line.
  const sample = ticks.filter((_, i) => i % Math.ceil(ticks.length / 500) === 0);
  assert.deepEqual(
    linesOf(sample, n),
    sample.map(() => line),
  );

  // The list: the first matches as links to their times, and the summary announced.
  const links = await page.$$eval("#search-matches a", (as) =>
    as.map((a) => [a.textContent, a.getAttribute("href")]),
  );
  assert.equal(links.length, Math.min(1000, ticks.length));
  assert.deepEqual(
    links,
    ticks.slice(0, links.length).map((t) => [clockOf(t), `?clock=${clockOf(t)}`]),
  );
  assert.equal(await page.$eval("#search-status", (e) => e.getAttribute("role")), "status");
  assert.match(
    await statusText(page),
    new RegExp(`^${ticks.length} times of day give this line with N = ${n}: `),
  );
  assert.equal(await page.$eval("#search-matches", (e) => e.tagName), "OL");

  // Show more adds the next matches.
  await page.click("#search-more");
  const more = await page.$$eval("#search-matches a", (as) => as.map((a) => a.textContent));
  assert.deepEqual(more, ticks.slice(0, Math.min(2000, ticks.length)).map(clockOf));

  // The last link of the list replays its run.
  const last = more[more.length - 1];
  await Promise.all([
    page.waitForNavigation(),
    page.click(`#search-matches a[href="?clock=${last}"]`),
  ]);
  await page.waitForFunction(() => document.body.dataset.promptWritten);
  assert.equal(await page.$eval("#seed", (e) => e.value), last);
  await page.keyboard.type(`${n}`);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.shown);
  assert.equal(await page.evaluate(() => window.mcpiRun.result), line);
  await finish(page, "found");
});

// The CPU time in seconds that the browser's processes have used.
function browserCpu(b) {
  const parents = new Map();
  const times = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), Number(fields[1]));
      times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // a process that ended meanwhile
    }
  }
  const root = b.process().pid;
  const within = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === root) return true;
    return false;
  };
  let ticks = 0;
  for (const [pid, t] of times) if (within(pid)) ticks += t;
  return ticks / 100;
}

async function cpuOver(b, ms) {
  const before = browserCpu(b);
  await new Promise((resolve) => setTimeout(resolve, ms));
  return browserCpu(b) - before;
}

// Records on window.madeWorkers each worker the page makes, and whether it was terminated.
function recordWorkers() {
  const made = [];
  window.madeWorkers = made;
  window.Worker = class extends window.Worker {
    constructor(...args) {
      super(...args);
      made.push(this);
      this.terminated = false;
    }
    terminate() {
      this.terminated = true;
      super.terminate();
    }
  };
}

test("progress: the bar moves, a quarter of the day is announced; Cancel ends the workers", async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 1000 });
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.evaluateOnNewDocument(recordWorkers);
  await page.goto(server.url);
  await page.waitForFunction(() => document.body.dataset.promptWritten);
  await search(page, 1000000, "PI=  3.14159600000");
  await page.waitForFunction(() => document.querySelector("#search-progress").value > 0);
  const first = await page.$eval("#search-progress", (e) => e.value);
  await page.waitForFunction(
    (v) => document.querySelector("#search-progress").value > v,
    {},
    first,
  );
  assert.equal(await page.$eval("#search-progress", (e) => e.max), ticksPerDay);
  assert.match(await statusText(page), /^Searching the whole day with \d+ workers?…$/);
  await page.waitForFunction(
    () =>
      /^25 % of the day searched, \d+ found so far\.$/.test(
        document.querySelector("#search-status").textContent,
      ),
    { timeout: 60000 },
  );
  assert.match(await page.$eval("#search-percent", (e) => e.textContent), /^\d+ %$/);
  const cores = await page.evaluate(() => navigator.hardwareConcurrency);
  const busy = await cpuOver(browser, 1000);
  assert.ok(busy > 0.5, `the workers search on ${cores} processors: ${busy} s of CPU in 1 s`);

  await page.click("#search-cancel");
  assert.equal(await searchState(page), "cancelled");
  assert.match(await statusText(page), /^Cancelled after \d+ % of the day\.$/);
  const stopped = await page.$eval("#search-progress", (e) => e.value);
  await new Promise((resolve) => setTimeout(resolve, 500));
  // The browser's own work after the workers end (their memory freed) is a small part of theirs.
  const idle = await cpuOver(browser, 1000);
  assert.ok(idle < busy / 4, `the workers have ended: ${idle} s of CPU in 1 s, ${busy} s before`);
  assert.deepEqual(
    await page.evaluate(() => window.madeWorkers.map((w) => w.terminated)),
    Array(cores).fill(true),
    "every worker terminated",
  );
  assert.equal(await page.$eval("#search-progress", (e) => e.value), stopped);
  assert.equal(await page.$eval("#search-cancel", (e) => e.getAttribute("aria-disabled")), "true");
  await finish(page, "cancelled");
});

test("the fields: an N or a line no run prints is refused and explained, and nothing is searched", async () => {
  const page = await openPage();
  const cases = [
    ["abc", "PI=  3.14159600000", "#search-points", /^“abc” is not a number of points/],
    ["0", "3.2", "#search-points", /^“0” is not a number of points/],
    [
      "1000",
      "PI=  3.14159600000",
      "#search-line",
      /^No run of 1000 points prints “PI= {2}3.14159600000”/,
    ],
    ["10", "3.2", "#search-line", /^No run of 10 points prints “3.2”/],
  ];
  for (const [n, line, field, message] of cases) {
    await search(page, n, line);
    await page.waitForFunction(
      (f) => document.querySelector(f).getAttribute("aria-invalid") === "true",
      {},
      field,
    );
    const id = await page.$eval(field, (e) => e.getAttribute("aria-errormessage"));
    assert.match(await page.$eval(`#${id}`, (e) => e.textContent), message, `${n}, ${line}`);
    assert.equal(await page.$eval(field, (e) => e.getAttribute("aria-describedby")), id);
    assert.equal(await searchState(page), "");
  }
  await finish(page, "refused-fields");
});

// A Worker constructor that throws, as a browser may where it allows no worker.
function throwingWorkers() {
  window.Worker = class {
    constructor() {
      throw new DOMException("Workers are not allowed here.", "SecurityError");
    }
  };
}

// Refusals as a host's policy (an error from the worker) and as the constructor (an exception).
test("a browser that refuses workers: the panel says so and the page goes on", async (t) => {
  const refusing = await serve(pageDir, {
    headers: { "Content-Security-Policy": "worker-src 'none'" },
  });
  const cases = [
    ["a policy of worker-src 'none'", refusing.url, () => {}, /.*/],
    ["a constructor that throws", server.url, throwingWorkers, / \(Workers are not allowed here\)/],
  ];
  try {
    for (const [name, url, prepare, reason] of cases) {
      await t.test(name, async () => {
        const page = await browser.newPage();
        await page.setViewport({ width: 1100, height: 1000 });
        page.errors = [];
        page.on("pageerror", (error) => page.errors.push(String(error)));
        await page.evaluateOnNewDocument(prepare);
        await page.goto(url);
        await page.waitForFunction(() => document.body.dataset.promptWritten);
        await search(page, 10, "PI=  3.20000000000");
        await page.waitForFunction(() => document.body.dataset.search === "refused");
        const said = await statusText(page);
        assert.match(said, /^This browser does not let the page start the search's workers here/);
        assert.match(said, /, so it cannot search\. Serve the page's folder from a web server/);
        assert.match(said, reason);
        await page.click("#line");
        await page.keyboard.type("10");
        await page.keyboard.press("Enter");
        await page.waitForFunction(() => document.body.dataset.shown);
        page.errors = page.errors.filter((e) => !/Content Security Policy|worker/i.test(e));
        await finish(page, `refused-workers-${cases.findIndex((c) => c[0] === name)}`);
      });
    }
  } finally {
    refusing.close();
  }
});

test("from disk: index.html opened as a file searches", async () => {
  const page = await openPage(`file://${path.resolve(pageDir, "index.html")}`);
  await search(page, 10, "PI=  4.00000000000");
  await done(page);
  const ticks = await page.evaluate(() => Array.from(window.mcpiSearch.ticks.slice(0, 200)));
  assert.deepEqual(
    linesOf(ticks, 10),
    ticks.map(() => "PI=  4.00000000000"),
  );
  await finish(page, "from-disk");
});

// axe-core's WCAG 2.2 A and AA rules in the panel's states. Firefox takes the dark scheme from
// its profile, so dark mode there is a Firefox of its own.
test("accessibility: no axe violations in the panel's states, light and dark", async (t) => {
  for (const scheme of ["light", "dark"]) {
    let on = browser;
    if (scheme === "dark" && browserName === "firefox") {
      on = await launch(browserName, { dark: true });
      browsers.push(on);
    }
    const page = await on.newPage();
    await page.setViewport({ width: 1100, height: 1000 });
    page.errors = [];
    page.on("pageerror", (error) => page.errors.push(String(error)));
    if (browserName === "chromium")
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
    await page.goto(server.url);
    await page.waitForFunction(() => document.body.dataset.promptWritten);
    assert.equal(
      await page.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches),
      scheme === "dark",
    );
    const states = [
      ["idle", async () => {}],
      [
        "refused-line",
        async () => {
          await search(page, 1000, "3.14159600000");
          await page.waitForFunction(
            () => document.querySelector("#search-line").getAttribute("aria-invalid") === "true",
          );
        },
      ],
      [
        "running",
        async () => {
          await search(page, 1000000, "3.14159600000");
          await page.waitForFunction(() => document.querySelector("#search-progress").value > 0);
        },
      ],
      ["cancelled", () => page.click("#search-cancel")],
      [
        "done",
        async () => {
          await search(page, 1000, "3.14000000000");
          await done(page);
        },
      ],
    ];
    for (const [state, reach] of states) {
      await t.test(`${state}, ${scheme}`, async () => {
        await reach();
        const violations = await axeViolations(page);
        await page.screenshot({
          path: path.join(shots, `${browserName}-search-axe-${state}-${scheme}.png`),
          fullPage: true,
        });
        assert.deepEqual(violations, []);
      });
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});
