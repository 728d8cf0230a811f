#!/usr/bin/env bash
# wine_rerun.sh runs a program once more only for the emulator's named faults, and only once:
# a stand-in emulator fails its first FAULTY runs with a STATUS and a MESSAGE, then runs the
# program. Each row: FAULTY | STATUS | MESSAGE | the wrapper's status | the runs made.
set -euo pipefail
. "$(dirname "$0")/harness.sh"

wrapper="$(dirname "$0")/wine_rerun.sh"
scratch_folder wine-rerun

cat >"$scratch/stand-in" <<'STANDIN'
#!/bin/sh
runs_file=$1 faulty=$2 status=$3 message=$4
shift 4
runs=$(($(cat "$runs_file" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$runs_file"
if [ "$runs" -le "$faulty" ]; then
  [ -z "$message" ] || echo "$message" >&2
  exit "$status"
fi
exec "$@"
STANDIN
chmod +x "$scratch/stand-in"

client="wine client error:0: recvmsg: Connection reset by peer"
assertion="Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`i < nloaded' failed!"
failures=0
while IFS='|' read -r name faulty status message want_status want_runs; do
  name=$(trim "$name") faulty=$(trim "$faulty") status=$(trim "$status")
  message=$(trim "$message") want_status=$(trim "$want_status") want_runs=$(trim "$want_runs")
  case $message in client) message=$client ;; assertion) message=$assertion ;; none) message="" ;; esac
  rm -f "$scratch/runs"
  got_status=0
  out=$("$wrapper" "$scratch/stand-in" "$scratch/runs" "$faulty" "$status" "$message" \
    printf 'list\n' 2>"$scratch/err") || got_status=$?
  got_runs=$(cat "$scratch/runs")
  if [ "$got_status" != "$want_status" ] || [ "$got_runs" != "$want_runs" ] ||
     { [ "$got_status" = 0 ] && [ "$out" != list ]; }; then
    echo "FAIL $name: status $got_status (want $want_status), runs $got_runs (want $want_runs), output '$out'"
    cat "$scratch/err"
    failures=$((failures + 1))
  fi
done <<'ROWS'
passes                | 0 | 0   | none      | 0   | 1
client_error_once     | 1 | 1   | client    | 0   | 2
client_error_twice    | 2 | 1   | client    | 1   | 2
assertion_once        | 1 | 127 | assertion | 0   | 2
assertion_without_127 | 1 | 1   | assertion | 1   | 1
failure_of_its_own    | 1 | 1   | none      | 1   | 1
status_127_alone      | 1 | 127 | none      | 127 | 1
ROWS
[ "$failures" -eq 0 ] || fail "$failures row(s) failed"
echo "all rows passed"
