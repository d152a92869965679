#!/usr/bin/env bash
# The Debian packages as an administrator and a second user of the machine
# meet them: cpack makes them from a build folder, apt-get installs them, a
# user who did not install them starts a session bus and reads a directory
# entry and the installed version with qvctl (no box: the defaults for every
# user are in /etc/xdg/qv_Runtime), the server's lines reach standard error,
# the example application builds against the installed kit with find_package
# and with pkg-config and runs, and apt-get purge leaves no file behind.
# Needs root (it installs into /usr); CI runs it after the tests.
#   scripts/test-package.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DEBIAN_FRONTEND=noninteractive
packages=(qv-runtime libqv-client1 libqv-client-dev)
fail() { echo "test-package: $*" >&2; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB > cpack.log) || { cat "$work/cpack.log"; exit 1; }
mapfile -t debs < <(find "$work" -maxdepth 1 -name '*.deb')
[ ${#debs[@]} -eq 3 ] || fail "expected three packages, got: ${debs[*]}"
apt-get install -y -qq "${debs[@]}" > "$work/apt.log" || { cat "$work/apt.log"; exit 1; }
dpkg -L "${packages[@]}" | sort -u > "$work/files"

user=qv-second-user
id "$user" > /dev/null 2>&1 || useradd --create-home "$user"
home=$(getent passwd "$user" | cut -d: -f6)
as_user() {
  runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin QV_RUNTIME_IDLE_GRACE_MS=0 \
    dbus-run-session -- "$@"
}

system=$(as_user qvctl settings dir SYSTEM 2> "$work/server.log")
[ "$system" = "/usr/share/qv_Runtime/System/" ] || { cat "$work/server.log"; fail "SYSTEM is '$system'"; }
version=$(as_user qvctl settings get "Programm Version" Version NoInit)
[ "$version" = "$(dpkg-query -W -f='${Version}' qv-runtime)" ] || fail "installed version is '$version'"
# The versions, asked of the programs without starting anything.
[ "$(qvctl --version)" = "qvctl $(dpkg-query -W -f='${Version}' qv-runtime)" ] || fail "qvctl --version: $(qvctl --version)"
/usr/libexec/qv_Runtime/qv_Runtime --version | grep -q "$(dpkg-query -W -f='${Version}' qv-runtime)" || fail "qv_Runtime --version"
# The manual pages where man finds them (unless this machine's dpkg leaves
# manual pages out, as minimal images do).
for page in qvctl qv-langdb qv_Runtime; do
  ls /usr/share/man/man1/"$page".1* > /dev/null 2>&1 || continue
  MANPAGER=cat man "$page" > /dev/null 2>&1 || [ ! -x /usr/bin/man ] || fail "man $page"
done
# Without a display the box of a missing entry goes to the server's log:
# standard error here, the journal under systemd.
as_user qvctl settings dir NOPE > /dev/null 2> "$work/server.log" || true
grep -q "NOPE" "$work/server.log" || { cat "$work/server.log"; fail "no server line on standard error"; }

# The kit, from outside any source tree.
cp -r "$root/examples/settings-post-meter" "$work/app-src"
cmake -S "$work/app-src" -B "$work/app" -G Ninja > /dev/null
cmake --build "$work/app" > /dev/null
# shellcheck disable=SC2046  # pkg-config's words are meant to split
c++ -std=c++20 -fPIC "$work/app-src/main.cpp" -o "$work/app-pc" $(pkg-config --cflags --libs qv_client)
chmod -R a+rX "$work"
as_user "$work/app/qv_example"
as_user "$work/app-pc"

apt-get purge -y -qq "${packages[@]}" > "$work/apt.log" || { cat "$work/apt.log"; exit 1; }
left=()
while read -r f; do
  [ -e "$f" ] && [ ! -d "$f" ] && left+=("$f")
done < "$work/files"
for d in /usr/libexec/qv_Runtime /usr/share/qv_Runtime /usr/include/qv_Runtime /etc/xdg/qv_Runtime; do
  [ -e "$d" ] && left+=("$d")
done
[ ${#left[@]} -eq 0 ] || fail "left behind: ${left[*]}"
echo "test-package: installed, used by a second user and the kit, removed without a trace"
