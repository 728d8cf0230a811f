// Writes the prefix-count table of the page's program as data: the entries of prefix_table.cpp
// (the committed table, integers in decimal) in the layout of BlockGroup in WebAssembly's memory,
// each group its 32-bit count and then its 64 16-bit counts, little-endian, class 0 first.
//
//   node build_table.mjs PREFIX_TABLE_CPP OUT
import { readFileSync, writeFileSync } from "node:fs";

const [source, out] = process.argv.slice(2);
const groupBlocks = 64;
const text = readFileSync(source, "utf8");
const start = text.indexOf("= {", text.indexOf("const BlockGroup prefix_table[2][class_groups]"));
const end = text.lastIndexOf("};");
if (start < 0 || end < start) throw new Error(`${source}: no table`);
const entries = text
  .slice(start + 3, end)
  .match(/\d+/g)
  .map(Number);
if (entries.length % (2 * (1 + groupBlocks)) !== 0)
  throw new Error(`${source}: ${entries.length} entries`);
const data = Buffer.alloc((entries.length / (1 + groupBlocks)) * (4 + 2 * groupBlocks));
let at = 0;
entries.forEach((value, i) => {
  if (i % (1 + groupBlocks) === 0) at = data.writeUInt32LE(value, at);
  else at = data.writeUInt16LE(value, at);
});
writeFileSync(out, data);
