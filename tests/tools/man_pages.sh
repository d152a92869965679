#!/bin/bash
# The man pages of this build: one per program, made from the program's own
# help, so every command qvctl lists has its place in qvctl(1), and each page
# renders without a complaint from man.
# Usage: man_pages.sh DIR-OF-THE-PAGES DIR-OF-QVCTL
set -uo pipefail
pages=$1
qvctl=$2/qvctl
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for page in qvctl qv-langdb qv_Runtime; do
    file=$pages/$page.1
    [[ -s $file ]] || { fail "$file is missing"; continue; }
    grep -q '^\.SH NAME' "$file" || fail "$page(1) has no NAME"
    grep -q "^$page \\\\- " "$file" || fail "$page(1) does not name $page"
    grep -q '^\.SH SYNOPSIS' "$file" || fail "$page(1) has no SYNOPSIS"
    grep -q '^\.SH OPTIONS' "$file" || fail "$page(1) has no OPTIONS"
    if command -v man > /dev/null; then
        # A word too long for the line is typesetting, not a fault of the page.
        complaints=$(MANWIDTH=80 man --warnings=mac,escape,font,char -l "$file" 2>&1 > /dev/null | grep -v 'cannot adjust line')
        [[ -z $complaints ]] || fail "man complains about $page(1): $complaints"
    fi
done
# help2man joins the lines of a paragraph: a command's forms stay apart by " | ".
for command in $("$qvctl" --help | awk '/^Commands:$/ { c = 1; next } c && /^$/ { exit } c && /^  [a-z]/ { print $1 }' | sort -u); do
    grep -q "^$command " "$pages/qvctl.1" || grep -q "| $command " "$pages/qvctl.1" || fail "qvctl(1) lacks the command $command"
done
grep -q 'qv_Runtime.pot' "$pages/qv-langdb.1" || fail "qv-langdb(1) lacks the template"
exit $((failures > 0))
