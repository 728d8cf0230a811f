#!/usr/bin/env bash
# The format and lint gates, each over every file of its language in the tree (tracked or new,
# not ignored):
#   (a) C++: clang-format (.clang-format) would change nothing;
#   (b) JavaScript of web/, tests/web/ and bench/: Prettier (.prettierrc.json) would change
#       nothing, and ESLint (tests/web/eslint.config.mjs) finds nothing; both are the versions of
#       tests/web/package-lock.json, installed with npm ci into build/lint;
#   (c) shell: shellcheck (.shellcheckrc) finds nothing in scripts/, .ci/ and the test scripts.
# Every gate runs; the script fails if any of them found something. To mend what (a) and the
# formatter of (b) find: clang-format -i FILE, build/lint/node_modules/.bin/prettier --write FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=()
gate() { printf '\n== %s\n' "$1"; }

# tracked PATHSPEC...: the files of the tree that PATHSPEC matches, one a line.
tracked() { git ls-files --cached --others --exclude-standard -- "$@"; }

gate "clang-format"
mapfile -t cxx < <(tracked '*.cpp' '*.hpp')
clang-format --dry-run -Werror "${cxx[@]}" || failed+=(clang-format)

gate "prettier, eslint"
modules=build/lint
mkdir -p "$modules"
for file in package.json package-lock.json eslint.config.mjs; do
  cmp -s "tests/web/$file" "$modules/$file" || cp "tests/web/$file" "$modules/$file"
done
if [ ! -f "$modules/node_modules/.package-lock.json" ] ||
  [ "$modules/package-lock.json" -nt "$modules/node_modules/.package-lock.json" ]; then
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
fi
mapfile -t js < <(tracked 'web/*.js' 'web/*.mjs' 'tests/web/*.mjs' 'bench/*.mjs')
"$modules/node_modules/.bin/prettier" --check "${js[@]}" || failed+=(prettier)
"$modules/node_modules/.bin/eslint" --config "$modules/eslint.config.mjs" "${js[@]}" ||
  failed+=(eslint)

gate "shellcheck"
mapfile -t shell < <(tracked 'scripts/*' '.ci/*' 'tests/*.sh')
if shellcheck "${shell[@]}"; then echo "no findings"; else failed+=(shellcheck); fi

if [ ${#failed[@]} -ne 0 ]; then
  printf '\nfailed: %s\n' "${failed[*]}"
  exit 1
fi
printf '\nall gates pass\n'
