# zsh_offers.zsh FPATH_DIR LINE: the matches that zsh's completion offers for LINE typed after an
# interactive zsh's prompt, one a line, with the completion functions of FPATH_DIR loaded.
# compadd is wrapped so that the widget prints every match it adds; run under a bound (timeout).
zmodload zsh/zpty
zpty offers zsh -f -i
zpty -w offers "PROMPT=''; RPROMPT=''; fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w offers 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a hits; builtin compadd -A hits "$@"
  local hit; for hit in $hits; do print -r -- "<match>$hit"; done
  builtin compadd "$@"
}'
# Tab completes and then says so, so that nothing more is typed while the completion runs: zle
# cuts a completion short when input is waiting.
zpty -w offers 'offer() { zle complete-word; print -r -- "<completed>"; }; zle -N offer'
zpty -w offers "bindkey '^I' offer; zstyle ':completion:*' menu no"
zpty -w offers "print '<ready>'"
# The echo of a command holds its text too; what it prints stands alone.
local line
while zpty -r offers line; do [[ $line == '<ready>'* ]] && break; done
zpty -w -n offers "$2"$'\t'
while zpty -r offers line; do
  line=${line//[$'\r\n']/}
  [[ $line == *'<completed>'* && $line != *print* ]] && break
  [[ $line == *'<match>'?* ]] && print -r -- "${line#*<match>}"
done
zpty -d offers
