#!/bin/sh
# The shells' completions of mcpi as cmake --install puts them, tested by what each shell offers:
# bash with bash-completion finds the file by its own lookup; zsh, in a pseudo-terminal of its
# own (zsh_offers.zsh), and fish load theirs from where they are installed. Each completes the
# options, the values of --format, and nothing where the word is an option's value.
#
#   completions_test.sh CMAKE BUILD_DIR
#
# Exit status 0: passed; 77: a shell or bash-completion is missing; anything else: failed.
set -eu

. "$(dirname "$0")/../support/harness.sh"

[ $# -eq 2 ] || fail "usage: $0 CMAKE BUILD_DIR"
loader=/usr/share/bash-completion/bash_completion
for shell in bash zsh fish; do
  command -v "$shell" >/dev/null 2>&1 || { echo "$shell not found" >&2; exit 77; }
done
[ -f "$loader" ] || { echo "bash-completion not found" >&2; exit 77; }

scratch_folder completions
logged "cmake --install" "$1" --install "$2" --prefix "$scratch/prefix"
share=$scratch/prefix/share

zsh -n "$share/zsh/site-functions/_mcpi" || fail "zsh -n refuses _mcpi"
fish -n "$share/fish/vendor_completions.d/mcpi.fish" || fail "fish -n refuses mcpi.fish"

# Each case: the words as bash splits the line (= is a word break), the last one under the
# cursor, then "|" and the replies, sorted.
cases='mcpi --se|--seed= --series=
mcpi --see|--seed=
mcpi --p|--points=
mcpi -n 5 --f|--find-clock= --format=
mcpi -n 5 --fo|--format=
mcpi -n 5 --find-clock=4.00000000000 --j|--jobs=
mcpi --format =|csv json text
mcpi --format = j|json
mcpi --format |csv json text
mcpi -n 5 --format c|csv
mcpi --seed |
mcpi --seed -|
mcpi --points =|
mcpi --|--clock= --find-clock= --format= --help --jobs= --points= --quiet --seed= --series= --version
mcpi --x|'

# shellcheck disable=SC2016 # expanded by the inner bash
XDG_DATA_DIRS=$share CASES=$cases LOADER=$loader bash --norc --noprofile -c '
  . "$LOADER"
  __load_completion mcpi || { echo "bash-completion did not find mcpi"; exit 1; }
  read -r -a registration <<<"$(complete -p mcpi)"
  function=${registration[2]}
  status=0
  while IFS= read -r line; do
    words=${line%%|*}
    expected=${line#*|}
    IFS=" " read -r -a COMP_WORDS <<<"$words"
    # A line that ends in a blank has an empty word under the cursor.
    [[ $words == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
    COMP_LINE=$words
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" mcpi "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" 2>/dev/null
    got=$(printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " ")
    got=${got% }
    if [[ $got != "$expected" ]]; then
      echo "FAIL: [$words] completes to [$got], expected [$expected]"
      status=1
    fi
  done <<<"$CASES"
  exit $status
' >&2 || fail "bash completion"

# check_offers SHELL CASES COMMAND...: COMMAND, given each case's line, prints the matches one a
# line; they must be the case's, sorted and separated by blanks.
check_offers() {
  shell=$1 table=$2
  shift 2
  wrong=0
  while IFS= read -r case_line; do
    line=${case_line%%|*}
    expected=${case_line#*|}
    got=$(timeout 30 "$@" "$line" | LC_ALL=C sort | tr '\n' ' ')
    got=${got% }
    if [ "$got" != "$expected" ]; then
      echo "FAIL: $shell: [$line] completes to [$got], expected [$expected]" >&2
      wrong=1
    fi
  done <<EOF
$table
EOF
  [ "$wrong" -eq 0 ] || fail "$shell completion"
}

all_long_options='--clock --find-clock --format --help --jobs --points --quiet --seed --series --version'
zsh_cases="mcpi --se|--seed --series
mcpi --format=|csv json text
mcpi --seed -|
mcpi --|$all_long_options"
check_offers zsh "$zsh_cases" zsh -f "$(dirname "$0")/zsh_offers.zsh" "$share/zsh/site-functions"

fish_cases="mcpi --se|--seed --series
mcpi --format=|--format=csv --format=json --format=text
mcpi -n 5 --format |csv json text
mcpi --seed -|
mcpi --|$all_long_options"
# fish prints each match with its description after a tab.
# shellcheck disable=SC2016 # expanded by fish
check_offers fish "$fish_cases" fish --no-config -c \
  'source $argv[1]; complete -C $argv[2] | string replace -r "\t.*" ""' \
  "$share/fish/vendor_completions.d/mcpi.fish"
