#!/usr/bin/env bash
# The console harness tells the emulator's own faults from the program's: a case whose run ends
# in the loader's assertion (status 127 and "Inconsistency detected by ld.so"), or in the command
# interpreter not finding a program (its "Can't recognize" message, whatever the status) or not
# starting it (status 1 and "ShellExecuteEx failed"), or in its client losing its server ("wine
# client error:"), is run once more, and passes when that run does; the status without the
# message, or the fault in the second run too, fails the case. So does a run that ends with
# status 1 or 6 and leaves the screen empty, the emulator giving the program no console.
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
# "-": the program does not start, and the screen stays empty.
[ "$message" = - ] || "$@" || true
[ -z "$message" ] || [ "$message" = - ] || echo "$message" >&2
exit "$status"
EOF
chmod +x "$scratch/stand-in"

readonly assertion="Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`i < nloaded' failed!"

readonly not_found="Can't recognize 'Z:\\mcpi.exe' as an internal or external command, or batch script."
readonly not_started="Application could not be started, or no application associated with the specified file.
ShellExecuteEx failed: Internal error."
readonly client_error="wine client error:4d4: sendmsg: Socket operation on non-socket"

# check_row NAME FAULTY STATUS MESSAGE WANT_EXIT WANT_LOG EMULATOR...: one row, the harness with
# the stand-in; its verdict in $scratch/NAME.verdict.
check_row() {
  local name=$1 faulty=$2 status=$3 message=$4 want_exit=$5 want_log=$6 exit_status=0
  shift 6
  bash "$console_test" "$cases" letters "$mcpi" "$events" "$scratch/stand-in" \
    "$scratch/$name.runs" "$faulty" "$status" "$message" "$@" >"$scratch/$name.log" 2>&1 ||
    exit_status=$?
  if [ "$exit_status" != "$want_exit" ] || ! grep -qF -- "$want_log" "$scratch/$name.log"; then
    {
      echo "FAIL: $name: exit status $exit_status, expected $want_exit and '$want_log'; log:"
      cat "$scratch/$name.log"
    } >"$scratch/$name.verdict"
  else
    echo "$name: passed" >"$scratch/$name.verdict"
  fi
}

# name | runs that end in the fault | their status | the fault's message | the harness's exit
# status | a line of its log. The rows run four at a time.
names=()
while IFS='|' read -r name faulty status message want_exit want_log; do
  name=$(trim "$name") faulty=$(trim "$faulty") status=$(trim "$status")
  message=$(trim "$message") want_exit=$(trim "$want_exit") want_log=$(trim "$want_log")
  case $message in
    assertion) message=$assertion ;;
    not-found) message=$not_found ;;
    not-started) message=$not_started ;;
    client-error) message=$client_error ;;
    no-console) message=- ;;
    *) message="" ;;
  esac
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n || true; done
  check_row "$name" "$faulty" "$status" "$message" "$want_exit" "$want_log" "$@" &
done <<'EOF'
assertion_once_is_run_again | 1 | 127 | assertion | 0 | loader failed its own assertion (status 127); running the case once more
assertion_twice_fails       | 2 | 127 | assertion | 1 | FAIL: letters
status_127_alone_fails      | 1 | 127 | none      | 1 | FAIL: letters
not_found_once_is_run_again | 1 | 49  | not-found | 0 | did not find a program (status 49); running the case once more
not_found_then_status_0     | 1 | 0   | not-found | 0 | did not find a program (status 0); running the case once more
not_found_twice_fails       | 2 | 49  | not-found | 1 | FAIL: letters
status_49_alone_fails       | 1 | 49  | none      | 1 | FAIL: letters
assertion_message_with_49   | 1 | 49  | assertion | 1 | FAIL: letters
not_started_once_is_run_again | 1 | 1 | not-started | 0 | could not start the program (status 1); running the case once more
not_started_twice_fails     | 2 | 1   | not-started | 1 | FAIL: letters
status_1_alone_fails        | 1 | 1   | none      | 1 | FAIL: letters
client_error_once_is_run_again | 1 | 106 | client-error | 0 | client failed to reach its server (status 106); running the case once more
client_error_twice_fails    | 2 | 106 | client-error | 1 | FAIL: letters
no_console_once_is_run_again | 1 | 6 | no-console | 0 | no usable console (status 6, an empty screen); running the case once more
no_console_twice_fails      | 2 | 1   | no-console | 1 | FAIL: letters
empty_screen_status_106_fails | 1 | 106 | no-console | 1 | FAIL: letters
EOF
wait

failed=0
for name in "${names[@]}"; do
  if grep -q '^FAIL' "$scratch/$name.verdict"; then
    cat "$scratch/$name.verdict" >&2
    failed=1
  else
    cat "$scratch/$name.verdict"
  fi
done
exit "$failed"
