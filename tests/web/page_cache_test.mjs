// The offline worker's cache name: the page folder made twice from the same files names the same
// cache, and made from files of which one has changed, under the same name, names another, so
// that returning visitors get the new page and not the one their old cache holds.
//
//   node page_cache_test.mjs BUILD_PAGE SOURCE_DIR PROGRAM_DIR FILE...
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";

const [buildPage, sourceDir, programDir, ...files] = process.argv.slice(2);
const scratch = mkdtempSync(path.join(os.tmpdir(), "mcpi-page-cache-"));
process.on("exit", () => rmSync(scratch, { recursive: true, force: true }));

let made = 0;
// The cache name of the page folder made from copies of the sources and of the program, after
// `change` has had its way with the copies.
function cacheName(change = () => {}) {
  const at = path.join(scratch, String(made++));
  const sources = path.join(at, "source");
  const program = path.join(at, "program");
  cpSync(sourceDir, sources, { recursive: true });
  cpSync(programDir, program, { recursive: true });
  change({ sources, program });
  const page = path.join(at, "page");
  execFileSync(process.execPath, [buildPage, sources, program, page, ...files]);
  const name = /const cacheName = "([^"]+)"/.exec(readFileSync(path.join(page, "sw.js"), "utf8"));
  assert.ok(name, "sw.js names its cache");
  return name[1];
}

test("the cache name follows the files' contents, not only their names", () => {
  const unchanged = cacheName();
  assert.equal(cacheName(), unchanged, "the same files, the same name");
  const changes = {
    "a page file": ({ sources }) => appendFileSync(path.join(sources, "style.css"), "\n"),
    "the program": ({ program }) => appendFileSync(path.join(program, "mcpi.wasm"), "\0"),
  };
  for (const [what, change] of Object.entries(changes))
    assert.notEqual(cacheName(change), unchanged, `${what} changed`);
});
