#!/bin/sh
# wine_rerun.sh EMULATOR... PROGRAM [ARG...]
#
# Runs a test program under wine and, where the run fails in one of the emulator's own faults,
# runs it once more and says so on standard error: its client losing its server ("wine client
# error:") or its loader failing its own assertion (status 127 and "Inconsistency detected by
# ld.so"). A failure without that message is the program's own: it is not run again. The
# status is the last run's. Each run's output is held until it ends; a run given up is shown
# on standard error, before the notice, so that its standard output is the last run's alone.
set -u
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT

run() {
  "$@" <&3 >"$scratch/out" 2>"$scratch/err"
}

exec 3<&0
run "$@"
status=$?
fault=""
if [ "$status" -ne 0 ]; then
  if grep -qF "wine client error:" "$scratch/out" "$scratch/err"; then
    fault="its client lost its server"
  elif [ "$status" -eq 127 ] && grep -qF "Inconsistency detected by ld.so" "$scratch/out" "$scratch/err"; then
    fault="its loader failed its own assertion (status 127)"
  fi
fi
if [ -n "$fault" ]; then
  cat "$scratch/out" "$scratch/err" >&2
  echo "wine_rerun: the emulator failed, $fault; the program runs once more" >&2
  run "$@"
  status=$?
fi
cat "$scratch/out"
cat "$scratch/err" >&2
exit "$status"
