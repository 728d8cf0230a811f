// The page on other devices and in other conditions, in a headless browser (chromium or
// firefox): a phone's touch screen and its ways of typing, widths from 320 px to 4K, slow and
// failed loads, a file on disk, offline after one visit, accessibility in light and dark mode.
// A screenshot of every case goes to SHOTS.
//
//   node page_device_test.mjs BROWSER PAGE_DIR SHOTS
import assert from "node:assert/strict";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { launch, serve } from "./browser.mjs";
import * as model from "./model.mjs";

const [browserName, pageDir, shots] = process.argv.slice(2);
mkdirSync(shots, { recursive: true });
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
// The result line of a run from seed 42, from the model: 4 hits / 1000 has 3 decimals.
const line42 = `PI=  ${((4 * model.runningHits(42, 1000)[1000]) / 1000).toFixed(11)}\n`;
const phone = { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const server = await serve(pageDir);
// Firefox takes a touch screen and a colour scheme from its preferences, set when it starts.
const browser = await launch(browserName);
const phoneBrowser = browserName === "firefox" ? await launch(browserName, { touch: true }) : browser;
test.after(async () => {
  await browser.close();
  if (phoneBrowser !== browser) await phoneBrowser.close();
  server.close();
});

async function openPage(url = server.url, { viewport = { width: 1100, height: 900 }, on = browser, wait = true } = {}) {
  const page = await on.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.errors = errors;
  await page.goto(url);
  if (wait) await page.waitForFunction(() => document.body.dataset.promptWritten);
  return page;
}

const consoleText = (page) => page.$eval("#output", (e) => e.textContent);
const status = (page) => page.waitForFunction(() => document.body.dataset.status).then(
  () => page.evaluate(() => Number(document.body.dataset.status)));

async function finish(page, name, errors = []) {
  await page.screenshot({ path: path.join(shots, `${browserName}-${name}.png`), fullPage: true });
  assert.deepEqual(page.errors, errors);
  await page.close();
}

// What an IME, an on-screen keyboard or voice input does: text inserted into the focused field
// with no key for it. `unidentified` sends each character as Android's keyboards do: a key
// "Unidentified" with keyCode 229, then the text.
async function insertText(page, text, unidentified = false) {
  for (const ch of text) {
    if (unidentified) {
      await page.evaluate(() => document.activeElement.dispatchEvent(
        new KeyboardEvent("keydown", { key: "Unidentified", keyCode: 229, bubbles: true, cancelable: true })));
    }
    await page.keyboard.sendCharacter(ch);
  }
}

test("a phone: N typed by an IME, by keyCode-229 keys; the Ctrl-C and Ctrl-Z keys", async (t) => {
  const cases = [
    { name: "insertText", type: (page) => insertText(page, "1000") },
    { name: "keyCode 229", type: (page) => insertText(page, "1000", true) },
    // Paste with a line end types the line and Enter. Only Chromium hands a page's own paste
    // event its data; Firefox gives it an empty one.
    { name: "paste", only: "chromium", type: (page) => page.evaluate(() => {
      const data = new DataTransfer();
      data.setData("text/plain", "1000\n");
      document.activeElement.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    }), entered: true },
  ];
  for (const c of cases) {
    await t.test(c.name, { skip: c.only && c.only !== browserName }, async () => {
      const page = await openPage(server.url + "?seed=42", { viewport: phone, on: phoneBrowser });
      await page.tap("#output");  // the keyboard opens on the line
      assert.equal(await page.evaluate(() => document.activeElement.id), "line");
      await c.type(page);
      if (!c.entered) await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.body.dataset.shown);
      assert.equal(await consoleText(page), `${model.prompt}1000\n${line42}`);
      await finish(page, `phone-${c.name.replace(/ /g, "-")}`);
    });
  }
  await t.test("the keys", async () => {
    const page = await openPage(server.url, { viewport: phone, on: phoneBrowser });
    assert.equal(await page.$eval(".keys", (e) => getComputedStyle(e).display), "flex");
    await page.tap("#key-eot");
    await page.tap("#key-break");
    assert.equal(await status(page), 255);
    assert.equal(await consoleText(page), `${model.prompt}^C\n`);
    assert.equal(await page.evaluate(() => document.activeElement.id), "line");
    await finish(page, "phone-keys");
  });
  await t.test("no keys with a hardware keyboard", async () => {
    const page = await openPage();
    assert.equal(await page.$eval(".keys", (e) => getComputedStyle(e).display), "none");
    await page.close();
  });
});

test("widths from 320 px to 4K: no sideways scroll, a typed number whole, sharp pictures", async (t) => {
  for (const width of [320, 375, 1280, 3840]) {
    await t.test(`${width} px`, async () => {
      const viewport = { width, height: Math.round(width * 0.6) + 400, deviceScaleFactor: width < 1000 ? 2 : 1 };
      const page = await openPage(server.url, { viewport });
      await page.keyboard.type("2147483647");
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.body.dataset.shown);
      const layout = await page.evaluate(() => {
        const canvas = (id) => {
          const c = document.getElementById(id);
          const box = c.getBoundingClientRect();
          return { fits: box.right <= document.documentElement.clientWidth, sharp: c.width === Math.round(c.clientWidth * devicePixelRatio) };
        };
        return {
          scroll: document.documentElement.scrollWidth - document.documentElement.clientWidth,
          typedLines: document.querySelector("#output .typed").getClientRects().length,
          points: canvas("points"),
          estimate: canvas("estimate"),
        };
      });
      assert.deepEqual(layout, { scroll: 0, typedLines: 1, points: { fits: true, sharp: true },
                                 estimate: { fits: true, sharp: true } });
      await finish(page, `width-${width}`);
    });
  }
});

test("loading: a line from the first paint; a missing file or WebAssembly is said plainly", async (t) => {
  await t.test("a slow link", async () => {
    const slow = await serve(pageDir, { delay: { "mcpi-wasm.js": 1500 } });
    const page = await browser.newPage();
    page.errors = [];
    // What the console holds at the first frame it is in.
    await page.evaluateOnNewDocument(() => {
      const look = () => {
        const output = document.getElementById("output");
        if (output) window.firstFrame = output.textContent;
        else requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    await page.goto(slow.url);
    assert.equal(await page.evaluate(() => window.firstFrame), "Loading the program…");
    await page.waitForFunction(() => document.body.dataset.promptWritten);
    assert.equal(await consoleText(page), model.prompt);
    slow.close();
    await finish(page, "loading");
  });
  for (const file of ["mcpi-wasm.js", "mcpi.js", "page.js"]) {
    await t.test(`${file} missing`, async () => {
      const broken = await serve(pageDir, { missing: [file] });
      const page = await openPage(broken.url, { wait: false });
      await page.waitForFunction(() => document.body.dataset.failed);
      assert.equal(await consoleText(page), `The page cannot start: ${file} did not load. Reload the page to try again.`);
      broken.close();
      await finish(page, `missing-${file}`);
    });
  }
  await t.test("no WebAssembly", async () => {
    const page = await browser.newPage();
    page.errors = [];
    await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await page.goto(server.url);
    await page.waitForFunction(() => document.body.dataset.failed);
    assert.equal(await consoleText(page),
                 "This browser cannot run the program: it has no WebAssembly. Open the page in a browser that has it.");
    await finish(page, "no-webassembly");
  });
});

test("from disk: index.html opened as a file runs", async () => {
  const page = await openPage(`file://${path.resolve(pageDir, "index.html")}?seed=42`);
  await page.keyboard.type("1000");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.shown);
  assert.equal(await consoleText(page), `${model.prompt}1000\n${line42}`);
  await finish(page, "file");
});

// The folder's worker and manifest: a second load runs with the server gone; a changed folder
// replaces the cache.
test("offline after one visit, installable, a new version replaces the cache", async () => {
  const copy = mkdtempSync(path.join(os.tmpdir(), "mcpi-page-"));
  cpSync(pageDir, copy, { recursive: true });
  // Its own address, so its own origin: no worker of another test's serves it.
  let site = await serve(copy);
  const page = await browser.newPage();
  try {
    page.errors = [];
    page.on("pageerror", (error) => page.errors.push(String(error)));
    await page.goto(site.url);
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller
      ? true : (await new Promise((r) => setTimeout(r, 100)), false));
    const firstCaches = await page.evaluate(() => caches.keys());
    assert.equal(firstCaches.length, 1);

    const manifest = await page.evaluate(async () => {
      const link = document.querySelector("link[rel=manifest]");
      return (await fetch(link.href)).json();
    });
    assert.deepEqual([manifest.start_url, manifest.display, manifest.icons.length > 0],
                     ["./", "standalone", true]);
    if (browserName === "chromium") {
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
    }

    // The network gone: the page reloads from its cache and runs.
    const port = new URL(site.url).port;
    site.close();
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.promptWritten);
    await page.keyboard.type("10");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.body.dataset.shown);

    // A new version of the folder on the same address.
    writeFileSync(path.join(copy, "index.html"),
                  readFileSync(path.join(copy, "index.html"), "utf8").replace("<h1>mcpi</h1>", "<h1>mcpi, again</h1>"));
    const worker = path.join(copy, "sw.js");
    writeFileSync(worker, readFileSync(worker, "utf8").replace(/mcpi-[0-9a-f]{16}/, "mcpi-0000000000000002"));
    site = await serve(copy, { port });
    await page.reload();
    await page.waitForFunction(async () => (await caches.keys()).join() === "mcpi-0000000000000002");
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.promptWritten);
    assert.equal(await page.$eval("h1", (e) => e.textContent), "mcpi, again");
    await finish(page, "offline");
  } finally {
    site.close();
    rmSync(copy, { recursive: true, force: true });
  }
});

// axe-core's WCAG 2.2 A and AA rules, in the page's states, light and dark.
test("accessibility: no axe violations at load, after a run, after an error, light and dark", async (t) => {
  const darkBrowser = browserName === "firefox" ? await launch(browserName, { dark: true }) : browser;
  t.after(async () => { if (darkBrowser !== browser) await darkBrowser.close(); });
  const states = [
    { name: "load", act: async () => {} },
    { name: "run", act: async (page) => {
      await page.keyboard.type("100000");
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.body.dataset.shown);
      await page.keyboard.press("Enter");
      await status(page);
    } },
    { name: "error", act: async (page) => {
      await page.$eval("#seed", (e) => { e.value = ""; });
      await page.type("#seed", "12:34");
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.body.dataset.runs === "2" && document.body.dataset.promptWritten);
      await page.keyboard.type("abc");
      await page.keyboard.press("Enter");
      await status(page);
    } },
  ];
  for (const scheme of ["light", "dark"]) {
    for (const state of states) {
      await t.test(`${state.name}, ${scheme}`, async () => {
        const on = scheme === "dark" ? darkBrowser : browser;
        const page = await on.newPage();
        page.errors = [];
        await page.setViewport({ width: 1100, height: 900 });
        if (scheme === "dark" && browserName === "chromium") {
          await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
        }
        await page.goto(server.url);
        await page.waitForFunction(() => document.body.dataset.promptWritten);
        assert.equal(await page.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches), scheme === "dark");
        await state.act(page);
        await page.evaluate(axeSource);
        const violations = await page.evaluate(async () => {
          const result = await axe.run(document, {
            runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"] },
          });
          return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
        });
        assert.deepEqual(violations, []);
        await finish(page, `axe-${state.name}-${scheme}`);
      });
    }
  }
});
