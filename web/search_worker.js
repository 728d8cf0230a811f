// A worker of the "When was this run?" search (search.js). The page makes it from a Blob whose
// source is the program's mcpi.js followed by this file (build_page.mjs). Its first message is
// the page's compiled module and the bytes of the program's prefix-count table, from which it
// makes an instance of the program of its own, whose program never runs, holding the table
// (web/mcpi_web_table.cpp); it answers { ready: true }, or { error } when the instance cannot be
// made.
// Then each message { index, n, line, first, end } is a slice of the day, answered with
// { index, first, end, ticks }: the times (hundredths of a second from 00:00:00.00) from first
// up to but not including end whose run of N points prints the line, in time order.
"use strict";
/* global createMcpi */

let program = null;

onmessage = async ({ data }) => {
  if (data.module) {
    try {
      program = await createMcpi({
        noInitialRun: true,
        mcpiHost: null,
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(data.module, imports).then(receive, (error) =>
            postMessage({ error: error.message }),
          );
          return {};
        },
      });
      program.mcpiPrefixTable = program._malloc(data.table.length);
      program.HEAPU8.set(data.table, program.mcpiPrefixTable);
      postMessage({ ready: true });
    } catch (error) {
      postMessage({ error: error.message });
    }
    return;
  }
  const { index, n, line, first, end } = data;
  const text = (s) => {
    const bytes = new TextEncoder().encode(`${s}\0`);
    const at = program._malloc(bytes.length);
    program.HEAPU8.set(bytes, at);
    return at;
  };
  const [nAt, lineAt] = [text(n), text(line)];
  const capacity = end - first;
  const found = program._malloc(4 * capacity);
  const count = program._mcpi_web_find_clock(nAt, lineAt, first, end, found, capacity);
  const ticks = program.HEAP32.slice(found >> 2, (found >> 2) + Math.max(count, 0));
  for (const at of [nAt, lineAt, found]) program._free(at);
  if (count < 0) postMessage({ error: `the program refused the slice (${count})` });
  else postMessage({ index, first, end, ticks }, [ticks.buffer]);
};
