#!/usr/bin/env bash
# The demo itself: qvctl against the server on the current session bus.
set -euo pipefail
qvctl=$1
say() { printf '\n== %s\n' "$*"; }
quiet() { grep -v -e 'XDG_RUNTIME_DIR' -e '^dbus-daemon' || true; }

say "The bus starts qv_Runtime on the first request (a client holds a qv_User meanwhile)"
coproc HOLD { "$qvctl" hold qv_User 2>&1; }
read -r line <&"${HOLD[0]}"; echo "holding $line"
pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetConnectionUnixProcessID \
      string:qv_Runtime.Server | awk '/uint32/ {print $2}')
echo "qv_Runtime runs as process $pid: $(tr '\0' ' ' < /proc/"$pid"/cmdline)"

say "Settings: write, read back, a missing key's default is written back"
"$qvctl" settings set Demo Begruessung "s:Guten Tag" 2>&1 | quiet
"$qvctl" settings get Demo Begruessung 2>&1 | quiet
"$qvctl" settings get Demo Anteil d:0.5 2>&1 | quiet
"$qvctl" settings dir PROGRAMM 2>&1 | quiet
settings=${QV_WINDIR:-${XDG_CONFIG_HOME:-$HOME/.config}/qv_Runtime}/ZELscript.INI
echo "-- $settings:"; tr -d '\r' < "$settings" | sed 's/^/   /'

say "The current user, set by one process and read by another"
"$qvctl" user set Anna 7 geheim 2>&1 | quiet
"$qvctl" user get 2>&1 | quiet

say "Post messages between two client processes (each receiver signs sDB_Source; B changes lMessageID)"
"$qvctl" post monitor --count 2 --append sDB_Source=A, > /tmp/qv-demo-A.$$ 2>&1 &
a=$!
"$qvctl" post monitor --count 2 --append sDB_Source=B, --set lMessageID=42 > /tmp/qv-demo-B.$$ 2>&1 &
b=$!
sleep 1
"$qvctl" post send eMessageType=1 lMessageID=7 "sDB_IDList=s:1ž2ž3" 2>&1 | quiet
"$qvctl" post send eMessageType=15 vTag=s:Hallo 2>&1 | quiet
wait $a $b
echo "-- receiver A:"; quiet < /tmp/qv-demo-A.$$ | sed 's/^/   /'
echo "-- receiver B:"; quiet < /tmp/qv-demo-B.$$ | sed 's/^/   /'
rm -f /tmp/qv-demo-A.$$ /tmp/qv-demo-B.$$

say "The shared clipboard: one process stores IDs, SQL and a live object, another fetches them"
"$qvctl" clip set post --modul Demo --ids ,12,13,0, --separator , --sql "SELECT * FROM LV" --object qv_Meter 2>&1 | quiet
"$qvctl" clip get post --separator , 2>&1 | quiet
"$qvctl" clip clear all 2>&1 | quiet

say "Registry settings (a SQLite store of the user) and the system's locale formats"
"$qvctl" registry set HKCU 'Software\qv_Runtime Demo' Farbe blau 2>&1 | quiet
"$qvctl" registry get HKCU 'Software\qv_Runtime Demo' Farbe grau 2>&1 | quiet
"$qvctl" registry delete-key HKCU 'Software\qv_Runtime Demo' 2>&1 | quiet
"$qvctl" locale 2>&1 | quiet

say "Late-bound call by name (GetIDsOfNames + Invoke) and the class's type info"
"$qvctl" call qv_Misc Vestwin_Eintrag s:Demo s:Begruessung s: 2>&1 | quiet
"$qvctl" typeinfo qv_Misc 2>&1 | quiet | grep -E "\"(name|dispId)\": \"(Vestwin_Eintrag|0x60030014)\""

say "A progress meter driven by a script (a number per line moves the bar, #text is the description)"
set +e
for i in 0 25 50 75 100; do echo "$i"; echo "#Datei $((i / 25 + 1)) von 5"; sleep 0.2; done \
  | "$qvctl" meter --caption "Demo: Kopieren" --text "Dateien werden kopiert" --max 100 2>&1 | quiet
status=${PIPESTATUS[1]}
set -e
echo "qvctl meter ended with status $status (0: done, 3: the user pressed cancel)"
placement=$("$qvctl" settings get qv_Runtime frmAllgMeter 2>&1 | quiet)
# Without a real screen (the offscreen platform) no place is worth keeping.
echo "meter window placement kept for next time: ${placement:-none (no real screen, nothing to keep)}"

say "The last client lets go: the server ends"
exec {HOLD[1]}>&-
wait "$HOLD_PID" 2>/dev/null || true
for _ in $(seq 50); do [ -e /proc/"$pid" ] || break; sleep 0.1; done
[ -e /proc/"$pid" ] && echo "qv_Runtime still runs" || echo "qv_Runtime (process $pid) has ended"
