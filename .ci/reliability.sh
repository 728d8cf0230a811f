#!/usr/bin/env bash
# Reliability checks, run after the main tests (build/release must exist):
#   (a) every libFuzzer target for a bounded time on a copy of its seed corpus;
#   (b) the release mcpi under valgrind with piped input, for a short and the largest N;
#   (c) clang-tidy (.clang-tidy) and cppcheck over src/ and tools/ (the page's helpers in web/
#       are the web workflow's).
# Every stage runs; the script fails if any of them found something.
# MCPI_FUZZ_SECONDS sets the time per fuzz target (default 60), MCPI_RELEASE_DIR the release
# build (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${MCPI_FUZZ_SECONDS:-60}
release=${MCPI_RELEASE_DIR:-build/release}
fuzz_targets=(int_input real_arith decimal_text estimator sampler)
failed=()

stage() { printf '\n== %s\n' "$*"; }

# (a) Fuzzing. The targets run side by side, each on a temporary copy of its corpus so that
# the repository is not modified; inputs that fail are kept under build/fuzz/findings/.
stage "fuzz: ${fuzz_seconds}s per target"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${fuzz_targets[@]/#/fuzz_}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A pids
for t in "${fuzz_targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  cp fuzz/corpus/"$t"/* "$work/$t/corpus/"
  build/fuzz/fuzz/fuzz_"$t" -max_total_time="$fuzz_seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/$t/artifacts/" "$work/$t/corpus" >"$work/$t/log" 2>&1 &
  pids[$t]=$!
done
for t in "${fuzz_targets[@]}"; do
  status=0
  wait "${pids[$t]}" || status=$?
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$work/$t/log")
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/$t/artifacts")" ]; then
    mkdir -p build/fuzz/findings/"$t"
    cp "$work/$t/artifacts/"* build/fuzz/findings/"$t"/ 2>/dev/null || true
    echo "fuzz_$t: FINDING (status $status) after ${runs:-?} executions; inputs in build/fuzz/findings/$t"
    tail -n 40 "$work/$t/log"
    failed+=("fuzz_$t")
  else
    echo "fuzz_$t: ${runs:-?} executions in ${fuzz_seconds}s, no finding"
  fi
done

# (b) Valgrind: a run that counts directly and one that reads the table at both ends.
stage "valgrind"
for reply in 1000 2147483647; do
  if printf '%s\r\n\r\n' "$reply" |
    valgrind --error-exitcode=1 --leak-check=full -q "$release"/bin/mcpi >"$work/valgrind.out"; then
    echo "mcpi, N = $reply: clean ($(tail -c 20 "$work/valgrind.out" | tr -d '\r\n'))"
  else
    echo "mcpi, N = $reply: valgrind reported errors"
    failed+=("valgrind N=$reply")
  fi
done

# (c) Static analysis. clang-tidy reads the compile commands of the release build.
stage "clang-tidy"
if [ ! -f "$release"/compile_commands.json ]; then
  cmake -S . -B "$release" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DMCPI_WARNINGS_AS_ERRORS=ON >/dev/null
fi
# The Win32 layer is compiled and tested by the cross-windows workflow, the browser layer and
# the web program by the web workflow; this build has no Windows or emscripten headers for them.
# The prefix table (src/estimator/prefix_table.cpp) is 1.9 MB of numbers written by
# tools/mcpi_prefix_table.cpp, which is checked here; the exhaustive sweep compares the two, and
# clang-tidy would spend most of this stage walking its literals.
web_only=(src/platform/browser/ web/mcpi_web.cpp)
sources=$(find src tools -name '*.cpp' ! -path 'src/platform/win32/*' ! -path 'src/platform/browser/*' \
  ! -name prefix_table.cpp | sort)
# With pipefail the pipeline fails exactly when a clang-tidy run does; the filter only drops
# the per-file count of warnings in system headers.
if echo "$sources" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$release" --quiet 2>&1 |
  { grep -v 'warnings generated' || true; }; then
  echo "clang-tidy: no findings"
else
  failed+=("clang-tidy")
fi

stage "cppcheck"
# The web-only files hold JavaScript inside EM_JS, which cppcheck cannot parse.
if cppcheck --enable=warning,performance,portability --error-exitcode=1 --inline-suppr \
  --std=c++20 -q "${web_only[@]/#/-i}" -I src src tools; then
  echo "cppcheck: no findings"
else
  failed+=("cppcheck")
fi

echo
if [ ${#failed[@]} -ne 0 ]; then
  echo "reliability: FAILED: ${failed[*]}"
  exit 1
fi
echo "reliability: all checks passed"
