#!/usr/bin/env bash
# Reproducible packages: makes the Debian package, the Windows ZIP and the web ZIP of the
# checked-out commit twice and compares them byte for byte. The first of each comes from the
# repository's own build tree (build/release, build/cross-windows, build/web: reused as they
# are, configured and built where missing); the second from a clone of the commit in another
# folder, built later, without tests and benchmarks. Where two packages differ, diffoscope
# shows how.
#
#   .ci/reproducible.sh [deb] [windows] [web]     (default: all three)
#
# Tracked files must be as committed, since the clone holds the commit. The three second
# builds run side by side. Exit status 0: every package is the same twice; 1: one differs, or a
# build failed.
set -euo pipefail
cd "$(dirname "$0")/.."

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(deb windows web)

if ! git diff --quiet HEAD --; then
  echo "reproducible: tracked files differ from the commit; commit them first" >&2
  exit 1
fi
scripts/require-debian-packages diffoscope

scratch=$(mktemp -d "${TMPDIR:-/tmp}/mcpi-reproducible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
git clone --quiet --shared --no-checkout . "$scratch/source"
git -C "$scratch/source" checkout --quiet --detach "$(git rev-parse HEAD)"

# The preset of a package.
preset_of() {
  case $1 in
    deb) echo release ;;
    windows) echo cross-windows ;;
    web) echo web ;;
    *) echo "reproducible: unknown package '$1' (deb, windows or web)" >&2; return 1 ;;
  esac
}

# package SOURCE KIND OUT [CONFIGURE ARGUMENTS...]: builds SOURCE/build/<preset> (configured
# with the arguments where it is not configured yet) and makes KIND's package in OUT. Without
# tests and benchmarks, the build makes what the package holds and the table's generator.
package() {
  local source=$1 kind=$2 out=$3 preset
  shift 3
  preset=$(preset_of "$kind")
  (
    cd "$source"
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" "$@" >/dev/null
    cmake --build --preset "$preset" >/dev/null
    cpack --config "build/$preset/CPackConfig.cmake" -B "$out" >/dev/null
  ) >"$out.log" 2>&1 || { cat "$out.log" >&2; echo "reproducible: $kind in $source failed" >&2; return 1; }
}

pids=()
for kind in "${kinds[@]}"; do
  preset_of "$kind" >/dev/null
  mkdir -p "$scratch/first" "$scratch/second"
  {
    package "$PWD" "$kind" "$scratch/first/$kind" &&
      package "$scratch/source" "$kind" "$scratch/second/$kind" \
        -DMCPI_BUILD_TESTS=OFF -DMCPI_BUILD_BENCH=OFF
  } &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
[ "$failed" -eq 0 ] || exit 1

for kind in "${kinds[@]}"; do
  first=$(find "$scratch/first/$kind" -maxdepth 1 \( -name '*.deb' -o -name '*.zip' \))
  second=$(find "$scratch/second/$kind" -maxdepth 1 \( -name '*.deb' -o -name '*.zip' \))
  if [ -z "$first" ] || [ "$(basename "$first")" != "$(basename "$second")" ]; then
    echo "reproducible: $kind: the packages are '$first' and '$second'" >&2
    failed=1
  elif cmp -s "$first" "$second"; then
    echo "reproducible: $kind: $(basename "$first") is the same twice ($(sha256sum <"$first" | cut -c1-16))"
  else
    echo "reproducible: $kind: $(basename "$first") differs between the two builds:" >&2
    diffoscope --text - "$first" "$second" >&2 || true
    failed=1
  fi
done
exit "$failed"
