#!/bin/bash
# Runs the translators' lines of the README in the order they stand there,
# in an empty home folder, with qv-langdb of this build: the README must
# not tell translators anything that fails when pasted.
# Usage: readme_translators.sh README.md DIR-OF-QV-LANGDB
set -euo pipefail
readme=$1
tools=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sh block after "Translators keep the database".
awk '/^Translators keep the database/ { found = 1 }
     found && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" > "$work/lines.sh"
if ! grep -q qv-langdb "$work/lines.sh"; then
    echo "no translators' lines found in $readme" >&2
    exit 1
fi
cd "$work"
# The password command reads the new password from standard input.
printf 'Neues-Kennwort\n' | HOME="$work/home" PATH="$tools:$PATH" bash -euo pipefail -x "$work/lines.sh"
