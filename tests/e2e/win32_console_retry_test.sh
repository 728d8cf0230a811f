#!/usr/bin/env bash
# The console harness tells the emulator's own loader fault from the program's: a case whose run
# ends in the loader's assertion (status 127 and "Inconsistency detected by ld.so") is run once
# more, and passes when that run does; status 127 without the message, or the assertion in the
# second run too, fails the case.
#
#   win32_console_retry_test.sh CONSOLE_TEST CASES MCPI_EXE EVENTS_EXE EMULATOR...
#
# A stand-in emulator runs the real one; in its first FAULTY runs it then ends as the loader does
# when its assertion fails at process exit: the message on standard error and status 127.
set -euo pipefail
. "$(dirname "$0")/../support/harness.sh"

[ $# -ge 5 ] || fail "usage: $0 CONSOLE_TEST CASES MCPI_EXE EVENTS_EXE EMULATOR..."
console_test=$1
cases=$2
mcpi=$3
events=$4
shift 4

scratch_folder retry

# stand-in RUNS_FILE FAULTY MESSAGE EMULATOR... PROGRAM...
cat >"$scratch/stand-in" <<'EOF'
#!/usr/bin/env bash
runs_file=$1 faulty=$2 message=$3
shift 3
runs=$(($(cat "$runs_file" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$runs_file"
[ "$runs" -le "$faulty" ] || exec "$@"
"$@" || true
[ -z "$message" ] || echo "$message" >&2
exit 127
EOF
chmod +x "$scratch/stand-in"

readonly assertion="Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`i < nloaded' failed!"

failed=0
# name | runs that end in the fault | its message | the harness's exit status | a line of its log
while IFS='|' read -r name faulty message want_exit want_log; do
  name=$(trim "$name") faulty=$(trim "$faulty") message=$(trim "$message")
  want_exit=$(trim "$want_exit") want_log=$(trim "$want_log")
  [ "$message" = assertion ] && message=$assertion || message=""
  rm -f "$scratch/runs"
  exit_status=0
  bash "$console_test" "$cases" letters "$mcpi" "$events" \
    "$scratch/stand-in" "$scratch/runs" "$faulty" "$message" "$@" >"$scratch/log" 2>&1 ||
    exit_status=$?
  if [ "$exit_status" != "$want_exit" ] || ! grep -qF -- "$want_log" "$scratch/log"; then
    echo "FAIL: $name: exit status $exit_status, expected $want_exit and '$want_log'; log:" >&2
    cat "$scratch/log" >&2
    failed=1
  else
    echo "$name: passed"
  fi
done <<'EOF'
assertion_once_is_run_again | 1 | assertion | 0 | running the case once more
assertion_twice_fails       | 2 | assertion | 1 | FAIL: letters
status_127_alone_fails      | 1 | none      | 1 | FAIL: letters
EOF
exit "$failed"
