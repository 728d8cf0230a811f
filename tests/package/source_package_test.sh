#!/bin/sh
# Checks the source package as a distribution takes it: makes it, checks SHA256SUMS beside it
# with sha256sum, and that it holds the source tree under mcpi-VERSION/ without build trees or
# version control; then configures the unpacked tree plainly, with the distribution's
# CXXFLAGS, and reads the compiler's command line for mcpi.cpp: the _FORTIFY_SOURCE level
# given (3) stays the only one, and warnings are not errors.
#
#   source_package_test.sh CPACK SOURCE_CPACK_CONFIG VERSION CMAKE
#
# Exit status 0: passed; anything else: failed.
set -eu

. "$(dirname "$0")/../support/harness.sh"

[ $# -eq 4 ] || fail "usage: $0 CPACK SOURCE_CPACK_CONFIG VERSION CMAKE"
cpack=$1
config=$2
version=$3
cmake=$4

scratch_folder source-package
logged "cpack of the source package" "$cpack" --config "$config" -B "$scratch/out"
tarball=mcpi-$version.tar.gz
[ -f "$scratch/out/$tarball" ] || fail "no $tarball"
[ "$(wc -l <"$scratch/out/SHA256SUMS")" -eq 1 ] || fail "SHA256SUMS is not one line"
(cd "$scratch/out" && sha256sum --check --strict SHA256SUMS) || fail "SHA256SUMS does not match"

entries=$(tar tzf "$scratch/out/$tarball")
outside=$(printf '%s\n' "$entries" | grep -v "^mcpi-$version/" || true)
[ -z "$outside" ] || fail "entries outside mcpi-$version/: $outside"
for file in CMakeLists.txt CMakePresets.json LICENSE README.md src/cli/mcpi.cpp docs/mcpi.1.in; do
  printf '%s\n' "$entries" | grep -qx "mcpi-$version/$file" || fail "the tarball lacks $file"
done
unwanted=$(printf '%s\n' "$entries" | grep -E "^mcpi-$version/(build/|(.*/)?\\.git(/|\$)|.*/node_modules/)" || true)
[ -z "$unwanted" ] || fail "the tarball holds build trees or version control: $unwanted"

tar xzf "$scratch/out/$tarball" -C "$scratch"
source=$scratch/mcpi-$version
logged configure env CXXFLAGS="-O2 -D_FORTIFY_SOURCE=3" "$cmake" -S "$source" -B "$source/build" \
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DMCPI_BUILD_TESTS=OFF -DMCPI_BUILD_BENCH=OFF
command=$(grep '"command":.*src/cli/mcpi\.cpp' "$source/build/compile_commands.json") ||
  fail "no compile command for src/cli/mcpi.cpp"
fortify=$(printf '%s\n' "$command" | grep -o -- '-[DU] *_FORTIFY_SOURCE[=0-9]*' | tr '\n' ' ')
[ "$fortify" = "-D_FORTIFY_SOURCE=3 " ] ||
  fail "mcpi.cpp is compiled with '$fortify', expected the given -D_FORTIFY_SOURCE=3 alone"
case $command in
  *-Werror*) fail "a plain configure makes warnings errors: $command" ;;
esac
echo "passed"
