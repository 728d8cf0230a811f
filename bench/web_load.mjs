// What a first visit to the page costs before the prompt, in headless Chromium, the page served
// on 127.0.0.1 compressed as a web server set up for it sends it (gzip; the table is compressed
// already): the files asked for before the prompt was written and their bytes as sent; the time
// to the prompt on the screen with Chromium's "Slow 3G" network emulation, each load in a fresh
// browser context (an empty cache, no offline worker); and Lighthouse's mobile scores.
//
//   node web_load.mjs PAGE_DIR [RUNS]
import lighthouse from "lighthouse";
import { PredefinedNetworkConditions } from "puppeteer-core";

import { launch, serve } from "./browser.mjs";

const [pageDir, runsText = "5"] = process.argv.slice(2);
const runs = Number(runsText);
const server = await serve(pageDir, { compress: true });
const browser = await launch("chromium");
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// A fresh context's load at `conditions`: when the prompt was written and painted and the first
// contentful paint (ms since navigation), and the files asked for before the prompt.
async function load(conditions) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (conditions) await page.emulateNetworkConditions(conditions);
  const asked = [];
  page.on("request", (request) => {
    if (!document) asked.push(new URL(request.url()).pathname);
  });
  let document = null;
  await page.goto(server.url, { timeout: 120000 });
  await page.waitForFunction(() => window.document.body.dataset.promptPainted, { timeout: 120000 });
  document = await page.evaluate(() => ({
    written: Number(window.document.body.dataset.promptWritten),
    painted: Number(window.document.body.dataset.promptPainted),
    loadingLine: performance.getEntriesByName("first-contentful-paint")[0]?.startTime,
  }));
  await context.close();
  return { ...document, asked };
}

// Before the prompt: on a fast link, the requests made until the prompt was written.
const fast = await load(null);
const before = [...new Set(fast.asked)].filter((file) => file !== "/mcpi-table.gz");
let bytes = 0;
for (const file of before) {
  bytes += server.sent[file] ?? 0;
  console.log(`before the prompt: ${file} ${server.sent[file]} bytes as sent`);
}
console.log(`before the prompt: ${before.length} files, ${bytes} bytes as sent (bodies)`);
console.log(`the table afterwards: /mcpi-table.gz ${server.sent["/mcpi-table.gz"]} bytes`);

const slow = [];
for (let i = 0; i < runs; ++i) slow.push(await load(PredefinedNetworkConditions["Slow 3G"]));
console.log(
  `Slow 3G: loading line median ${median(slow.map((s) => s.loadingLine)).toFixed(0)} ms; prompt painted median ${median(slow.map((s) => s.painted)).toFixed(0)} ms, slowest ${Math.max(...slow.map((s) => s.painted)).toFixed(0)} ms (${runs} loads)`,
);

// Lighthouse's default audit is a phone on a throttled link (simulated).
const { port } = new URL(browser.wsEndpoint());
const result = await lighthouse(server.url, {
  port: Number(port),
  output: "json",
  logLevel: "error",
});
const scores = Object.values(result.lhr.categories).map(
  (c) => `${c.title} ${Math.round(c.score * 100)}`,
);
console.log(
  `Lighthouse ${result.lhr.lighthouseVersion}, ${result.lhr.configSettings.formFactor}: ${scores.join(", ")}`,
);
for (const audit of Object.values(result.lhr.audits)) {
  if (audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== "informative") {
    console.log(`  ${audit.id}: ${audit.score} ${audit.displayValue ?? ""}`);
  }
}
await browser.close();
server.close();
