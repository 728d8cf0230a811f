// The page after a run of 1000000 points, as docs/web-run.png (a desktop) and docs/web-phone.png
// (a phone, 375 x 667 at a pixel density of 2) show it: the page served on 127.0.0.1 in headless
// Chromium, N typed, Enter and Enter, then a screenshot of the whole page.
//
//   node docs_screenshot.mjs PAGE_DIR DESKTOP_PNG PHONE_PNG
import { launch, serve } from "./browser.mjs";

const [pageDir, desktopPng, phonePng] = process.argv.slice(2);
const server = await serve(pageDir);
const browser = await launch("chromium");
for (const [png, viewport] of [
  [desktopPng, { width: 1000, height: 760 }],
  [phonePng, { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
]) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(`${server.url}?seed=305419896`);
  await page.waitForFunction(() => document.body.dataset.promptWritten);
  await page.keyboard.type("1000000");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.shown);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.status);
  await page.screenshot({ path: png, fullPage: true });
  await page.close();
}
await browser.close();
server.close();
