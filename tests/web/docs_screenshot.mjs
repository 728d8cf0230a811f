// The page after a run of 1000000 points, as docs/web-run.png shows it: the page served on
// 127.0.0.1 in headless Chromium, N typed, Enter and Enter, then a screenshot of the whole page.
//
//   node docs_screenshot.mjs PAGE_DIR PNG
import { launch, serve } from "./browser.mjs";

const [pageDir, png] = process.argv.slice(2);
const server = await serve(pageDir);
const browser = await launch();
const page = await browser.newPage({ viewport: { width: 1000, height: 760 } });
await page.goto(server.url);
await page.waitForFunction(() => document.body.dataset.promptWritten);
await page.keyboard.type("1000000");
await page.keyboard.press("Enter");
await page.waitForFunction(() => document.body.dataset.shown);
await page.keyboard.press("Enter");
await page.waitForFunction(() => document.body.dataset.status);
await page.screenshot({ path: png, fullPage: true });
await browser.close();
server.close();
