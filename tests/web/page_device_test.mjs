// The page on other devices and in other conditions, in a headless browser (chromium or
// firefox): a phone's touch screen and its ways of typing, widths from 320 px to 4K, slow and
// failed loads, a file on disk, offline after one visit, accessibility in light and dark mode.
// A screenshot of every case goes to SHOTS.
//
//   node page_device_test.mjs BROWSER PAGE_DIR SHOTS
import assert from "node:assert/strict";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { axeViolations, copyElsewhere, launch, serve } from "./browser.mjs";
import * as model from "./model.mjs";

const [browserName, pageDir, shots] = process.argv.slice(2);
mkdirSync(shots, { recursive: true });
// The result line of a run from seed 42, from the model: 4 hits / 1000 has 3 decimals.
const line42 = `PI=  ${((4 * model.runningHits(42, 1000)[1000]) / 1000).toFixed(11)}\n`;
const phone = { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const server = await serve(pageDir);
// Firefox takes a touch screen and a colour scheme from its preferences, set when it starts.
const browser = await launch(browserName);
const phoneBrowser =
  browserName === "firefox" ? await launch(browserName, { touch: true }) : browser;
const schemeBrowsers = new Map([["light", browser]]);
test.after(async () => {
  for (const other of new Set([browser, phoneBrowser, ...schemeBrowsers.values()]))
    await other.close();
  server.close();
});

// A new page in the colour scheme `scheme` (light, dark or forced colours), not yet loaded.
async function schemePage(scheme) {
  if (!schemeBrowsers.has(scheme)) {
    schemeBrowsers.set(
      scheme,
      browserName === "firefox" ? await launch(browserName, { [scheme]: true }) : browser,
    );
  }
  const page = await schemeBrowsers.get(scheme).newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  if (browserName === "chromium") {
    const features = {
      light: [{ name: "prefers-color-scheme", value: "light" }],
      dark: [{ name: "prefers-color-scheme", value: "dark" }],
      forced: [{ name: "forced-colors", value: "active" }],
    }[scheme];
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setEmulatedMedia", { features });
  }
  return page;
}

async function openPage(
  url = server.url,
  { viewport = { width: 1100, height: 900 }, on = browser, wait = true } = {},
) {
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
const status = (page) =>
  page
    .waitForFunction(() => document.body.dataset.status)
    .then(() => page.evaluate(() => Number(document.body.dataset.status)));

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
      await page.evaluate(() =>
        document.activeElement.dispatchEvent(
          new KeyboardEvent("keydown", {
            key: "Unidentified",
            keyCode: 229,
            bubbles: true,
            cancelable: true,
          }),
        ),
      );
    }
    await page.keyboard.sendCharacter(ch);
  }
}

// Puts `text` on the clipboard of `browser` exactly, as a program that copies a CR LF does: a
// copy in another page whose handler gives the text (a copy from a text field would turn the CR
// LF into an LF).
async function copyExactly(browser, text) {
  const other = await browser.newPage();
  await other.setContent("<p>copied</p>");
  await other.evaluate((text) => {
    document.addEventListener("copy", (event) => {
      event.clipboardData.setData("text/plain", text);
      event.preventDefault();
    });
    getSelection().selectAllChildren(document.body);
  }, text);
  await other.keyboard.down("Control");
  await other.keyboard.press("KeyC");
  await other.keyboard.up("Control");
  await other.close();
}

test("a phone: N typed by an IME, by keyCode-229 keys, pasted; the Ctrl-C and Ctrl-Z keys", async (t) => {
  const cases = [
    { name: "insertText", type: (page) => insertText(page, "1000") },
    { name: "keyCode 229", type: (page) => insertText(page, "1000", true) },
    // An IME's Enter that commits its composition does not end the line.
    {
      name: "composition",
      type: async (page) => {
        await insertText(page, "10");
        await page.evaluate(() =>
          document.activeElement.dispatchEvent(
            new KeyboardEvent("keydown", {
              key: "Enter",
              keyCode: 229,
              isComposing: true,
              bubbles: true,
              cancelable: true,
            }),
          ),
        );
        await insertText(page, "00");
      },
    },
    // A paste with a line end types the line and Enter.
    {
      name: "paste",
      before: () => copyElsewhere(phoneBrowser, "1000\n"),
      entered: true,
      type: async (page) => {
        await page.keyboard.down("Control");
        await page.keyboard.press("KeyV");
        await page.keyboard.up("Control");
      },
    },
    // A CR LF is one line end: no empty line follows to answer the final wait.
    {
      name: "paste CR LF",
      before: () => copyExactly(phoneBrowser, "1000\r\n"),
      entered: true,
      type: async (page) => {
        await page.keyboard.down("Control");
        await page.keyboard.press("KeyV");
        await page.keyboard.up("Control");
      },
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      await c.before?.();
      const page = await openPage(server.url + "?seed=42", { viewport: phone, on: phoneBrowser });
      // A tap on the console, the field not focused yet, puts the caret (and the keyboard) there.
      await page.$eval("#line", (e) => e.blur());
      await page.tap("#output");
      assert.equal(await page.evaluate(() => document.activeElement.id), "line");
      await c.type(page);
      if (!c.entered) await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.body.dataset.shown);
      assert.equal(await consoleText(page), `${model.prompt}1000\n${line42}`);
      await finish(page, `phone-${c.name.replace(/ /g, "-")}`);
    });
  }
  // The keys beside the console: Ctrl-Z types the end-of-text character, Ctrl-C is the break and
  // drops the line being typed; the caret stays in the line, so the keyboard stays open.
  const keys = [
    {
      name: "Ctrl-Z key",
      key: "#key-eot",
      typed: "",
      enter: true,
      shown: "^Z\nRuntime error 200 at 0000:0131.\n",
      status: 200,
    },
    { name: "Ctrl-C key", key: "#key-break", typed: "12", shown: "^C\n", status: 255 },
  ];
  for (const c of keys) {
    await t.test(c.name, async () => {
      const page = await openPage(server.url, { viewport: phone, on: phoneBrowser });
      assert.equal(await page.$eval(".keys", (e) => getComputedStyle(e).display), "flex");
      await insertText(page, c.typed);
      await page.tap(c.key);
      assert.equal(await page.evaluate(() => document.activeElement.id), "line");
      if (c.enter) await page.keyboard.press("Enter");
      assert.equal(await status(page), c.status);
      assert.equal(await consoleText(page), `${model.prompt}${c.shown}`);
      await finish(page, `phone-${c.name.replace(/ /g, "-")}`);
    });
  }
  await t.test("no keys with a hardware keyboard", async () => {
    const page = await openPage();
    assert.equal(await page.$eval(".keys", (e) => getComputedStyle(e).display), "none");
    await page.close();
  });
});

test("widths from 320 px to 4K: no sideways scroll, a typed number whole, sharp pictures", async (t) => {
  for (const width of [320, 375, 1280, 3840]) {
    await t.test(`${width} px`, async () => {
      const viewport = {
        width,
        height: Math.round(width * 0.6) + 400,
        deviceScaleFactor: width < 1000 ? 2 : 1,
      };
      const page = await openPage(server.url, { viewport });
      await page.keyboard.type("2147483647");
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.body.dataset.shown);
      const layout = await page.evaluate(() => {
        const canvas = (id) => {
          const c = document.getElementById(id);
          const box = c.getBoundingClientRect();
          return {
            fits: box.right <= document.documentElement.clientWidth,
            sharp: c.width === Math.round(c.clientWidth * devicePixelRatio),
          };
        };
        return {
          scroll: document.documentElement.scrollWidth - document.documentElement.clientWidth,
          typedLines: document.querySelector("#output .typed").getClientRects().length,
          points: canvas("points"),
          estimate: canvas("estimate"),
        };
      });
      assert.deepEqual(layout, {
        scroll: 0,
        typedLines: 1,
        points: { fits: true, sharp: true },
        estimate: { fits: true, sharp: true },
      });
      await finish(page, `width-${width}`);
    });
  }
});

// A reply of 60 characters on the narrowest phone: the echo and the report wrap inside the
// console, and neither the console nor the page scrolls sideways.
test("a long line at 320 px wraps in the console", async () => {
  const page = await openPage(server.url, {
    viewport: { width: 320, height: 640, deviceScaleFactor: 2 },
  });
  const reply = "abcdefghijklmnopqrstuvwxyz 1234567890 123456789012345678901x";
  assert.equal(reply.length, 60);
  const overflow = () =>
    page.evaluate(() => {
      const c = document.getElementById("console");
      const screen = c.querySelector(".screen").getBoundingClientRect();
      return {
        console: c.scrollWidth - c.clientWidth,
        page: document.documentElement.scrollWidth - document.documentElement.clientWidth,
        beyond: [...c.querySelectorAll(".screen *")].filter(
          (e) => e.getBoundingClientRect().right > screen.right + 0.5,
        ).length,
      };
    });
  await page.keyboard.type(reply);
  assert.deepEqual(await overflow(), { console: 0, page: 0, beyond: 0 });
  await page.keyboard.press("Enter");
  assert.equal(await status(page), 106);
  assert.equal(
    await consoleText(page),
    `${model.prompt}${reply}\nRuntime error 106 at 0000:0067.\n`,
  );
  assert.deepEqual(await overflow(), { console: 0, page: 0, beyond: 0 });
  await finish(page, "long-line");
});

// What a page that cannot run leaves: the Seed field and every button disabled, the field's
// note saying that no run starts.
async function assertDisabled(page) {
  assert.deepEqual(
    await page.evaluate(() =>
      [...document.querySelectorAll("#seed, button")].filter((e) => !e.disabled).map((e) => e.id),
    ),
    [],
  );
  assert.equal(
    await page.$eval("#seed-effect", (e) => e.textContent),
    "No run can start: the console above says why.",
  );
}

test("loading: a line from the first paint; a missing file or WebAssembly is said plainly", async (t) => {
  await t.test("a slow link", async (t) => {
    const slow = await serve(pageDir, { delay: { "mcpi.wasm": 1500 } });
    t.after(() => slow.close());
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
    // The page's scripts have run, and the program is still on its way: the line stays.
    assert.equal(await page.$eval("#output", (e) => e.textContent), "Loading the program…");
    await page.waitForFunction(() => document.body.dataset.promptWritten);
    assert.equal(await consoleText(page), model.prompt);
    await finish(page, "loading");
  });
  for (const file of ["mcpi.wasm", "mcpi.js", "page.js"]) {
    await t.test(`${file} missing`, async (t) => {
      const broken = await serve(pageDir, { missing: [file] });
      t.after(() => broken.close());
      const page = await openPage(broken.url, { wait: false });
      await page.waitForFunction(() => document.body.dataset.failed);
      assert.equal(
        await consoleText(page),
        `The page cannot start: ${file} did not load. Reload the page to try again.`,
      );
      await assertDisabled(page);
      await finish(page, `missing-${file}`);
    });
  }
  // A host whose policy lets scripts run but not WebAssembly compile.
  await t.test("WebAssembly refused", async (t) => {
    const strict = await serve(pageDir, {
      headers: { "Content-Security-Policy": "script-src 'self' 'unsafe-inline'" },
    });
    t.after(() => strict.close());
    const page = await openPage(strict.url, { wait: false });
    await page.waitForFunction(() => document.body.dataset.failed);
    const text = await consoleText(page);
    assert.match(
      text,
      /^The program cannot run where the page was opened: [^\n]*\S[^.]\. Serve the page's folder from a web server, or open it in another browser\.$/,
    );
    await assertDisabled(page);
    // The browser may report the refusal as an error of the page as well.
    await finish(page, "webassembly-refused", page.errors);
  });
  await t.test("no WebAssembly", async () => {
    const page = await browser.newPage();
    page.errors = [];
    await page.evaluateOnNewDocument(() => {
      delete window.WebAssembly;
    });
    await page.goto(server.url);
    await page.waitForFunction(() => document.body.dataset.failed);
    assert.equal(
      await consoleText(page),
      "This browser cannot run the program: it has no WebAssembly. Open the page in a browser that has it.",
    );
    await assertDisabled(page);
    await finish(page, "no-webassembly");
  });
});

// From disk the program and its table come as scripts: a run of more than 18432 points reads the
// table.
test("from disk: index.html opened as a file runs", async () => {
  const page = await openPage(`file://${path.resolve(pageDir, "index.html")}?seed=42`);
  await page.keyboard.type("100000");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.shown);
  const hits = model.runningHits(42, 100000)[100000];
  assert.equal(
    await consoleText(page),
    `${model.prompt}100000\nPI=  ${((4 * hits) / 100000).toFixed(11)}\n`,
  );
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
    await page.waitForFunction(async () =>
      (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller
        ? true
        : (await new Promise((r) => setTimeout(r, 100)), false),
    );
    const firstCaches = await page.evaluate(() => caches.keys());
    assert.equal(firstCaches.length, 1);

    const manifest = await page.evaluate(async () => {
      const link = document.querySelector("link[rel=manifest]");
      return (await fetch(link.href)).json();
    });
    assert.deepEqual(
      [manifest.start_url, manifest.display, manifest.icons.length > 0],
      ["./", "standalone", true],
    );
    if (browserName === "chromium") {
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
    }

    // The network gone: the page reloads from its cache and runs, a run that needs the table too.
    const port = new URL(site.url).port;
    site.close();
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.promptWritten);
    await page.keyboard.type("100000");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.body.dataset.shown);

    // A new version of the folder on the same address.
    writeFileSync(
      path.join(copy, "index.html"),
      readFileSync(path.join(copy, "index.html"), "utf8").replace(
        "<h1>mcpi</h1>",
        "<h1>mcpi, again</h1>",
      ),
    );
    const worker = path.join(copy, "sw.js");
    writeFileSync(
      worker,
      readFileSync(worker, "utf8").replace(/mcpi-[0-9a-f]{16}/, "mcpi-0000000000000002"),
    );
    site = await serve(copy, { port });
    await page.reload();
    await page.waitForFunction(
      async () => (await caches.keys()).join() === "mcpi-0000000000000002",
    );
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
  const states = {
    load: async () => {},
    run: async (page) => {
      await page.keyboard.type("100000");
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.body.dataset.shown);
      await page.keyboard.press("Enter");
      await status(page);
    },
    error: async (page) => {
      await page.$eval("#seed", (e) => {
        e.value = "";
      });
      await page.type("#seed", "12:34");
      await page.keyboard.press("Enter");
      await page.waitForFunction(
        () => document.body.dataset.runs === "2" && document.body.dataset.promptWritten,
      );
      await page.keyboard.type("abc");
      await page.keyboard.press("Enter");
      await status(page);
    },
  };
  const cases = ["light", "dark"].flatMap((scheme) =>
    Object.keys(states).map((state) => [state, scheme]),
  );
  for (const [state, scheme] of cases) {
    await t.test(`${state}, ${scheme}`, async () => {
      const page = await schemePage(scheme);
      await page.setViewport({ width: 1100, height: 900 });
      await page.goto(server.url);
      await page.waitForFunction(() => document.body.dataset.promptWritten);
      assert.deepEqual(
        await page.evaluate(() => [
          matchMedia("(prefers-color-scheme: dark)").matches,
          matchMedia("(forced-colors: active)").matches,
        ]),
        [scheme === "dark", scheme === "forced"],
      );
      await states[state](page);
      const violations = await axeViolations(page);
      assert.deepEqual(violations, []);
      await finish(page, `axe-${state}-${scheme}`);
    });
  }
});

/*
 * The focus indicator, from the pixels: the band 2 to 5 CSS pixels outside the console's box on
 * each side (away from the corners), screenshot with the focus where the page has put it and
 * again with none. In light and dark it must change to 3:1 or more against itself unfocused,
 * two pixels thick or more, all round (WCAG 2.2's focus appearance); in forced colours, where
 * the system picks the colours, it must change. At the prompt, after a run and after an error.
 */
test("the focus: visible all round the console, light, dark and in forced colours", async (t) => {
  const states = {
    prompt: async () => {},
    run: async (page) => {
      await page.keyboard.type("1000");
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.body.dataset.shown);
      await page.keyboard.press("Enter");
      await status(page);
    },
    error: async (page) => {
      await page.keyboard.type("abc");
      await page.keyboard.press("Enter");
      await status(page);
    },
  };
  for (const scheme of ["light", "dark", "forced"]) {
    for (const [state, reach] of Object.entries(states)) {
      await t.test(`${state}, ${scheme}`, async () => {
        const page = await schemePage(scheme);
        await page.setViewport({ width: 800, height: 700 });
        await page.goto(server.url);
        await page.waitForFunction(() => document.body.dataset.promptWritten);
        await reach(page);
        const box = await page.$eval("#console", (e) => {
          const r = e.getBoundingClientRect();
          return {
            x: Math.round(r.x),
            y: Math.round(r.y),
            width: Math.round(r.width),
            height: Math.round(r.height),
          };
        });
        const clip = { x: box.x - 8, y: box.y - 8, width: box.width + 16, height: box.height + 16 };
        const shot = () => page.screenshot({ clip, encoding: "base64" });
        const focused = await shot();
        assert.equal(await page.evaluate(() => document.activeElement.id), "line");
        await page.evaluate(() => document.activeElement.blur());
        const unfocused = await shot();
        // Each side at every 8th pixel along it, the four pixels out from the box.
        const [w, h] = [box.width, box.height];
        const places = [];
        for (let along = 16; along < Math.max(w, h) - 16; along += 8) {
          if (along < w - 16)
            places.push(
              ["top", along, (d) => [8 + along, 7 - d]],
              ["bottom", along, (d) => [8 + along, 8 + h + d]],
            );
          if (along < h - 16)
            places.push(
              ["left", along, (d) => [7 - d, 8 + along]],
              ["right", along, (d) => [8 + w + d, 8 + along]],
            );
        }
        const points = places.flatMap(([, , at]) => [1, 2, 3, 4].map(at));
        const [a, b] = await page.evaluate(
          (images, points) =>
            Promise.all(
              images.map(async (data) => {
                const image = new Image();
                image.src = `data:image/png;base64,${data}`;
                await image.decode();
                const canvas = document.createElement("canvas");
                [canvas.width, canvas.height] = [image.width, image.height];
                const g = canvas.getContext("2d");
                g.drawImage(image, 0, 0);
                return points.map(([x, y]) => [...g.getImageData(x, y, 1, 1).data.slice(0, 3)]);
              }),
            ),
          [focused, unfocused],
          points,
        );
        const changed = (i) =>
          scheme === "forced"
            ? a[i].some((v, k) => Math.abs(v - b[i][k]) > 30)
            : contrast(a[i], b[i]) >= 3;
        // How many of the four pixels out from the box changed, at each place.
        const thin = [];
        places.forEach(([side, along], p) => {
          const rows = [0, 1, 2, 3].filter((d) => changed(4 * p + d)).length;
          if (rows < 2) thin.push(`${side} at ${along}: ${rows}`);
        });
        assert.deepEqual(thin.slice(0, 6), []);
        await finish(page, `focus-${state}-${scheme}`);
      });
    }
  }
});

// WCAG's contrast ratio of two sRGB colours [r, g, b].
function contrast(a, b) {
  const luminance = (rgb) => {
    const [r, g, v] = rgb.map((c) => {
      const s = c / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * v;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// What the pictures show, read from their pixels, in each colour scheme: the points in colours
// at 3:1 or more on the picture's background; the running estimate at 3:1 or more; the line at
// pi, whose label is text in its colour, at 4.5:1 or more. axe reads no canvas.
test("the pictures' colours against their background, light, dark and in forced colours", async (t) => {
  for (const scheme of ["light", "dark", "forced"]) {
    await t.test(scheme, async () => {
      const page = await schemePage(scheme);
      await page.setViewport({ width: 1100, height: 900, deviceScaleFactor: 2 });
      await page.goto(server.url + "?seed=42");
      await page.waitForFunction(() => document.body.dataset.promptWritten);
      await page.keyboard.type("100000");
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.body.dataset.shown);
      const seen = await page.evaluate(() => {
        const pixels = (id, x, y, w, h) => {
          const c = document.getElementById(id);
          const data = c
            .getContext("2d")
            .getImageData(x ?? 0, y ?? 0, w ?? c.width, h ?? c.height).data;
          const counts = new Map();
          for (let i = 0; i < data.length; i += 4) {
            const key = `${data[i]},${data[i + 1]},${data[i + 2]}`;
            counts.set(key, (counts.get(key) ?? 0) + 1);
          }
          return [...counts]
            .sort((a, b) => b[1] - a[1])
            .map(([key, count]) => [key.split(",").map(Number), count / (data.length / 4)]);
        };
        // The canvases' corners are background; the line at pi is 2 of the canvas's rows at a
        // pixel density of 2; the curve's middle at the middle of its last step.
        const { samples } = window.mcpiRun;
        const [x0, y0] = window.mcpiRun.curvePixel(1, Math.PI);
        const [a, b] = samples
          .slice(-2)
          .map((s) => window.mcpiRun.curvePixel(s.n, (4 * s.hits) / s.n));
        return {
          points: pixels("points"),
          pointsBackground: pixels("points", 0, 0, 1, 1)[0][0],
          estimateBackground: pixels("estimate", 0, 0, 1, 1)[0][0],
          pi: pixels("estimate", Math.round(x0) + 40, 2 * Math.round(y0 / 2), 300, 1)[0][0],
          curve: pixels(
            "estimate",
            Math.round((a[0] + b[0]) / 2),
            Math.round((a[1] + b[1]) / 2),
            1,
            1,
          )[0][0],
        };
      });
      // Each colour that covers 1 % of the points picture or more.
      const marks = seen.points.filter(
        ([c, share]) => share >= 0.01 && c.join() !== seen.pointsBackground.join(),
      );
      assert.ok(
        marks.length >= 2,
        `the points' colours: ${JSON.stringify(seen.points.slice(0, 4))}`,
      );
      const low = [];
      for (const [c] of marks)
        if (contrast(c, seen.pointsBackground) < 3)
          low.push(`point ${c} on ${seen.pointsBackground}`);
      if (contrast(seen.curve, seen.estimateBackground) < 3)
        low.push(`curve ${seen.curve} on ${seen.estimateBackground}`);
      if (contrast(seen.pi, seen.estimateBackground) < 4.5)
        low.push(`pi ${seen.pi} on ${seen.estimateBackground}`);
      assert.deepEqual(low, []);
      await finish(page, `colours-${scheme}`);
    });
  }
});
