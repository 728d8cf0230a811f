#!/bin/sh
# Checks the page's ZIP package: builds it, unpacks it, and checks that it holds the page folder,
# the page and everything it loads, and nothing else, in at most 1.5 MB.
#
#   zip_test.sh CPACK CPACK_CONFIG VERSION
#
# Exit status 0: passed; anything else: failed.
set -eu

. "$(dirname "$0")/../support/harness.sh"
. "$(dirname "$0")/../package/result_check.sh"

[ $# -eq 3 ] || fail "usage: $0 CPACK CPACK_CONFIG VERSION"
cpack=$1
config=$2
version=$3

scratch_folder web-zip
unpack_zip_package "$cpack" "$config" "mcpi-$version-web"

files=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
expected="LICENSE console.js figures.js icon.svg index.html language.js manifest.webmanifest mcpi-table.gz mcpi-table.js mcpi-wasm.js mcpi.js mcpi.wasm page.js search-worker.js search.js style.css sw.js "
[ "$files" = "$expected" ] || fail "the folder holds '$files', expected '$expected'"

bytes=$(cat "$root"/* | wc -c)
[ "$bytes" -le 1500000 ] || fail "the page weighs $bytes bytes, more than 1.5 MB"
echo "passed: $bytes bytes"
