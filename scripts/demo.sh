#!/usr/bin/env bash
# Installs the packages the build needs (not the tests'), builds the
# server, the tools and the client library in build-demo/ (no tests, no
# benchmarks, an optimised build without debugging information, in unity
# batches: a first try should not wait for what only developers need),
# installs qv_Runtime for this user (~/.local: the server, its D-Bus
# activation file, the interface XML, qvctl, and the installation's
# directory entries in the settings file), then runs a demo client against
# the server on the session bus. Without a session bus (a headless machine)
# it starts a private one for the demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${QV_PREFIX:-$HOME/.local}
"$root/scripts/install-deps.sh"
build="$root/build-demo"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DQV_BUILD_TESTS=OFF \
  -DQV_BUILD_BENCH=OFF -DQV_UNITY_BUILD=ON > /dev/null
cmake --build "$build" -j "$(nproc)"
cmake --install "$build" > /dev/null
echo "Installed into $prefix (activation file: $prefix/share/dbus-1/services/qv_Runtime.Server.service)"
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *) echo "To call qvctl by name, put $prefix/bin on your PATH: export PATH=\"$prefix/bin:\$PATH\" (in ~/.profile)" ;;
esac

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  # dbus-run-session reads the activation files of ~/.local/share as well.
  export XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}
  exec dbus-run-session -- "$root/scripts/demo-steps.sh" "$prefix/bin/qvctl"
fi
exec "$root/scripts/demo-steps.sh" "$prefix/bin/qvctl"
