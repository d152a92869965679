#!/bin/sh
# Screenshots of the desktop matrix, for a person to look at: the meter,
# the message window, the about window, the splash and an error box as the
# end-to-end tests show them on an X display at 100 %, 150 % and 200 % and
# in a Wayland session (weston with XWayland). Each desktop leaves the
# whole screen (<desktop>-desktop.png) and each window on its own
# (<desktop>-kopieren.png, -änderungen.png, -info.png, -vestrann.png,
# -fehler.png).
#
#   scripts/screenshots.sh [FOLDER]      (default: screenshots/)
#
# Needs a build with the end-to-end tests (BUILD, default build/), Xvfb,
# xdotool, ImageMagick, AT-SPI, weston and xwayland (scripts/debian-packages.txt).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
out=${1:-screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
QV_E2E_SCREENSHOTS=$out "$build/tests/qv_e2e_atspi_tests" --gtest_filter='Desktops/DesktopMatrixTest.*'
ls "$out"
