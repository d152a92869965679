"""A private session bus per test whose activation starts the qv_Runtime of
this build (QV_BUS_CONFIG: the bus configuration the build writes for the
end-to-end tests), with the server's settings in a temporary folder; the
program directory (PROGRAMM) is the server's own folder (QV_SERVER_DIR)."""

import os
import subprocess
import sys
import time

import dbus
import pytest


class PrivateBus:
    def __init__(self, tmp_path):
        self.win_dir = tmp_path / "win"
        self.runtime_dir = tmp_path / "run"
        for d in (self.win_dir, self.runtime_dir, tmp_path / "root"):
            d.mkdir(mode=0o700)
        self.server_dir = os.environ["QV_SERVER_DIR"]
        (self.win_dir / "ZELscript.INI").write_bytes(b"[Datei Verzeichnisse]\r\nPROGRAMM=" + self.server_dir.encode() + b"\r\n")
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.update(QV_WINDIR=str(self.win_dir), QV_SYSTEM_ROOT=str(tmp_path / "root"),
                   QV_REGISTRY=str(self.win_dir / "registry.sqlite"), XDG_RUNTIME_DIR=str(self.runtime_dir),
                   QT_QPA_PLATFORM="offscreen", QV_RUNTIME_IDLE_GRACE_MS="0")
        self.daemon = subprocess.Popen(["dbus-daemon", "--config-file=" + os.environ["QV_BUS_CONFIG"], "--nofork",
                                        "--print-address=1"], stdout=subprocess.PIPE, env=env)
        self.address = self.daemon.stdout.readline().decode().strip()
        assert self.address, "dbus-daemon printed no address"
        self._watcher = dbus.bus.BusConnection(self.address)
        self.children = []

    def server_pid(self):
        """The process id of the server owning qv_Runtime.Server, or 0."""
        try:
            return int(self._watcher.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                   "GetConnectionUnixProcessID", "s", ("qv_Runtime.Server",)))
        except dbus.exceptions.DBusException:
            return 0

    @staticmethod
    def ended(pid, timeout=10.0, serve=None):
        """Waits until the process is gone (a zombie has ended too)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                with open("/proc/%d/status" % pid) as status:
                    state = next(line for line in status if line.startswith("State:"))
                if "Z (zombie)" in state or "X (dead)" in state:
                    return True
            except (FileNotFoundError, StopIteration):
                return True
            if serve:
                serve(0.05)
            else:
                time.sleep(0.05)
        return False

    def python(self, script, *args):
        """A second client process running `script` with the client on its path."""
        env = dict(os.environ, QV_TEST_BUS=self.address)
        child = subprocess.Popen([sys.executable, "-c", script, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 env=env, text=True)
        self.children.append(child)
        return child

    def close(self):
        for child in self.children:
            if child.poll() is None:
                child.kill()
            child.wait(10)
        pid = self.server_pid()
        self._watcher.close()
        if pid:
            os.kill(pid, 9)
        self.daemon.terminate()
        self.daemon.wait(10)


@pytest.fixture
def bus(tmp_path):
    if "QV_BUS_CONFIG" not in os.environ or "QV_SERVER_DIR" not in os.environ:
        pytest.fail("run through ctest, which sets QV_BUS_CONFIG and QV_SERVER_DIR for the server of the build")
    b = PrivateBus(tmp_path)
    yield b
    b.close()
