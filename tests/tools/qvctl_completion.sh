#!/bin/bash
# The bash completion of qvctl as a user's shell runs it: the script is
# sourced, COMP_WORDS and COMP_CWORD are set as bash sets them for a line
# with the cursor at its end, and COMPREPLY must hold what the table says.
# The zsh completion gets the same table (words and CURRENT set as zsh sets
# them, its candidates filtered by the prefix as compadd does).
# Member names come from the server, so a private bus activates the server
# of this build (its settings in a temporary folder).
# Usage: qvctl_completion.sh DIR-OF-THE-SCRIPTS DIR-OF-QVCTL BUS-CONFIG
set -uo pipefail
bash_script=$1/qvctl.bash
zsh_script=$1/_qvctl
tools=$(cd "$2" && pwd)
config=$3
work=$(mktemp -d)
daemon=
cleanup()
{
    [[ -n $daemon ]] && kill "$daemon" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export PATH="$tools:$PATH" QT_QPA_PLATFORM=offscreen QV_WINDIR="$work" QV_REGISTRY="$work/registry.sqlite"
export XDG_RUNTIME_DIR="$work" QV_RUNTIME_IDLE_GRACE_MS=0
unset DISPLAY WAYLAND_DISPLAY
dbus-daemon --config-file="$config" --nofork --print-address=1 > "$work/address" 2> "$work/daemon.log" &
daemon=$!
for _ in $(seq 50); do [[ -s $work/address ]] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/address")
export DBUS_SESSION_BUS_ADDRESS

# shellcheck source=/dev/null
source "$bash_script"

# What bash offers for LINE (its last word is the prefix under the cursor,
# "" for a new word), sorted, on one line.
bash_offers()
{
    read -r -a COMP_WORDS <<< "$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _qvctl
    printf '%s\n' "${COMPREPLY[@]}" | grep -v '^$' | sort | tr '\n' ' '
}

# The same for zsh: its candidates for the last word, those with the
# prefix (compadd's own filter).
zsh_offers()
{
    LINE=$1 zsh -c '
        source "$0" 2>/dev/null
        words=(${=LINE})
        [[ $LINE == *" " ]] && words+=("")
        CURRENT=${#words}
        _qvctl_candidates | grep -F -- "${words[CURRENT]}" | grep -- "^${words[CURRENT]}" | sort | tr "\n" " "' "$zsh_script"
}

failures=0
shells=(bash)
if command -v zsh > /dev/null; then
    shells+=(zsh)
elif [[ -n ${CI-} ]]; then
    echo "FAIL: CI is set, and zsh is not installed"
    failures=1
else
    echo "zsh is not installed: only bash is checked"
fi
# Each line: what is typed | what completing its last word must offer.
while IFS='|' read -r line expected; do
    want=$(printf '%s\n' $expected | grep -v '^$' | sort | tr '\n' ' ')
    for shell in "${shells[@]}"; do
        got=$("${shell}_offers" "$line")
        if [[ $got != "$want" ]]; then
            echo "FAIL ($shell): '$line' offers [$got], not [$want]"
            failures=$((failures + 1))
        fi
    done
done <<'TABLE'
qvctl se|settings
qvctl me|message meter
qvctl --v|--version
qvctl --format j|json
qvctl --unattended reg|registry
qvctl registry delete-|delete-key delete-entry
qvctl clip c|clear count
qvctl settings |get set dir
qvctl meter --ma|--max
qvctl meter --text Hallo --no|--no-cancel
qvctl post monitor --s|--sendback --set
qvctl msgbox Frage --mo|--modeless
qvctl help cl|clip
qvctl typeinfo qv_M|qv_Misc qv_Meter
qvctl call qv_S|qv_SystemInfo
qvctl hold qv_Post qv_b|qv_bffDialog
qvctl call qv_Meter AllgmeterS|AllgmeterStart
qvctl call qv_Misc WinPfad s:SYSTEM + Vestwin_|Vestwin_Eintrag Vestwin_Schreiben
qvctl call qv_Meter Abbr|
qvctl web |
TABLE

if ((failures > 0)); then
    echo "the bus and the server said:"
    cat "$work/daemon.log"
    exit 1
fi
