#!/usr/bin/env bash
# An application outside the tree builds against the installed developer kit,
# once with find_package(qv_Runtime) and once with pkg-config qv_client, and
# runs against the installed server on a private session bus: a settings
# read, a post round trip, a meter.
#   test_kit.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

# The installer records the directories in the settings file: keep it in the
# test's own folder.
export QV_WINDIR=$work/windows
cmake --install "$build" --prefix "$prefix" > "$work/install.log"

cmake -S "$source/examples/settings-post-meter" -B "$work/app" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" > /dev/null
cmake --build "$work/app" > /dev/null

libdir=$(dirname "$(find "$prefix" -name 'qv_client.pc')")/..
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046  # pkg-config's words are meant to split
c++ -std=c++20 -fPIC "$source/examples/settings-post-meter/main.cpp" -o "$work/app-pc" \
    $(pkg-config --cflags --libs qv_client)

export XDG_DATA_DIRS=$prefix/share
export QT_QPA_PLATFORM=offscreen
export QV_RUNTIME_IDLE_GRACE_MS=0
export XDG_CONFIG_DIRS=$work/no-system-defaults
export LD_LIBRARY_PATH=$libdir
for app in "$work/app/qv_example" "$work/app-pc"; do
  echo "== $app"
  dbus-run-session -- "$app"
done
