# bash completion for mnemo-table, loaded by bash-completion by the command's name.
# The words come from the program itself (help --commands, help --options COMMAND), so
# the command table stays their one source.

# Files and directories beginning with $1, the tables first: files named *.tbl or of
# 4608 bytes, each group in order.
_mnemo_table_files() {
    local cur=$1 file dir=. line
    local -A sized=()
    [[ $cur == */* ]] && dir=${cur%/*} && dir=${dir:-/}
    while IFS= read -r -d '' file; do
        sized[${file#./}]=1
    done < <(find -L "$dir" -mindepth 1 -maxdepth 1 -type f -size 4608c -print0 2>/dev/null)
    while IFS= read -r line; do
        COMPREPLY+=("${line#? }")
    done < <(
        while IFS= read -r file; do
            if [[ ! -d $file && ( $file == *.tbl || -n ${sized[$file]-} ) ]]; then
                printf '0 %s\n' "$file"
            else
                printf '1 %s\n' "$file"
            fi
        done < <(compgen -f -- "$cur") | LC_ALL=C sort
    )
    compopt -o filenames -o nosort 2>/dev/null
}

_mnemo_table() {
    local cur prev words cword split=false
    if declare -F _init_completion >/dev/null; then
        _init_completion -s -n : || return
    else
        cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
    fi
    local tool=${words[0]}
    [[ $tool == "~/"* ]] && tool=$HOME/${tool#"~/"}
    COMPREPLY=()

    if ((cword == 1)); then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '-h --help --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$("$tool" help --commands 2>/dev/null)" -- "$cur")
        fi
        return
    fi

    local command=${words[1]} option listing=() flags=() values=() choices=
    mapfile -t listing < <("$tool" help --options "$command" 2>/dev/null)
    for option in "${listing[@]}"; do
        if [[ $option == *=* ]]; then
            values+=("${option%%=*}")
            [[ $prev == "${option%%=*}" ]] && choices=${option#*=} && choices=${choices:-FILE}
        fi
        flags+=("${option%%=*}")
    done

    # The value of an option: one of its fixed set, or a file.
    if [[ -n $choices ]]; then
        if [[ $choices == FILE ]]; then
            _mnemo_table_files "$cur"
        else
            mapfile -t COMPREPLY < <(compgen -W "${choices//|/ }" -- "$cur")
        fi
        return
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${flags[*]} --help" -- "$cur")
        return
    fi

    # Which operand this is: the words after the command, less options and their values.
    local operands=() index ended=false word
    for ((index = 2; index < cword; index++)); do
        word=${words[index]}
        if ! $ended && [[ $word == -- ]]; then
            ended=true
        elif ! $ended && [[ $word == -?* ]]; then
            [[ $word != *=* && " ${values[*]} " == *" $word "* ]] && ((index++))
        else
            operands+=("$word")
        fi
    done

    case $command in
        help)
            ((${#operands[@]} == 0)) &&
                mapfile -t COMPREPLY < <(compgen -W "$("$tool" help --commands 2>/dev/null)" -- "$cur")
            ;;
        git-setup) mapfile -t COMPREPLY < <(compgen -W "${flags[*]}" -- "$cur") ;;
        resolve)
            if ((${#operands[@]} == 0)); then
                _mnemo_table_files "$cur"
            else
                # The entries still open, one 1:05 a line.
                mapfile -t COMPREPLY < <(compgen -W "$("$tool" conflicts --open "${operands[0]}" 2>/dev/null)" -- "$cur")
                declare -F __ltrim_colon_completions >/dev/null && __ltrim_colon_completions "$cur"
            fi
            ;;
        *) _mnemo_table_files "$cur" ;;
    esac
}

complete -F _mnemo_table mnemo-table
