// What the page's browser tests share: the page folder served on 127.0.0.1, and the system's
// Chromium or Firefox started headless, driven by puppeteer-core (Chromium over its DevTools
// protocol, Firefox over WebDriver BiDi).
import { createServer } from "node:http";
import { gzipSync } from "node:zlib";
import { readFile } from "node:fs/promises";
import { accessSync, constants, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

import puppeteer from "puppeteer-core";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".gz": "application/gzip",
};

/*
 * Serves the files of `folder`, nothing else and no special headers; `requests` lists every
 * path asked for, `answered` every path answered. `missing` names files answered with 404;
 * `delay` holds a file's answer back that many milliseconds, or until the promise it gives
 * settles; `port` 0 is any free port. close() ends every connection too, as a
 * network that goes away. `headers` are sent with every answer. `compress` sends every file but
 * a .gz one compressed (Content-Encoding: gzip) to a browser that takes it, as a web server set
 * up for it does; `sent` then adds up the bytes of each answer's body as sent.
 */
export async function serve(
  folder,
  { missing = [], delay = {}, port = 0, headers = {}, compress = false } = {},
) {
  const sent = {};
  const requests = [];
  const answered = [];
  const sockets = new Set();
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    requests.push(name);
    const file = path.resolve(folder, "." + (name === "/" ? "/index.html" : name));
    try {
      if (!file.startsWith(path.resolve(folder) + path.sep)) throw new Error("outside the folder");
      if (missing.includes(path.basename(file))) throw new Error("missing");
      const body = await readFile(file);
      const wait = delay[path.basename(file)];
      if (typeof wait === "number") await new Promise((resolve) => setTimeout(resolve, wait));
      else if (wait) await wait;
      const packed =
        compress &&
        path.extname(file) !== ".gz" &&
        /\bgzip\b/.test(request.headers["accept-encoding"] ?? "");
      response.writeHead(200, {
        "Content-Type": types[path.extname(file)] ?? "application/octet-stream",
        ...(packed ? { "Content-Encoding": "gzip", Vary: "Accept-Encoding" } : {}),
        ...headers,
      });
      const bytes = packed ? gzipSync(body, { level: 9 }) : body;
      sent[name] = bytes.length;
      response.end(bytes);
      answered.push(name);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(port, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    answered,
    sent,
    close() {
      server.close();
      for (const socket of sockets) socket.destroy();
    },
  };
}

// The first of `names` on PATH.
function findProgram(names) {
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    for (const name of names) {
      const file = path.join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {
        // not there, or not a program: the next
      }
    }
  }
  throw new Error(`none of ${names.join(", ")} on PATH`);
}

export const browsers = ["chromium", "firefox"];

/*
 * The system's browser `name` (chromium or firefox), headless. Chromium runs without its
 * sandbox only as root, where it refuses to start with it, and reaches for no network of its
 * own. Firefox gets a fresh profile from puppeteer; what Chromium emulates per page, Firefox
 * takes from that profile's preferences: `touch`, a touch screen and no hardware pointer;
 * `dark`, the dark colour scheme; `forced`, forced colours.
 */
export function launch(name, { touch = false, dark = false, forced = false } = {}) {
  if (name === "chromium") {
    const args = [
      "--headless=new",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ];
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    return puppeteer.launch({
      browser: "chrome",
      executablePath: findProgram(["chromium", "chromium-browser"]),
      headless: true,
      args,
      defaultViewport: null,
    });
  }
  if (name === "firefox") {
    const prefs = {};
    if (touch)
      Object.assign(prefs, { "ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1 });
    if (dark) Object.assign(prefs, { "layout.css.prefers-color-scheme.content-override": 0 });
    if (forced) Object.assign(prefs, { "browser.display.document_color_use": 2 });
    return puppeteer.launch({
      browser: "firefox",
      executablePath: findProgram(["firefox-esr", "firefox"]),
      headless: true,
      defaultViewport: null,
      extraPrefsFirefox: prefs,
    });
  }
  throw new Error(`no browser ${name}`);
}

// Puts text on the clipboard of `browser` as a person would: selected in another page and copied
// there.
export async function copyElsewhere(browser, text) {
  const other = await browser.newPage();
  await other.setContent("<textarea id=t></textarea>");
  await other.$eval(
    "#t",
    (e, text) => {
      e.value = text;
      e.focus();
      e.select();
    },
    text,
  );
  await other.keyboard.down("Control");
  await other.keyboard.press("KeyC");
  await other.keyboard.up("Control");
  await other.close();
}

const axeSource = readFileSync(
  createRequire(import.meta.url).resolve("axe-core/axe.min.js"),
  "utf8",
);

// What axe-core's WCAG 2.2 AA rules find in the page as it stands: one "rule: targets" each, so
// an empty list passes. axe is loaded into the page the first time.
export async function axeViolations(page) {
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: {
        type: "tag",
        values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"],
      },
    });
    return result.violations.map(
      (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`,
    );
  });
}
