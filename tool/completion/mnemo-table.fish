# fish completion for mnemo-table. The words come from the program itself (help --commands,
# help --options COMMAND), so the command table stays their one source.

# The program as the command line names it.
function __mnemo_table_tool
    set -l tool (commandline -opc)[1]
    string replace -r '^~/' "$HOME/" -- $tool
end

# The words after the command's name, the one being typed last.
function __mnemo_table_words
    set -l words (commandline -opc) (commandline -ct)
    printf '%s\n' $words[2..-1]
end

# Files and directories beginning with $argv[1], the tables first: files named *.tbl or of
# 4608 bytes.
function __mnemo_table_files
    set -l directory .
    string match -q -- '*/*' $argv[1]; and set directory (string replace -r -- '/[^/]*$' '' $argv[1])
    test -n "$directory"; or set directory /
    set -l sized (find -L $directory -mindepth 1 -maxdepth 1 -type f -size 4608c 2>/dev/null | string replace -r '^\./' '')
    set -l tables
    set -l others
    for file in (__fish_complete_path $argv[1])
        set -l plain (string replace -r '\t.*' '' -- $file)
        if string match -q -- '*.tbl' $plain; and test -f $plain; or contains -- $plain $sized
            set -a tables $plain
        else
            set -a others $plain
        end
    end
    printf '%s\n' $tables $others
end

function __mnemo_table_complete
    set -l tool (__mnemo_table_tool)
    set -l words (__mnemo_table_words)
    set -l current $words[-1]
    if test (count $words) -eq 1
        if string match -q -- '-*' $current
            printf '%s\n' -h --help --version
        else
            $tool help --commands 2>/dev/null
        end
        return
    end
    set -l command $words[1]
    set -l listing ($tool help --options $command 2>/dev/null)
    set -l flags
    set -l values
    for option in $listing
        set -l name (string split -m1 = -- $option)[1]
        set -a flags $name
        string match -q -- '*=*' $option; or continue
        set -a values $name
        set -l choices (string split -m1 = -- $option)[2]
        set -l given
        if string match -q -- "$name=*" $current
            set given (string replace -- "$name=" '' $current)
        else if test (count $words) -ge 3; and test "$words[-2]" = $name
            set given $current
        else
            continue
        end
        set -l prefix (string replace -r -- '=.*' '=' (string match -- "$name=*" $current))
        if test -n "$choices"
            printf "$prefix%s\n" (string split '|' -- $choices)
        else
            printf "$prefix%s\n" (__mnemo_table_files $given)
        end
        return
    end
    if string match -q -- '-*' $current
        printf '%s\n' $flags --help
        return
    end
    # Which operand this is: the words after the command, less options and their values.
    set -l operands
    set -l ended 0
    set -l skip 0
    for word in $words[2..-2]
        if test $skip -eq 1
            set skip 0
        else if test $ended -eq 0; and test "$word" = --
            set ended 1
        else if test $ended -eq 0; and string match -q -- '-?*' $word
            if not string match -q -- '*=*' $word; and contains -- $word $values
                set skip 1
            end
        else
            set -a operands $word
        end
    end
    switch $command
        case help
            test (count $operands) -eq 0; and $tool help --commands 2>/dev/null
        case git-setup
            printf '%s\n' $flags
        case resolve
            if test (count $operands) -eq 0
                __mnemo_table_files $current
            else
                # The entries still open, one 1:05 a line.
                $tool conflicts --open $operands[1] 2>/dev/null
            end
        case '*'
            __mnemo_table_files $current
    end
end

complete -c mnemo-table -f -k -a '(__mnemo_table_complete)'
