#!/bin/bash
# complete_in_bash.sh [LINE]: the words bash offers at the end of LINE for mnemo-table, one
# a line, as bash-completion finds and loads the completion along XDG_DATA_DIRS and runs it.
# LINE is split into words as readline splits it: at blanks, and around = and :; a word is
# printed whole, as readline puts it after the last = or : typed (2: and 10 as 2:10).
# Without LINE it only loads the completion (the floor a timing of it stands on).
line=$1
. /usr/share/bash-completion/bash_completion || exit 3
__load_completion mnemo-table || { echo "bash-completion found no completion for mnemo-table" >&2; exit 3; }
spec=$(complete -p mnemo-table) || exit 3
function=${spec#*-F }
function=${function%% *}
(($# == 0)) && exit 0

COMP_WORDS=()
read -ra tokens <<<"$line"
for token in "${tokens[@]}"; do
    while [[ $token =~ ^([^=:]*)([=:])(.*)$ ]]; do
        [[ -n ${BASH_REMATCH[1]} ]] && COMP_WORDS+=("${BASH_REMATCH[1]}")
        COMP_WORDS+=("${BASH_REMATCH[2]}")
        token=${BASH_REMATCH[3]}
    done
    [[ -n $token ]] && COMP_WORDS+=("$token")
done
[[ $line == *' ' ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
COMPREPLY=()
"$function" mnemo-table "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
typed=
[[ $line != *' ' ]] && typed=${tokens[${#tokens[@]} - 1]}
before=${typed%"${typed##*[=:]}"}
((${#COMPREPLY[@]} == 0)) || printf -- "${before//%/%%}%s\n" "${COMPREPLY[@]}"
