// Makes the page folder: copies the page's files, turns the program's mcpi.wasm into the classic
// script mcpi-wasm.js (var mcpiWasm = its base64), copies mcpi.js, writes the search's worker
// source, mcpi.js and search_worker.js, as the classic script search-worker.js (var
// mcpiSearchWorker = that text; the page makes its workers from it), and writes the offline worker
// sw.js with the list of the folder's files and a cache name made from their SHA-256 digest, so
// that a page whose files change installs a new cache in place of the old.
//
//   node build_page.mjs SOURCE_DIR PROGRAM_DIR PAGE_DIR FILE...
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

const [sourceDir, programDir, pageDir, ...files] = process.argv.slice(2);
mkdirSync(pageDir, { recursive: true });
for (const file of files) copyFileSync(path.join(sourceDir, file), path.join(pageDir, file));
copyFileSync(path.join(programDir, "mcpi.js"), path.join(pageDir, "mcpi.js"));
const wasm = readFileSync(path.join(programDir, "mcpi.wasm")).toString("base64");
writeFileSync(
  path.join(pageDir, "mcpi-wasm.js"),
  `// The page's program, mcpi.wasm, in base64.\nvar mcpiWasm = "${wasm}";\n`,
);

const searchWorker = [
  readFileSync(path.join(programDir, "mcpi.js"), "utf8"),
  readFileSync(path.join(sourceDir, "search_worker.js"), "utf8"),
].join("\n");
writeFileSync(
  path.join(pageDir, "search-worker.js"),
  `// The source of the search's workers: mcpi.js and search_worker.js.\nvar mcpiSearchWorker = ${JSON.stringify(searchWorker)};\n`,
);

const cached = [...files, "mcpi.js", "mcpi-wasm.js", "search-worker.js"].sort();
const digest = createHash("sha256");
for (const file of cached)
  digest.update(`${file}\0`).update(readFileSync(path.join(pageDir, file)));
const worker = readFileSync(path.join(sourceDir, "sw.js"), "utf8")
  .replace("@CACHE@", `mcpi-${digest.digest("hex").slice(0, 16)}`)
  .replace('"@FILES@"', JSON.stringify(["./", ...cached]));
writeFileSync(path.join(pageDir, "sw.js"), worker);
