// Makes the page folder: copies the page's files and the program's mcpi.js and mcpi.wasm,
// compresses the program's prefix-count table (mcpi-table.bin) into mcpi-table.gz, writes both
// as classic scripts for a page opened from disk, which may load scripts but not fetch
// (mcpi-wasm.js: var mcpiWasm = the WebAssembly in base64; mcpi-table.js: var mcpiTable =
// mcpi-table.gz in base64), writes the search's worker source, mcpi.js and search_worker.js, as
// the classic script search-worker.js (var mcpiSearchWorker = that text; the page makes its
// workers from it), and writes the offline worker sw.js with the list of the files that the
// page loads over HTTP and a cache name made from their SHA-256 digest, so that a page whose
// files change installs a new cache in place of the old.
//
//   node build_page.mjs SOURCE_DIR PROGRAM_DIR PAGE_DIR FILE...
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";

const [sourceDir, programDir, pageDir, ...files] = process.argv.slice(2);
mkdirSync(pageDir, { recursive: true });
for (const file of files) copyFileSync(path.join(sourceDir, file), path.join(pageDir, file));
for (const file of ["mcpi.js", "mcpi.wasm"])
  copyFileSync(path.join(programDir, file), path.join(pageDir, file));
const table = gzipSync(readFileSync(path.join(programDir, "mcpi-table.bin")), { level: 9 });
writeFileSync(path.join(pageDir, "mcpi-table.gz"), table);

// The scripts for a page from disk: `variable` holds `bytes` in base64.
function writeScript(file, variable, what, bytes) {
  const text = `// ${what}, in base64.\nvar ${variable} = "${bytes.toString("base64")}";\n`;
  writeFileSync(path.join(pageDir, file), text);
}
const wasm = readFileSync(path.join(programDir, "mcpi.wasm"));
writeScript("mcpi-wasm.js", "mcpiWasm", "The page's program, mcpi.wasm", wasm);
writeScript("mcpi-table.js", "mcpiTable", "The program's prefix-count table, mcpi-table.gz", table);

const searchWorker = [
  readFileSync(path.join(programDir, "mcpi.js"), "utf8"),
  readFileSync(path.join(sourceDir, "search_worker.js"), "utf8"),
].join("\n");
writeFileSync(
  path.join(pageDir, "search-worker.js"),
  `// The source of the search's workers: mcpi.js and search_worker.js.\nvar mcpiSearchWorker = ${JSON.stringify(searchWorker)};\n`,
);

const cached = [...files, "mcpi.js", "mcpi.wasm", "mcpi-table.gz", "search-worker.js"].sort();
const digest = createHash("sha256");
for (const file of cached)
  digest.update(`${file}\0`).update(readFileSync(path.join(pageDir, file)));
const worker = readFileSync(path.join(sourceDir, "sw.js"), "utf8")
  .replace("@CACHE@", `mcpi-${digest.digest("hex").slice(0, 16)}`)
  .replace('"@FILES@"', JSON.stringify(["./", ...cached]));
writeFileSync(path.join(pageDir, "sw.js"), worker);
