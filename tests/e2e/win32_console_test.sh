#!/usr/bin/env bash
# Runs one case of win32_console_cases.txt: mcpi.exe under the emulator in a console of its own,
# a tmux pseudo-terminal, with keys typed as a person types them; then compares the screen, line
# by line, and the exit status with the case's.
#
#   win32_console_test.sh CASES NAME MCPI_EXE EVENTS_EXE EMULATOR...
#
# EVENTS_EXE is win32_run_with_events.exe, which delivers Ctrl-C and Ctrl-Break the way Windows
# does. The terminal runs with `stty -isig`, so that a typed ^C reaches the console, which ends
# the pending read with it, as a Windows console does; the event itself comes from EVENTS_EXE.
#
# A run that ends in one of the emulator's own faults (its loader's assertion, status 127 with
# "Inconsistency detected by ld.so"; its command interpreter not finding the program or chcp,
# "Can't recognize ... as an internal or external command", or not starting the program, status
# 1 with "ShellExecuteEx failed"; its client losing its server, "wine client error:"; a console
# the program cannot write to, status 1 or 6 and an empty screen) is run once more, and the log
# names the fault; any other difference fails.
#
# Exit status 0: passed; 1: failed.
set -euo pipefail

. "$(dirname "$0")/../support/harness.sh"

[ $# -ge 5 ] || fail "usage: $0 CASES NAME MCPI_EXE EVENTS_EXE EMULATOR..."
cases=$1
name=$2
mcpi=$3
events=$4
shift 4
emulator=("$@")

command -v tmux >/dev/null || fail "tmux is missing (Debian package tmux)"

# Every wait is bounded by this many tenths of a second.
readonly wait_limit=300
# The text of the prompt, as the console shows it, and what a case's screen writes for it.
readonly prompt="Введите количество точек N="

row=$(awk -F'|' -v name="$name" '!/^#/ {
  field = $1; gsub(/^[ \t]+|[ \t]+$/, "", field); if (field == name) { print; exit } }' "$cases")
[ -n "$row" ] || fail "no case $name in $cases"
IFS='|' read -r _ start keys screen status <<<"$row"
start=$(trim "$start")
keys=$(trim "$keys")
screen=$(trim "$screen")
status=$(trim "$status")

scratch_folder console
# The tmux server's socket lives in the scratch folder, and goes with it.
export TMUX_TMPDIR=$scratch
socket="mcpi-console-$$"
before_scratch_removed() {
  tmux -L "$socket" kill-server 2>/dev/null || true
}

# The emulator shows the build machine's root as drive Z:.
windows_path() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

trigger=$scratch/event
case $start in
  mcpi) program=("$(windows_path "$mcpi")") ;;
  chcp:*) program=(cmd /c "chcp ${start#chcp:} >nul & $(windows_path "$mcpi")") ;;
  cmd:*)
    command_line=${start#cmd:}
    command_line=${command_line//<mcpi>/$(windows_path "$mcpi")}
    program=(cmd /c "${command_line//<scratch>/$(windows_path "$scratch")}")
    ;;
  events) program=("$(windows_path "$events")" "$(windows_path "$trigger")" "$(windows_path "$mcpi")") ;;
  events-ignoring-ctrl-c)
    program=("$(windows_path "$events")" "$(windows_path "$trigger")" --ignore-ctrl-c
      "$(windows_path "$mcpi")")
    ;;
  events-input-pipe)
    program=("$(windows_path "$events")" "$(windows_path "$trigger")" --input-pipe
      "$(windows_path "$mcpi")")
    ;;
  *) fail "$name: unknown start '$start'" ;;
esac

# The pane keeps its screen after the program ends, with the status; a screen cleared by the
# console goes into the history, which the capture includes.
printf 'set -g remain-on-exit on\nset -g history-limit 1000\n' >"$scratch/tmux.conf"

screen_now() {
  tmux -L "$socket" capture-pane -p -J -S - -t console
}

# The program has ended: the pane's shell has written its status, and every process holding the
# terminal has closed it, so the screen is complete. The pane's shell collects the status, not
# tmux, whose server can leave an emulator process unreaped and so never learn its status.
program_ended() {
  [ -e "$scratch/status" ] &&
    [ "$(tmux -L "$socket" display-message -p -t console '#{pane_dead}')" = 1 ]
}

# Waits until the screen holds the text; fails when the program ends without showing it.
wait_for_text() {
  local text=$1 tenths=0
  until screen_now | grep -qF -- "$text"; do
    tenths=$((tenths + 1))
    [ "$tenths" -le "$wait_limit" ] || return 1
    if program_ended; then
      screen_now | grep -qF -- "$text"
      return
    fi
    sleep 0.1
  done
}

# Waits until the cursor is on the screen's line LINE (from 0) or below it: the console echoes
# Enter as it ends the read, so this is the moment after the program has read a line.
wait_for_cursor_line() {
  local line=$1 tenths=0
  until [ "$(tmux -L "$socket" display-message -p -t console '#{cursor_y}')" -ge "$line" ]; do
    tenths=$((tenths + 1))
    [ "$tenths" -le "$wait_limit" ] && ! program_ended || return 1
    sleep 0.02
  done
}

# Waits until the console has taken the terminal over: the emulator shows the prompt before
# it turns the terminal's own line editing and echo off, and keys typed before that are echoed
# by the terminal as well as by the console (the doubled echo "N=10001000"), or held in the
# terminal's line.
wait_for_console_mode() {
  local tty tenths=0
  tty=$(tmux -L "$socket" display-message -p -t console '#{pane_tty}')
  until stty -F "$tty" -a 2>/dev/null | tr ' ' '\n' | grep -qxF -- -echo; do
    tenths=$((tenths + 1))
    [ "$tenths" -le "$wait_limit" ] && ! program_ended || return 1
    sleep 0.02
  done
}

wait_for_end() {
  local tenths=0
  until program_ended; do
    tenths=$((tenths + 1))
    [ "$tenths" -le "$wait_limit" ] || return 1
    sleep 0.1
  done
}

# Asks EVENTS_EXE for an event and waits until the target's handlers have run.
send_event() {
  local code
  case $1 in
    ctrl-c) code=0 ;;
    ctrl-break) code=1 ;;
    *) fail "$name: unknown event '$1'" ;;
  esac
  printf '%s' "$code" >"$trigger.new"
  mv "$trigger.new" "$trigger"
  local tenths=0
  while [ -e "$trigger" ]; do
    # A program that the event ended may end before the helper has seen its handlers return.
    ! program_ended || return 0
    tenths=$((tenths + 1))
    [ "$tenths" -le "$wait_limit" ] || return 1
    sleep 0.1
  done
}

# One run: the screen's text, without the pane's closing line and the blank lines after the
# program's, in $scratch/screen; the status in $scratch/status; and every byte the terminal
# received, escape sequences included, in $scratch/terminal.
run_once() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -f "$trigger" "$scratch/piping" "$scratch/terminal" "$scratch/status"
  # The program starts once the pane's output is copied to $scratch/terminal.
  local command
  command="i=0; until [ -e $(printf '%q' "$scratch/piping") ] || [ \$i -ge $wait_limit ]; do"
  command+=" sleep 0.1; i=\$((i + 1)); done; stty -isig;"
  command+=" env LC_ALL=C.UTF-8 $(printf '%q ' "${emulator[@]}" "${program[@]}");"
  command+=" echo \$? >$(printf '%q' "$scratch/status.new");"
  command+=" mv $(printf '%q %q' "$scratch/status.new" "$scratch/status")"
  env -u TMUX -u DISPLAY -u WAYLAND_DISPLAY \
    tmux -u -L "$socket" -f "$scratch/tmux.conf" new-session -d -s console -x 100 -y 25 "$command"
  tmux -L "$socket" pipe-pane -t console -o "cat >$(printf '%q' "$scratch/terminal")"
  touch "$scratch/piping"
  local key
  # A program whose input is a pipe never reads the console, which therefore keeps the
  # terminal's own mode; no key is typed into it.
  if wait_for_text "N=" && { [ "$start" = events-input-pipe ] || wait_for_console_mode; }; then
    for key in $keys; do
      case $key in
        type:*) tmux -L "$socket" send-keys -t console -l "${key#type:}" ;;
        until:*) wait_for_text "${key#until:}" || break ;;
        until-line:*) wait_for_cursor_line "${key#until-line:}" || break ;;
        event:*) send_event "${key#event:}" || { echo "$name: no answer to the event" >&2; break; } ;;
        *) tmux -L "$socket" send-keys -t console "$key" ;;
      esac
    done
  fi
  wait_for_end || echo "still running" >"$scratch/status"
  screen_now | sed -e '/^Pane is dead (/d' -e 's/ *$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$scratch/screen"
}

# The emulator's own faults, each known by its status and its message on the screen; a run that
# ends in one is run once more, and the log names the fault. A fault of the program shows no
# such message, and one that comes again in the second run fails the case.
emulator_fault() {
  local status
  status=$(cat "$scratch/status")
  if [ "$status" = 127 ] && grep -qF "Inconsistency detected by ld.so" "$scratch/screen"; then
    echo "the emulator's loader failed its own assertion (status 127)"
  elif grep -qF "as an internal or external command, or batch script" "$scratch/screen"; then
    # The program, or chcp before it; status 49 (9009 mod 256) when it was the last command.
    echo "the emulator's command interpreter did not find a program (status $status)"
  elif [ "$status" = 1 ] && grep -qF "ShellExecuteEx failed" "$scratch/screen"; then
    echo "the emulator's command interpreter could not start the program (status 1)"
  elif grep -qF "wine client error:" "$scratch/screen"; then
    echo "the emulator's client failed to reach its server (status $status)"
  elif { [ "$status" = 1 ] || [ "$status" = 6 ]; } && ! grep -q . "$scratch/screen"; then
    # ERROR_INVALID_FUNCTION or ERROR_INVALID_HANDLE, and not even the prompt or the report on
    # the screen: the program had no console it could write to.
    echo "the emulator gave the program no usable console (status $status, an empty screen)"
  fi
}

run_once
fault=$(emulator_fault)
if [ -n "$fault" ]; then
  echo "$name: $fault; running the case once more"
  run_once
fi

# The expected screen: lines separated by "\n"; <prompt> stands for the prompt, and a line that
# starts with "~" is an extended regular expression that the whole line must match.
expected=${screen//<prompt>/$prompt}
mapfile -t want < <(printf '%s\n' "${expected//\\n/$'\n'}")
mapfile -t got <"$scratch/screen"
# A last line marked "?" may be absent; when it is there, it is matched as any other.
while [ "${#want[@]}" -gt "${#got[@]}" ] && [ "${want[-1]:0:1}" = "?" ]; do
  unset 'want[-1]'
done
want=("${want[@]/#\?/}")
show() {
  echo "--- screen:" >&2
  cat "$scratch/screen" >&2
  echo "--- status: $(cat "$scratch/status")" >&2
  echo "--- the terminal's bytes:" >&2
  cat -v "$scratch/terminal" 2>/dev/null | head -c 4000 >&2
  echo >&2
}
[ "${#got[@]}" -eq "${#want[@]}" ] || { show; fail "$name: ${#got[@]} lines on the screen, expected ${#want[@]}"; }
for i in "${!want[@]}"; do
  line=${want[$i]}
  if [ "${line:0:1}" = "~" ]; then
    [[ ${got[$i]} =~ ^${line:1}$ ]] || { show; fail "$name: line $((i + 1)) '${got[$i]}' does not match '${line:1}'"; }
  else
    [ "${got[$i]}" = "$line" ] || { show; fail "$name: line $((i + 1)) is '${got[$i]}', expected '$line'"; }
  fi
done
[ "$(cat "$scratch/status")" = "$status" ] || { show; fail "$name: status $(cat "$scratch/status"), expected $status"; }

# A run-time error report reaches the terminal in one piece, not a character at a time between
# the console's cursor updates.
for line in "${want[@]}"; do
  case $line in
    "Runtime error "*)
      tenths=0
      until grep -qaF -- "$line" "$scratch/terminal" 2>/dev/null; do
        tenths=$((tenths + 1))
        [ "$tenths" -le 20 ] || { show; fail "$name: '$line' did not reach the terminal in one piece: $(cat -v "$scratch/terminal")"; }
        sleep 0.1
      done
      ;;
  esac
done
echo "$name: passed"
