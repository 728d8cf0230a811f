// The page in the visitor's language, in a headless browser (chromium or firefox): the
// browser's preferred languages (navigator.languages) choose Russian or English, ?lang= decides
// instead and the run's link keeps it, <html lang> says which, the prompt stays lang="ru", every
// text the page shows or announces is in that language, and axe finds no violation in either.
//
//   node language_test.mjs BROWSER PAGE_DIR SHOTS
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import test from "node:test";

import { axeViolations, launch, serve } from "./browser.mjs";

const [browserName, pageDir, shots] = process.argv.slice(2);
mkdirSync(shots, { recursive: true });

const server = await serve(pageDir);
const browser = await launch(browserName);
test.after(async () => {
  await browser.close();
  server.close();
});

// A page whose browser prefers `languages`, at `query`, at the prompt.
async function openPage(languages, query = "") {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 1000 });
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.errors = errors;
  await page.evaluateOnNewDocument((languages) => {
    Object.defineProperty(navigator, "languages", { get: () => languages });
    Object.defineProperty(navigator, "language", { get: () => languages[0] });
  }, languages);
  await page.goto(server.url + query);
  await page.waitForFunction(() => document.body.dataset.promptWritten);
  return page;
}

// A run of 100000 points to its end, and a number of points that the search panel refuses, so
// that the pictures, the status line, the link and a refusal are on the page.
async function runAndRefuse(page) {
  await page.keyboard.type("100000");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.shown);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.status);
  await page.type("#search-points", "0");
  await page.type("#search-line", "3.14159600000");
  await page.click("#search-start");
  await page.waitForFunction(() => !document.getElementById("search-points-error").hidden);
}

// Every text that the page shows or announces, each with where it is: its text nodes that are
// shown, its accessible names and descriptions, placeholders, its title and description;
// what is marked lang="ru" (the program's prompt) apart.
function texts(page) {
  return page.evaluate(() => {
    const found = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.parentElement;
      const text = node.data.trim();
      if (text === "" || element.closest("script, style, noscript, [hidden]")) continue;
      if (element.getClientRects().length === 0) continue;
      found.push({
        text,
        where: element.id || element.localName,
        russian: !!element.closest("body [lang='ru']"),
      });
    }
    for (const element of document.querySelectorAll("[aria-label], [placeholder]")) {
      for (const name of ["aria-label", "placeholder"]) {
        const text = element.getAttribute(name);
        if (text)
          found.push({ text, where: `${element.id || element.localName}@${name}`, russian: false });
      }
    }
    found.push({ text: document.title, where: "title", russian: false });
    const description = document.querySelector("meta[name=description]").content;
    found.push({ text: description, where: "description", russian: false });
    return found;
  });
}

// What is left of an English text once the words that are the same in both languages go: the
// program's name and options, keys, the prompt's labels, numbers and times.
const options = /(?<![A-Za-z])--?[a-z][a-z-]*(=\S*)?/g;
const neutral =
  /mcpi|Ctrl-[A-Z]|Enter|JavaScript|WebAssembly|PI=|HH:MM:SS\.hh|hits\(n\)|\b[NSn]\b/g;
const englishIn = (text) => /[A-Za-z]{2,}/.test(text.replace(options, " ").replace(neutral, " "));
const cyrillicIn = (text) => /[\u0400-\u04FF]/.test(text);

async function assertRussian(page) {
  assert.equal(await page.evaluate(() => document.documentElement.lang), "ru");
  const english = (await texts(page)).filter((t) => !t.russian && englishIn(t.text));
  assert.deepEqual(english, []);
}

async function assertEnglish(page) {
  assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
  const cyrillic = (await texts(page)).filter((t) => !t.russian && cyrillicIn(t.text));
  assert.deepEqual(cyrillic, []);
}

// The prompt is Russian in either page, and marked so.
async function assertPromptMarkedRussian(page) {
  const prompt = await page.$eval("#output [lang='ru']", (e) => e.textContent);
  assert.equal(prompt, "Введите количество точек");
}

async function finish(page, name) {
  await page.screenshot({ path: path.join(shots, `${browserName}-${name}.png`), fullPage: true });
  assert.deepEqual(page.errors, []);
  await page.close();
}

const cases = [
  { name: "browser-ru", languages: ["ru-RU", "ru"], query: "", russian: true },
  { name: "browser-en", languages: ["en-US", "en"], query: "", russian: false },
  { name: "browser-de-ru", languages: ["de-DE", "ru", "en"], query: "", russian: true },
  { name: "lang-en-over-ru", languages: ["ru-RU", "ru"], query: "?lang=en", russian: false },
  { name: "lang-ru-over-en", languages: ["en-US", "en"], query: "?lang=ru", russian: true },
];

for (const c of cases) {
  test(`${c.name}: every text in ${c.russian ? "Russian" : "English"}, at load and after a run`, async () => {
    const page = await openPage(c.languages, c.query);
    await (c.russian ? assertRussian : assertEnglish)(page);
    await assertPromptMarkedRussian(page);
    await runAndRefuse(page);
    await (c.russian ? assertRussian : assertEnglish)(page);
    const status = await page.$eval("#status", (e) => e.textContent);
    assert.equal(status, c.russian ? "Код возврата 0" : "Exit status 0");
    // The run's link, which Copy link copies, keeps a language that the address chose.
    const link = new URL(await page.$eval("#run-link", (e) => e.href));
    assert.equal(link.searchParams.get("lang"), c.query ? c.query.slice("?lang=".length) : null);
    assert.ok(link.searchParams.has("seed"));
    await finish(page, `language-${c.name}`);
  });
}

// axe-core's WCAG 2.2 A and AA rules in both languages, at load and after a run.
test("accessibility: no axe violations in Russian or in English", async (t) => {
  for (const [language, languages] of [
    ["ru", ["ru-RU"]],
    ["en", ["en-US"]],
  ]) {
    for (const state of ["load", "run"]) {
      await t.test(`${language}, ${state}`, async () => {
        const page = await openPage(languages);
        if (state === "run") await runAndRefuse(page);
        const violations = await axeViolations(page);
        assert.deepEqual(violations, []);
        await finish(page, `language-axe-${language}-${state}`);
      });
    }
  }
});
