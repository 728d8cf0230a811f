// How long the page takes from navigation to the prompt on the screen, in headless Chromium and
// Firefox: the page served on 127.0.0.1, each load in a fresh browser context (an empty cache and
// no offline worker). Prints, for each browser, the median and the slowest of the loads, in
// milliseconds since navigation started.
//
//   node web_startup.mjs PAGE_DIR [RUNS]
import { browsers, launch, serve } from "./browser.mjs";

const [pageDir, runsText = "20"] = process.argv.slice(2);
const runs = Number(runsText);
const server = await serve(pageDir);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const name of browsers) {
  const browser = await launch(name);
  const written = [];
  const painted = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => document.body.dataset.promptPainted);
    const times = await page.evaluate(() => [
      document.body.dataset.promptWritten,
      document.body.dataset.promptPainted,
    ]);
    written.push(Number(times[0]));
    painted.push(Number(times[1]));
    await context.close();
  }
  await browser.close();
  console.log(
    `${name}: prompt written: median ${median(written).toFixed(1)} ms, slowest ${Math.max(...written).toFixed(1)} ms`,
  );
  console.log(
    `${name}: prompt painted: median ${median(painted).toFixed(1)} ms, slowest ${Math.max(...painted).toFixed(1)} ms (${runs} loads)`,
  );
}
server.close();
