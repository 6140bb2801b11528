#!/bin/zsh -f
# complete_in_zsh.zsh FPATH_DIR LINE: the words zsh's completion offers at the end of LINE,
# one a line, from an interactive zsh in a pseudo-terminal that loads _mnemo-table along
# its fpath, as compinit does; each word is caught into a file as the completion adds it.
zmodload zsh/zpty || exit 3
directory=$1 line=$2
caught=$(mktemp) || exit 3
zpty session zsh -f -i || exit 3
zpty -w session "PS1=''; fpath=(${(q)directory} \$fpath); autoload -U compinit; compinit -u -D"
# A word is caught with the path before it (-p), as the line will hold it; a call that
# only asks which words would match (-O, -A, -D) adds none.
zpty -w session "compadd() {
  (( \${@[(I)-[OAD]]} )) && { builtin compadd \"\$@\"; return }
  local -a caught before
  builtin compadd -A caught \"\$@\"
  zparseopts -E -a before p:
  (( \$#caught )) && print -rl -- \${before[2]}\${^caught} >> ${(q)caught}
  builtin compadd \"\$@\"
}"
zpty -w session "zstyle ':completion:*' list-prompt ''; bindkey '^I' complete-word"
# Each marker is written in two pieces, so it is whole only in the shell's answer, not in
# its echo; the line is typed once the set-up is done, as zle drops what was typed ahead.
zpty -w session "print '<rea''dy>'"
zpty -r session output '*<ready>*' || exit 3
zpty -n -w session "${line}"$'\t'
zpty -w session $'\C-u'"print '<do''ne>'"
zpty -r session output '*<done>*' || exit 3
zpty -d session
cat -- $caught
rm -f -- $caught
