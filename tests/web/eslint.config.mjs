// The lint rules for the page's JavaScript and its tests: ESLint's recommended rules, with the
// globals of the place each file runs in. Run from the top of the source tree:
//
//   npx eslint --config tests/web/eslint.config.mjs web tests/web bench
//
// (.ci/lint.sh does so with the modules of package-lock.json).
import js from "@eslint/js";
import globals from "globals";

export default [
  js.configs.recommended,
  {
    // The page's scripts: classic scripts of one page, which share the page's global scope. Each
    // names in a `global` comment what it takes from the scripts before it and in an `exported`
    // comment what it gives to those after it.
    files: ["web/**/*.js"],
    ignores: ["web/sw.js", "web/search_worker.js"],
    languageOptions: { sourceType: "script", globals: globals.browser },
  },
  {
    // The offline worker: a classic script in a service worker's global scope.
    files: ["web/sw.js"],
    languageOptions: { sourceType: "script", globals: globals.serviceworker },
  },
  {
    // The search's worker: a classic script in a dedicated worker's global scope, after mcpi.js.
    files: ["web/search_worker.js"],
    languageOptions: { sourceType: "script", globals: globals.worker },
  },
  {
    // The page's build step, the tests and the benchmark: ES modules run by node. Functions they
    // hand to a browser to run there see the browser's globals.
    files: ["**/*.mjs"],
    languageOptions: {
      sourceType: "module",
      globals: { ...globals.node, ...globals.browser },
    },
  },
];
