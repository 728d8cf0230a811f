// The page's program under node: the browser platform driven by a scripted console, and the
// helpers the page draws its pictures with, against the model; the program's prefix-count table
// as data (mcpi-table.bin) against the table compiled into mcpi-vectors.
//
//   node web_program_test.mjs PROGRAM_DIR MCPI_VECTORS_JS
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import test from "node:test";

import * as model from "./model.mjs";

const [programDir, vectorsJs] = process.argv.slice(2);
const createMcpi = createRequire(import.meta.url)(path.resolve(programDir, "mcpi.js"));
const wasmBinary = readFileSync(path.join(programDir, "mcpi.wasm"));
const table = readFileSync(path.join(programDir, "mcpi-table.bin"));

// Gives an instance the table as the page does: copied into its memory when its code first asks.
// `asked` counts the times it did.
function giveTable(module) {
  module.tableAsked = 0;
  module.mcpiLoadPrefixTable = async () => {
    ++module.tableAsked;
    module.mcpiPrefixTable = module._malloc(table.length);
    module.HEAPU8.set(table, module.mcpiPrefixTable);
    return module.mcpiPrefixTable;
  };
  return module;
}

const BREAK = Symbol("Ctrl-C");
process.setMaxListeners(0); // each instance of the module listens to the process

/*
 * Runs the program once. `script` is what the console gets, in order: a string is a typed line
 * (the console adds CR LF), BREAK a Ctrl-C while the program waits. Resolves with what the
 * program wrote, its status (null when it waited for a line the script does not have), the
 * capacity of every read, and what the run held at every read ([seed, N, hits], read through
 * mcpi_web_run). `args` is the program's command line.
 */
function run(script, clock = [0, 0, 0, 0], args = []) {
  return new Promise((resolve) => {
    const result = { output: "", status: null, capacities: [], held: [] };
    const module = giveTable({ wasmBinary, arguments: args, print() {}, printErr() {} });
    result.module = module;
    const queue = [...script];
    let rest = "";
    let breakPending = false;
    let catching = false;
    const host = {
      readLine(capacity) {
        result.capacities.push(capacity);
        const at = module._malloc(12);
        module._mcpi_web_run(at);
        result.held.push([...module.HEAPU32.slice(at >> 2, (at >> 2) + 3)]);
        module._free(at);
        if (rest === "") {
          if (queue.length === 0) {
            resolve(result); // the program waits for more than the script holds
            return new Promise(() => {});
          }
          const next = queue.shift();
          if (next === BREAK) {
            breakPending = catching;
            return Promise.resolve(catching ? null : this.readLine(capacity));
          }
          rest = next + "\r\n";
        }
        const piece = rest.slice(0, capacity);
        rest = rest.slice(piece.length);
        return Promise.resolve(piece);
      },
      write(text) {
        result.output += text;
      },
      takeBreak() {
        const pending = breakPending;
        breakPending = false;
        return pending;
      },
      catchBreaks(on) {
        catching = on;
      },
      clock: () => clock,
      diagnostic(text) {
        result.diagnostic = (result.diagnostic ?? "") + text;
      },
      exit(status) {
        result.status = status;
        resolve(result);
      },
    };
    module.mcpiHost = host;
    createMcpi(module);
  });
}

// The result line for 4 hits / n when that quotient has at most 11 decimals, as the program
// writes it.
const resultLine = (hits, n) => `PI=  ${((4 * hits) / n).toFixed(11)}\r\n`;

test("a run: the prompt, the typed line, the result line, status 0", async (t) => {
  const cases = [
    // clock, typed lines, the result line; seed 0 is the clock reading 00:00:00.00.
    { clock: [0, 0, 0, 0], lines: ["10", ""], line: "PI=  3.20000000000\r\n" },
    { clock: [0, 0, 0, 0], lines: ["1000", ""], line: "PI=  3.20400000000\r\n" },
    { clock: [0, 0, 0, 0], lines: ["-5", ""], line: "PI=  0.00000000000\r\n" },
    // The clock's fields in their places: the seed 0x384E0C22.
    {
      clock: [12, 34, 56, 78],
      lines: ["100", ""],
      line: resultLine(model.runningHits(0x384e0c22, 100)[100], 100),
    },
    {
      clock: [23, 59, 59, 99],
      lines: ["100", ""],
      line: resultLine(model.runningHits(model.seedFromTime(23, 59, 59, 99), 100)[100], 100),
    },
    // A line longer than a read: its rest comes with the next read, and the final Enter is the
    // next line.
    {
      clock: [0, 0, 0, 0],
      lines: ["10" + " ".repeat(200) + "junk", ""],
      line: "PI=  3.20000000000\r\n",
    },
    // Type-ahead: the number after blank lines.
    { clock: [0, 0, 0, 0], lines: ["", "  ", "10", ""], line: "PI=  3.20000000000\r\n" },
  ];
  for (const c of cases) {
    await t.test(`${c.clock.join(":")} ${JSON.stringify(c.lines).slice(0, 40)}`, async () => {
      const r = await run(c.lines, c.clock);
      assert.equal(r.output, model.prompt + c.line);
      assert.equal(r.status, 0);
      assert.ok(
        r.capacities.every((k) => k > 0 && k <= 128),
        `read capacities ${r.capacities}`,
      );
    });
  }
});

test("the command line: --seed and --clock start the generator, the clock is not read", async (t) => {
  const cases = [
    // args, the seed it gives; the clock reads 12:34:56.78, which the run must not use.
    { args: ["--seed=0"], seed: 0 },
    { args: ["--seed=4294967295"], seed: 4294967295 },
    { args: ["--seed", "305419896"], seed: 305419896 },
    { args: ["--clock=23:59:59.99"], seed: model.seedFromTime(23, 59, 59, 99) },
  ];
  for (const c of cases) {
    await t.test(c.args.join(" "), async () => {
      const r = await run(["1000", ""], [12, 34, 56, 78], c.args);
      assert.equal(
        r.output,
        model.prompt + resultLine(model.runningHits(c.seed, 1000)[1000], 1000),
      );
      assert.equal(r.status, 0);
    });
  }
  await t.test("a refused command line: status 2, nothing in the console, no read", async () => {
    const r = await run(["1000", ""], [0, 0, 0, 0], ["--seed=4294967296"]);
    assert.deepEqual([r.output, r.status, r.capacities], ["", 2, []]);
  });
});

test("errors and breaks: the report and the status", async (t) => {
  const cases = [
    {
      name: "not a number",
      lines: ["abc"],
      output: "Runtime error 106 at 0000:0067.\r\n",
      status: 106,
    },
    {
      name: "Ctrl-Z ends the input",
      lines: ["\x1a"],
      output: "Runtime error 200 at 0000:0131.\r\n",
      status: 200,
    },
    { name: "0", lines: ["0"], output: "Runtime error 200 at 0000:0131.\r\n", status: 200 },
    { name: "Ctrl-C at the prompt", lines: [BREAK], output: "", status: 255 },
    {
      name: "Ctrl-C at the final Enter",
      lines: ["10", BREAK],
      output: "PI=  3.20000000000\r\n",
      status: 255,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const r = await run(c.lines);
      assert.equal(r.output, model.prompt + c.output);
      assert.equal(r.status, c.status);
    });
  }
});

// What the page learns from the run: when the program first reads, the seed; at the read after
// the result line, N and the hit count.
test("what the run holds: its seed at the first read, N and the hits at the last", async (t) => {
  const cases = [
    // clock, command line, typed lines, the seed, N
    { clock: [12, 34, 56, 78], args: [], lines: ["1000", ""], seed: 0x384e0c22, n: 1000 },
    {
      clock: [12, 34, 56, 78],
      args: ["--seed=4294967295"],
      lines: ["$FF", ""],
      seed: 4294967295,
      n: 255,
    },
    {
      clock: [0, 0, 0, 0],
      args: ["--clock=23:59:59.99"],
      lines: ["", " 30000 x", ""],
      seed: model.seedFromTime(23, 59, 59, 99),
      n: 30000,
    },
    // A line longer than a read: N is read over several reads.
    {
      clock: [0, 0, 0, 0],
      args: ["--seed=7"],
      lines: [" ".repeat(300) + "77", ""],
      seed: 7,
      n: 77,
    },
    { clock: [0, 0, 0, 0], args: ["--seed=7"], lines: ["-5", ""], seed: 7, n: -5 },
  ];
  for (const c of cases) {
    await t.test(JSON.stringify(c.lines).slice(0, 40), async () => {
      const r = await run(c.lines, c.clock, c.args);
      assert.equal(r.status, 0);
      const hits = c.n > 0 ? model.runningHits(c.seed, c.n)[c.n] : 0;
      assert.equal(r.held[0][0], c.seed);
      assert.deepEqual(r.held.at(-1).slice(1), [c.n >>> 0, hits]);
    });
  }
});

test("helpers: the command line's seed, points and hits as the program makes them", async (t) => {
  const h = await createMcpi(giveTable({ mcpiHost: null, wasmBinary, noInitialRun: true }));

  await t.test("the seed a command line gives, as the program reads it", () => {
    const cases = [
      // args, what the helper answers (1 a seed, 0 the clock's, -1 no run), seed
      [[], 0],
      [["--seed=0"], 1, 0],
      [["--seed=4294967295"], 1, 4294967295],
      [["--seed=007"], 1, 7],
      [["--seed", "12"], 1, 12],
      [["--clock=12:34:56.78"], 1, 0x384e0c22],
      [["--seed=1", "--clock=00:00:00.00"], 1, 0],
      [["--seed=4294967296"], -1],
      [["--seed=-1"], -1],
      [["--seed="], -1],
      [["--seed=1e3"], -1],
      [["--seed= 5"], -1],
      [["--clock=24:00:00.00"], -1],
      [["--clock=0:00:00"], -1],
      [["--seed=5", "x"], -1],
      [["--help"], -1],
    ];
    for (const [args, found, seed] of cases) {
      const strings = args.map((arg) => {
        const bytes = new TextEncoder().encode(`${arg}\0`);
        const at = h._malloc(bytes.length);
        h.HEAPU8.set(bytes, at);
        return at;
      });
      const at = h._malloc(4 * args.length + 4);
      strings.forEach((p, i) => {
        h.HEAPU32[(at >> 2) + i] = p;
      });
      const seedAt = at + 4 * args.length;
      h.HEAPU32[seedAt >> 2] = 0xdeadbeef;
      const got = h._mcpi_web_given_seed(at, args.length, seedAt);
      assert.deepEqual(
        found === 1 ? [got, h.HEAPU32[seedAt >> 2]] : [got],
        found === 1 ? [found, seed] : [found],
        JSON.stringify(args),
      );
      for (const p of [at, ...strings]) h._free(p);
    }
  });

  await t.test("the first points, their seeds and their decision", () => {
    for (const seed of [0, 0x384e0c22, 0x26b05733, 4294967295]) {
      const count = 2000;
      const at = h._malloc(9 * count);
      h._mcpi_web_points(seed, count, at, at + 4 * count, at + 8 * count);
      const want = model.points(seed, count);
      for (let i = 0; i < count; ++i) {
        const got = [
          h.HEAPU32[(at >> 2) + i],
          h.HEAPU32[(at >> 2) + count + i],
          h.HEAPU8[at + 8 * count + i] === 1,
        ];
        assert.deepEqual(got, [want[i].x, want[i].y, want[i].inside], `seed ${seed} point ${i}`);
      }
      h._free(at);
    }
    // From seed 0 the generator gives 1, 0x08088406, 0xDC6DAC1F, 0x33DC589C.
    const at = h._malloc(18);
    h._mcpi_web_points(0, 2, at, at + 8, at + 16);
    assert.deepEqual(
      [...h.HEAPU32.slice(at >> 2, (at >> 2) + 4)],
      [1, 0xdc6dac1f, 0x08088406, 0x33dc589c],
    );
    h._free(at);
  });

  await t.test("hits after n points", async () => {
    await h.mcpiLoadPrefixTable(); // as the page does before it asks for more than 18432
    const known = [
      // seed, n, hits
      [0, 1, 0],
      [0, 10, 8],
      [0, 100, 81],
      [0, 1000, 801],
      [0, 10000, 7829],
      [1, 7, 5],
      [305419896, 3, 1],
      [2796574515, 1, 1],
      [0, -5, 0],
      [0, 0, 0],
    ];
    for (const [seed, n, hits] of known)
      assert.equal(h._mcpi_web_hits(seed, n), hits, `${seed} ${n}`);
    const seed = 0x384e0c22;
    const running = model.runningHits(seed, 60000);
    for (const n of [1, 2, 3, 17, 18431, 18432, 18433, 36865, 59999, 60000]) {
      assert.equal(h._mcpi_web_hits(seed, n), running[n], `${seed} ${n}`);
    }
  });

  await t.test("the n of the running estimate, as mcpi --series gives them", () => {
    const at = h._malloc(4 * 300);
    const series = (n, k) => [...h.HEAP32.slice(at >> 2, (at >> 2) + h._mcpi_web_series(n, k, at))];
    // 100^(i/6) rounded up: 1, 2.15, 4.64, 10, 21.5, 46.4, 100.
    assert.deepEqual(series(100, 7), [1, 3, 5, 10, 22, 47, 100]);
    assert.deepEqual(series(5, 300), [1, 2, 3, 4, 5]);
    const large = series(2147483647, 300);
    assert.equal(large.length, 300);
    assert.equal(large[0], 1);
    assert.equal(large[299], 2147483647);
    for (let i = 1; i < 300; ++i) assert.ok(large[i] > large[i - 1], `value ${i}`);
    h._free(at);
  });
});

// The table: a run asks for it only when its N needs it, and waits for it there; the hits read
// off the data are those of the table compiled into mcpi-vectors, for runs from seeds and of
// lengths spread over the whole cycle (each query reads other groups and blocks of it).
test("the prefix-count table as data: asked for when N needs it, the compiled table's counts", async (t) => {
  await t.test("asked for by a run of more than 18432 points only", async () => {
    for (const [n, asked] of [
      [18432, 0],
      [18433, 1],
      [2147483647, 1],
    ]) {
      const r = await run([String(n), ""], [0, 0, 0, 0], ["--seed=305419896"]);
      assert.equal(r.status, 0);
      assert.equal(r.module.tableAsked, asked, `N = ${n}`);
      const hits = vectors([`hits 305419896 ${n}`])[0];
      assert.deepEqual(r.held.at(-1).slice(1), [n, Number(hits)], `N = ${n}`);
    }
  });
  await t.test("the hits of 400 runs, as mcpi-vectors counts them", async () => {
    const h = await createMcpi(giveTable({ mcpiHost: null, wasmBinary, noInitialRun: true }));
    await h.mcpiLoadPrefixTable();
    const runs = [
      [0, 2147483647],
      [4294967295, 2147483647],
    ];
    for (let s = 12345; runs.length < 400;) {
      s = model.seedAfter(s);
      const seed = s;
      s = model.seedAfter(s);
      runs.push([seed, 18433 + (s % (2147483647 - 18433))]);
    }
    const want = vectors(runs.map(([seed, n]) => `hits ${seed} ${n}`)).map(Number);
    assert.deepEqual(
      runs.map(([seed, n]) => h._mcpi_web_hits(seed, n)),
      want,
    );
  });
});

// The conformance driver's answers to requests, one a line.
function vectors(requests) {
  const input = `${requests.join("\n")}\n`;
  return String(execFileSync(process.execPath, [vectorsJs], { input }))
    .trimEnd()
    .split("\n");
}
