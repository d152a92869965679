#!/bin/sh
# Runs a test program as an unprivileged user when started as root (as CI
# is), so the cases that take a right away from a file or folder run at all:
# root reads and writes anything, and those cases skip for it. A case that
# still skips fails the run: these are the failure paths nobody else runs.
# The program (and LeakSanitizer's suppressions) are copied to a folder the
# user may enter: the build tree may lie in root's home.
set -eu
prog=$1
shift
if [ "$(id -u)" = 0 ]; then
  place=$(mktemp -d)
  trap 'rm -rf "$place"' EXIT
  chmod 755 "$place"
  cp "$prog" "$place/"
  prog="$place/$(basename "$prog")"
  supp=$(printf '%s' "${LSAN_OPTIONS:-}" | tr ':' '\n' | sed -n 's/^suppressions=//p')
  if [ -n "$supp" ]; then
    cp "$supp" "$place/lsan.supp"
    LSAN_OPTIONS=$(printf '%s' "$LSAN_OPTIONS" | tr ':' '\n' | sed "s|^suppressions=.*|suppressions=$place/lsan.supp|" | paste -sd:)
    export LSAN_OPTIONS
  fi
  chmod -R a+rX "$place"
  cd "$place"
  out=$(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/tmp TMPDIR=/tmp "$prog" "$@" 2>&1) || { printf '%s\n' "$out"; exit 1; }
else
  out=$("$prog" "$@" 2>&1) || { printf '%s\n' "$out"; exit 1; }
fi
printf '%s\n' "$out"
if printf '%s\n' "$out" | grep -q '^\[  SKIPPED \]'; then
  echo "unprivileged.sh: a case skipped even without root's rights" >&2
  exit 1
fi
