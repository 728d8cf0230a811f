#!/usr/bin/env bash
# The console harness tells the emulator's own faults from the program's: a case whose run ends
# in the loader's assertion (status 127 and "Inconsistency detected by ld.so") or in the command
# interpreter not finding the program (status 49 and "Can't recognize") is run once more, and
# passes when that run does; the status without the message, or the fault in the second run
# too, fails the case.
#
#   win32_console_retry_test.sh CONSOLE_TEST CASES MCPI_EXE EVENTS_EXE EMULATOR...
#
# A stand-in emulator runs the real one; in its first FAULTY runs it then ends as the fault does:
# its message on standard error and its status.
set -euo pipefail
. "$(dirname "$0")/../support/harness.sh"

[ $# -ge 5 ] || fail "usage: $0 CONSOLE_TEST CASES MCPI_EXE EVENTS_EXE EMULATOR..."
console_test=$1
cases=$2
mcpi=$3
events=$4
shift 4

scratch_folder retry

# stand-in RUNS_FILE FAULTY STATUS MESSAGE EMULATOR... PROGRAM...
cat >"$scratch/stand-in" <<'EOF'
#!/usr/bin/env bash
runs_file=$1 faulty=$2 status=$3 message=$4
shift 4
runs=$(($(cat "$runs_file" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$runs_file"
[ "$runs" -le "$faulty" ] || exec "$@"
"$@" || true
[ -z "$message" ] || echo "$message" >&2
exit "$status"
EOF
chmod +x "$scratch/stand-in"

readonly assertion="Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`i < nloaded' failed!"

readonly not_found="Can't recognize 'Z:\\mcpi.exe' as an internal or external command, or batch script."

failed=0
# name | runs that end in the fault | their status | the fault's message | the harness's exit
# status | a line of its log
while IFS='|' read -r name faulty status message want_exit want_log; do
  name=$(trim "$name") faulty=$(trim "$faulty") status=$(trim "$status")
  message=$(trim "$message") want_exit=$(trim "$want_exit") want_log=$(trim "$want_log")
  case $message in
    assertion) message=$assertion ;;
    not-found) message=$not_found ;;
    *) message="" ;;
  esac
  rm -f "$scratch/runs"
  exit_status=0
  bash "$console_test" "$cases" letters "$mcpi" "$events" \
    "$scratch/stand-in" "$scratch/runs" "$faulty" "$status" "$message" "$@" >"$scratch/log" 2>&1 ||
    exit_status=$?
  if [ "$exit_status" != "$want_exit" ] || ! grep -qF -- "$want_log" "$scratch/log"; then
    echo "FAIL: $name: exit status $exit_status, expected $want_exit and '$want_log'; log:" >&2
    cat "$scratch/log" >&2
    failed=1
  else
    echo "$name: passed"
  fi
done <<'EOF'
assertion_once_is_run_again | 1 | 127 | assertion | 0 | loader failed its own assertion (status 127); running the case once more
assertion_twice_fails       | 2 | 127 | assertion | 1 | FAIL: letters
status_127_alone_fails      | 1 | 127 | none      | 1 | FAIL: letters
not_found_once_is_run_again | 1 | 49  | not-found | 0 | did not find the program (status 49); running the case once more
not_found_twice_fails       | 2 | 49  | not-found | 1 | FAIL: letters
status_49_alone_fails       | 1 | 49  | none      | 1 | FAIL: letters
assertion_message_with_49   | 1 | 49  | assertion | 1 | FAIL: letters
EOF
exit "$failed"
