// How long the page's "When was this run?" panel takes to search the whole day, in headless
// Chromium and Firefox, the page served on 127.0.0.1: for N = 1000 with 1, 2, 4, 8 and all the
// processors' workers (navigator.hardwareConcurrency set before the page loads), and for
// N = 1000000 with all. Prints for each search the matches, the seconds from Search to the
// list, and the longest the page's own thread was kept from its event loop meanwhile (a timer
// of 1 ms set again each time it fires; in Chromium also the longest long task it reports).
//
//   node web_search.mjs PAGE_DIR [RUNS]   (RUNS searches of each, 1 by default)
import { browsers, launch, serve } from "./browser.mjs";

const [pageDir, runsText = "1"] = process.argv.slice(2);
const runs = Number(runsText);
const server = await serve(pageDir);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const cores = (await import("node:os")).availableParallelism();
const cases = [
  ...[1, 2, 4, 8, cores].map((workers) => ({ n: 1000, line: "PI=  3.14000000000", workers })),
  { n: 1000000, line: "PI=  3.14159600000", workers: cores },
];

for (const name of browsers) {
  const browser = await launch(name);
  for (const { n, line, workers } of cases) {
    const seconds = [];
    const stalls = [];
    const tasks = [];
    let found = 0;
    for (let i = 0; i < runs; ++i) {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument((k) => {
        Object.defineProperty(navigator, "hardwareConcurrency", { get: () => k });
      }, workers);
      await page.goto(server.url);
      await page.waitForFunction(() => document.body.dataset.promptWritten);
      await page.type("#search-points", String(n));
      await page.type("#search-line", line);
      await page.evaluate(() => {
        const watch = { stall: 0, task: 0, last: performance.now(), on: true };
        window.benchWatch = watch;
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          const now = performance.now();
          watch.stall = Math.max(watch.stall, now - watch.last);
          watch.last = now;
          if (watch.on) setTimeout(() => channel.port2.postMessage(0), 1);
        };
        channel.port2.postMessage(0);
        if (PerformanceObserver.supportedEntryTypes.includes("longtask")) {
          new PerformanceObserver((list) => {
            for (const entry of list.getEntries())
              watch.task = Math.max(watch.task, entry.duration);
          }).observe({ type: "longtask" });
        }
      });
      const started = Date.now();
      await page.click("#search-start");
      await page.waitForFunction(() => document.body.dataset.search === "done", {
        timeout: 600000,
        polling: 100,
      });
      seconds.push((Date.now() - started) / 1000);
      const watch = await page.evaluate(() => {
        window.benchWatch.on = false;
        return { ...window.benchWatch, found: window.mcpiSearch.ticks.length };
      });
      found = watch.found;
      stalls.push(watch.stall);
      tasks.push(watch.task);
      await page.close();
    }
    console.log(
      `${name}: N = ${n}, ${workers} workers, ${found} found: ${median(seconds).toFixed(2)} s (${seconds.map((s) => s.toFixed(2)).join(", ")}); ` +
        `longest stall ${Math.max(...stalls).toFixed(0)} ms` +
        (name === "chromium" ? `, longest task ${Math.max(...tasks).toFixed(0)} ms` : ""),
    );
  }
  await browser.close();
}
server.close();
