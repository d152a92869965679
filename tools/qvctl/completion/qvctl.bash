# bash completion for qvctl: commands, their subcommands and options, class
# names and member names. Everything comes from qvctl itself, so it follows
# the installed program: the commands, classes and options from its help,
# the members of a class from `qvctl typeinfo CLASS` (which asks the
# server; the bus starts it when none runs).

# The lines of a section of `qvctl --help` ("Commands:", "Classes:", ...).
_qvctl_section()
{
    qvctl --help 2>/dev/null | awk -v head="$1" '$0 == head { inside = 1; next } inside && /^$/ { exit } inside { print }'
}

_qvctl_commands()
{
    _qvctl_section "Commands:" | awk '/^  [a-z]/ { print $1 }' | sort -u
}

_qvctl_classes()
{
    _qvctl_section "Classes:"
}

# The words that may follow COMMAND ("get", "set"), from its usage lines.
_qvctl_subcommands()
{
    qvctl "$1" --help 2>/dev/null | awk -v cmd="$1" '/^(Usage|   or): qvctl / && $3 == cmd && $4 ~ /^[a-z][a-z-]*$/ { print $4 }'
}

# The options of COMMAND, or the global ones without a command.
_qvctl_options()
{
    if [[ -n ${1-} ]]; then
        qvctl "$1" --help 2>/dev/null | grep -oE -- '(^|[[ ])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*'
    else
        _qvctl_section "Options:" | grep -oE -- '--?[a-z][a-z-]*'
    fi | sort -u
}

# The members of CLASS that a client may call (events and hidden slots left
# out).
_qvctl_members()
{
    qvctl typeinfo "$1" 2>/dev/null | awk '
        /"events": \{/ { events = depth + 1 }
        { opened = gsub(/\{/, "{"); closed = gsub(/\}/, "}"); depth += opened - closed
          if (events && depth < events) events = 0 }
        /"hidden": true/ { hidden = 1 }
        /"hidden": false/ { hidden = 0 }
        !events && !hidden && match($0, /"name": "[^"]+"/) { print substr($0, RSTART + 9, RLENGTH - 10) }' | sort -u
}

_qvctl()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local i command="" at=0
    # The command is the first word that is neither an option nor the value
    # of --format.
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --format) ((i++)) ;;
            -*) ;;
            *) command=${COMP_WORDS[i]}; at=$i; break ;;
        esac
    done
    local words
    if [[ $prev == --format ]]; then
        words="text json"
    elif [[ -z $command ]]; then
        [[ $cur == -* ]] && words=$(_qvctl_options) || words=$(_qvctl_commands)
    elif [[ $cur == -* ]]; then
        words=$(_qvctl_options "$command")
    else
        local position=$((COMP_CWORD - at))
        case $command in
            help) ((position == 1)) && words=$(_qvctl_commands) ;;
            typeinfo) ((position == 1)) && words=$(_qvctl_classes) ;;
            hold) words=$(_qvctl_classes) ;;
            call)
                if ((position == 1)); then
                    words=$(_qvctl_classes)
                elif ((position == 2)) || [[ $prev == + ]]; then
                    words=$(_qvctl_members "${COMP_WORDS[at + 1]}")
                fi
                ;;
            *) ((position == 1)) && words=$(_qvctl_subcommands "$command") ;;
        esac
    fi
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
}

complete -F _qvctl qvctl
