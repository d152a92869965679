#!/bin/sh
# Runs a test program as an unprivileged user when started as root (as CI
# is), so the cases that take a right away from a file or folder run at all:
# root reads and writes anything, and those cases skip for it. A case that
# still skips fails the run: these are the failure paths nobody else runs.
set -eu
if [ "$(id -u)" = 0 ]; then
  out=$(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/tmp TMPDIR=/tmp "$@" 2>&1) || { printf '%s\n' "$out"; exit 1; }
else
  out=$("$@" 2>&1) || { printf '%s\n' "$out"; exit 1; }
fi
printf '%s\n' "$out"
if printf '%s\n' "$out" | grep -q '^\[  SKIPPED \]'; then
  echo "unprivileged.sh: a case skipped even without root's rights" >&2
  exit 1
fi
