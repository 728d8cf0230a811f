#!/usr/bin/env bash
# Reproducible packages: makes the Debian package, the Windows ZIP and the web ZIP of the
# checked-out commit twice and compares them byte for byte. The first of each comes from the
# repository's own build tree (build/release, build/cross-windows, build/web: reused as they
# are, configured and built where missing); the second from a clone of the commit in another
# folder, built later, without tests and benchmarks, and with everything varied that
# reprotest varies:
#
#   variation    first build              second build
#   umask        022                      002
#   TZ           UTC                      Pacific/Auckland (a day ahead, daylight saving)
#   locale       C                        ru_RU.UTF-8 (compiled into the scratch folder)
#   build path   the repository           a scratch folder, deeper
#   build time   now                      later, and cpack under faketime a year and a day on
#   user         the caller               nobody, when the caller is root
#   file order   the file system's        disorderfs shuffling every folder's entries, where
#                                         FUSE is at hand
#
# faketime and disorderfs are installed where missing; a variation that the machine still
# cannot make (no FUSE, no localedef, not root) is named and left out. Where two packages
# differ, diffoscope shows how.
#
#   .ci/reproducible.sh [deb] [windows] [web]     (default: all three)
#
# Tracked files must be as committed, since the clone holds the commit. The three second
# builds run side by side. Exit status 0: every package is the same twice; 1: one differs, or a
# build failed.
set -euo pipefail
cd "$(dirname "$0")/.."

# The preset of a package.
preset_of() {
  case $1 in
    deb) echo release ;;
    windows) echo cross-windows ;;
    web) echo web ;;
    *) echo "reproducible: unknown package '$1' (deb, windows or web)" >&2; return 1 ;;
  esac
}

# build SOURCE KIND OUT [CONFIGURE ARGUMENTS...]: builds SOURCE/build/<preset> (configured
# with the arguments where it is not configured yet) and makes KIND's package in OUT, with
# cpack under $MCPI_CPACK_WRAPPER where that is set. Without tests and benchmarks, the build
# makes what the package holds and the table's generator.
build() {
  local source=$1 kind=$2 out=$3 preset
  shift 3
  preset=$(preset_of "$kind")
  cd "$source"
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" >/dev/null
  # shellcheck disable=SC2086 # the wrapper is a command and its words
  ${MCPI_CPACK_WRAPPER:-} cpack --config "build/$preset/CPackConfig.cmake" -B "$out" >/dev/null
}

# Run as "reproducible.sh --build ...": one build, in the environment the caller set up.
if [ "${1:-}" = --build ]; then
  shift
  build "$@"
  exit
fi

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(deb windows web)
for kind in "${kinds[@]}"; do
  preset_of "$kind" >/dev/null
done

if ! git diff --quiet HEAD --; then
  echo "reproducible: tracked files differ from the commit; commit them first" >&2
  exit 1
fi
scripts/require-debian-packages diffoscope faketime disorderfs

scratch=$(mktemp -d "${TMPDIR:-/tmp}/mcpi-reproducible.XXXXXX")
mounted=
# shellcheck disable=SC2317 # run by the EXIT trap
cleanup() {
  [ -z "$mounted" ] || fusermount -u "$mounted" 2>/dev/null || umount "$mounted" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
chmod 755 "$scratch"
# A copy of this script that the second build's user can run.
script=$scratch/reproducible.sh
cp .ci/reproducible.sh "$script"
chmod 755 "$script"
source=$scratch/second/varied/path/source
mkdir -p "$(dirname "$source")" "$scratch/first" "$scratch/packages"
git clone --quiet --shared --no-checkout . "$source"
git -C "$source" checkout --quiet --detach "$(git rev-parse HEAD)"

# Both builds take the commit's time, as cpack would ask git for it.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH

# The second build's variations that this machine can make.
left_out=()
second_env=(TZ=Pacific/Auckland)
mkdir -p "$scratch/locales"
# localedef ends with 1 after mere warnings; the compiled locale is what counts.
localedef -i ru_RU -f UTF-8 "$scratch/locales/ru_RU.UTF-8" >/dev/null 2>&1 || true
if [ -f "$scratch/locales/ru_RU.UTF-8/LC_CTYPE" ]; then
  second_env+=(LOCPATH="$scratch/locales" LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LANGUAGE=ru)
else
  left_out+=("locale (no localedef)")
fi
if command -v faketime >/dev/null 2>&1; then
  second_env+=(MCPI_CPACK_WRAPPER="faketime -f +374d")
else
  left_out+=("cpack's clock (no faketime)")
fi
as_user=()
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null 2>&1; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  mkdir -p "$scratch/home"
  second_env+=(HOME="$scratch/home" USER=nobody LOGNAME=nobody)
  chown -R nobody:nogroup "$scratch/second" "$scratch/packages" "$scratch/home"
else
  left_out+=("user (not root)")
fi
built=$source
if command -v disorderfs >/dev/null 2>&1 && [ -c /dev/fuse ]; then
  shuffled=$scratch/second/varied/shuffled
  mkdir -p "$shuffled"
  if disorderfs --quiet --shuffle-dirents=yes --multi-user=yes -o allow_other "$source" "$shuffled" \
    2>/dev/null; then
    mounted=$shuffled
    built=$shuffled
  else
    left_out+=("file order (disorderfs could not mount)")
  fi
else
  left_out+=("file order (no disorderfs or FUSE)")
fi
[ ${#left_out[@]} -eq 0 ] || echo "reproducible: left out: ${left_out[*]}"

pids=()
for kind in "${kinds[@]}"; do
  {
    (umask 022 && env TZ=UTC LC_ALL=C "$script" --build "$PWD" "$kind" "$scratch/first/$kind") \
      >"$scratch/first/$kind.log" 2>&1 ||
      { cat "$scratch/first/$kind.log" >&2; echo "reproducible: $kind in $PWD failed" >&2; exit 1; }
    (umask 002 && "${as_user[@]}" env "${second_env[@]}" "$script" --build "$built" "$kind" \
      "$scratch/packages/$kind" -DMCPI_BUILD_TESTS=OFF -DMCPI_BUILD_BENCH=OFF) \
      >"$scratch/packages/$kind.log" 2>&1 ||
      { cat "$scratch/packages/$kind.log" >&2; echo "reproducible: $kind in $built failed" >&2; exit 1; }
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
  second=$(find "$scratch/packages/$kind" -maxdepth 1 \( -name '*.deb' -o -name '*.zip' \))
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
