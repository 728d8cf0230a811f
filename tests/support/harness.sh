# shellcheck shell=sh
# Sourced by the test scripts, under sh or bash:
#
#   fail MESSAGE...     writes "FAIL: MESSAGE" to standard error and exits with status 1
#   trim TEXT           writes TEXT without its leading and trailing white space
#   scratch_folder NAME makes the folder $scratch (mcpi-NAME.XXXXXX in TMPDIR), removed when
#                       the script exits, also on SIGINT and SIGTERM; a script that defines
#                       before_scratch_removed has it run first
#   logged WHAT COMMAND...
#                       runs COMMAND with its output in a log in $scratch; when it fails,
#                       shows the log on standard error and fails with "WHAT failed"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

trim() {
  set -- "${1#"${1%%[![:space:]]*}"}"
  printf '%s' "${1%"${1##*[![:space:]]}"}"
}

scratch_folder() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/mcpi-$1.XXXXXX")
  trap harness_remove_scratch EXIT
  trap 'exit 1' INT TERM
}

harness_remove_scratch() {
  if command -v before_scratch_removed >/dev/null 2>&1; then
    before_scratch_removed
  fi
  rm -rf "$scratch"
}

logged() {
  logged_what=$1
  shift
  "$@" >"$scratch/logged.log" 2>&1 || { cat "$scratch/logged.log" >&2; fail "$logged_what failed"; }
}
