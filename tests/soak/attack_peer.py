#!/usr/bin/env python3
"""Attacks on the server's direct socket (not part of ctest); prints figures.

Each phase runs against a server of its own on a private session bus. The
clients speak D-Bus in raw bytes, so they can do what a library would not
let them: pipeline calls without reading, connect and say nothing.

flood   one direct client pipelines calls as fast as the server answers
        them while a bus client calls every 10 ms: the bus client's waits
        (median, 99th percentile, worst) beside its waits without the flood.
idle    IDLE connections to the direct socket that never send a byte, the
        server's descriptor limit lowered to LIMIT: how many it holds, its
        CPU use meanwhile, whether a new direct client, a bus client and the
        settings file are served, how long until the idle ones are closed.
        Then the same with the limit at 64, where accepting runs out of
        descriptors before the connections reach the server's own bound.
unread  a direct client pipelines CALLS Introspect calls and never reads:
        how many the server took, its resident memory at the peak and after
        the client left, a bus client's worst wait meanwhile.
big     one call of BIG MB from a direct client: the answer, the server's
        resident memory at the peak and after.

At the end it checks that each server lived through its phase and was
served to a bus client throughout.

Usage: tests/soak/attack_peer.py [--build DIR] [--phases flood,idle,unread,big]
                                 [--seconds N] [--idle N] [--limit N]
                                 [--calls N] [--big MB]
"""

import argparse
import multiprocessing
import os
import resource
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from soak import ROOT, report, rss_kb, server_pid, start_bus  # noqa: E402

SERVICE = "qv_Runtime.Server"
ROOT_PATH = "/qv_Runtime"


# ---- D-Bus in raw bytes ----------------------------------------------------

def pad(b, n):
    return b + b"\0" * (-len(b) % n)


def message(serial, path, member, interface=None, destination=None, args=(), flags=0):
    """A method call, little-endian; `args` are strings."""
    body = b""
    for a in args:
        e = a.encode()
        body = pad(body, 4) + struct.pack("<I", len(e)) + e + b"\0"
    fields = b""

    def field(code, sig, value):
        nonlocal fields
        fields = pad(fields, 8) + bytes([code, 1]) + sig.encode() + b"\0"
        e = value.encode()
        fields += (bytes([len(e)]) if sig == "g" else struct.pack("<I", len(e))) + e + b"\0"

    field(1, "o", path)
    if interface:
        field(2, "s", interface)
    field(3, "s", member)
    if destination:
        field(6, "s", destination)
    if args:
        field(8, "g", "s" * len(args))
    head = struct.pack("<cBBBIII", b"l", 1, flags, 1, len(body), serial, len(fields)) + fields
    return pad(head, 8) + body


def framed_size(buf, at=0):
    """The size of the message at `at`, or None while its header is incomplete."""
    if len(buf) - at < 16:
        return None
    body, fields = struct.unpack_from("<I", buf, at + 4)[0], struct.unpack_from("<I", buf, at + 12)[0]
    return 16 + fields + (-fields % 8) + body


def parse(msg):
    """(type, reply serial, error name, first string argument) of one message."""
    mtype = msg[1]
    fields_len = struct.unpack_from("<I", msg, 12)[0]
    i, end = 16, 16 + fields_len
    reply_serial, error, signature = None, None, ""
    while i < end:
        i += -i % 8
        code, siglen = msg[i], msg[i + 1]
        sig = msg[i + 2:i + 2 + siglen].decode()
        i += 3 + siglen
        if sig == "u":
            i += -i % 4
            value = struct.unpack_from("<I", msg, i)[0]
            i += 4
        elif sig == "g":
            n = msg[i]
            value = msg[i + 1:i + 1 + n].decode()
            i += n + 2
        else:
            i += -i % 4
            n = struct.unpack_from("<I", msg, i)[0]
            value = msg[i + 4:i + 4 + n].decode()
            i += n + 5
        if code == 5:
            reply_serial = value
        elif code == 4:
            error = value
        elif code == 8:
            signature = value
    first = None
    body = end + (-end % 8)
    if signature[:1] in ("s", "o"):
        n = struct.unpack_from("<I", msg, body)[0]
        first = msg[body + 4:body + 4 + n].decode(errors="replace")
    return mtype, reply_serial, error, first


def connect(address):
    """A socket connected to a D-Bus address (unix:path= or unix:abstract=)."""
    spec = dict(kv.split("=", 1) for kv in address.split(":", 1)[1].split(","))
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(spec["path"] if "path" in spec else "\0" + spec["abstract"])
    return s


def authentication():
    return b"\0AUTH EXTERNAL " + str(os.geteuid()).encode().hex().encode() + b"\r\nBEGIN\r\n"


class Client:
    """A client that waits for the answer to each of its calls."""

    def __init__(self, address, bus):
        self.sock = connect(address)
        self.buf = bytearray()
        self.serial = 0
        self.sock.sendall(authentication())
        while b"\r\n" not in self.buf:
            self._fill()
        line, _, rest = bytes(self.buf).partition(b"\r\n")
        if not line.startswith(b"OK"):
            raise RuntimeError("not authenticated: %r" % line)
        self.buf = bytearray(rest)
        if bus:
            self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello")

    def _fill(self):
        data = self.sock.recv(1 << 20)
        if not data:
            raise ConnectionError("closed by the server")
        self.buf += data

    def call(self, destination, path, interface, member, args=(), timeout=60.0):
        """(error name or None, first string argument)."""
        self.serial += 1
        self.sock.sendall(message(self.serial, path, member, interface, destination, args))
        self.sock.settimeout(timeout)
        while True:
            size = framed_size(self.buf)
            if size is None or len(self.buf) < size:
                self._fill()
                continue
            msg = bytes(self.buf[:size])
            del self.buf[:size]
            mtype, reply_serial, error, first = parse(msg)
            if mtype in (2, 3) and reply_serial == self.serial:
                return error, first

    def close(self):
        self.sock.close()


def bus_client(address):
    return Client(address, bus=True)


def peer_address(bus):
    error, value = bus.call(SERVICE, ROOT_PATH, "qv_Runtime.Factory", "GetPeerAddress")
    if error:
        raise RuntimeError(error)
    return value


def timed_call(bus):
    began = time.monotonic()
    error, _ = bus.call(SERVICE, ROOT_PATH, "qv_Runtime.Factory", "GetPeerAddress")
    return (time.monotonic() - began) * 1000.0, error


def introspect_calls(count):
    one = message(1, ROOT_PATH, "Introspect", "org.freedesktop.DBus.Introspectable")
    return one * count


# ---- measuring the server --------------------------------------------------

def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def cpu_percent(pid, seconds):
    before = cpu_ticks(pid)
    time.sleep(seconds)
    return (cpu_ticks(pid) - before) * 100.0 / os.sysconf("SC_CLK_TCK") / seconds


def descriptors(pid):
    try:
        return len(os.listdir("/proc/%d/fd" % pid))
    except OSError:
        return -1


class PeakMemory(threading.Thread):
    """Samples the server's resident memory until stopped."""

    def __init__(self, pid, every=0.01):
        super().__init__(daemon=True)
        self.pid, self.every, self.peak, self.running = pid, every, rss_kb(pid), True
        self.start()

    def run(self):
        while self.running:
            self.peak = max(self.peak, rss_kb(self.pid))
            time.sleep(self.every)

    def stop(self):
        self.running = False
        self.join()
        return self.peak


class Waits(threading.Thread):
    """A bus client calling the server every `every` seconds until stopped."""

    def __init__(self, address, every):
        super().__init__(daemon=True)
        self.bus, self.every, self.waits, self.errors, self.running = bus_client(address), every, [], 0, True
        self.start()

    def run(self):
        while self.running:
            ms, error = timed_call(self.bus)
            self.waits.append(ms)
            self.errors += 1 if error else 0
            time.sleep(self.every)

    def stop(self):
        self.running = False
        self.join()
        self.bus.close()
        return self.waits


def describe(waits):
    if not waits:
        return "no calls"
    waits = sorted(waits)
    return "%d calls, median %.1f ms, 99th percentile %.1f ms, worst %.1f ms" % (
        len(waits), statistics.median(waits), waits[int(len(waits) * 0.99) - 1 if len(waits) > 1 else 0], waits[-1])


# ---- the phases --------------------------------------------------------------

def flooder(address, seconds, counter):
    """Pipelines Introspect calls and reads the answers, for `seconds`."""
    s = connect(address)
    s.sendall(authentication())
    chunk = introspect_calls(1000)
    stop = time.monotonic() + seconds

    def drain():
        try:
            while s.recv(1 << 20):
                pass
        except OSError:
            pass

    threading.Thread(target=drain, daemon=True).start()
    while time.monotonic() < stop:
        s.sendall(chunk)
        counter.value += 1000
    s.close()


def phase_flood(o, address, pid, failures):
    bus = bus_client(address)
    direct = peer_address(bus)
    bus.close()
    quiet = Waits(address, 0.01)
    time.sleep(2)
    alone = quiet.stop()
    counter = multiprocessing.Value("q", 0, lock=False)
    flood = multiprocessing.Process(target=flooder, args=(direct, o.seconds, counter))
    waits = Waits(address, 0.01)
    began = time.monotonic()
    flood.start()
    flood.join()
    elapsed = time.monotonic() - began
    flooded = waits.stop()
    print("flood: a direct client sent %.0f calls/s for %.0f s" % (counter.value / elapsed, elapsed))
    print("flood: bus client alone:       %s" % describe(alone))
    print("flood: bus client beside it:   %s" % describe(flooded))
    if flooded and max(flooded) > 1000:
        failures.append("a bus client waited %.0f ms beside a flooding direct client" % max(flooded))


def open_idle(path, count):
    idle = []
    for _ in range(count):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.connect(path)
        except OSError:
            s.close()
            break
        idle.append(s)
    return idle


def closed_by_server(s):
    s.setblocking(False)
    try:
        return s.recv(4096) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True


def new_direct_client(path):
    """What became of a new direct client: answered, refused or unanswered."""
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(path)
        s.settimeout(5)
        s.sendall(authentication())
        answer = s.recv(4096)
        return "answered" if answer.startswith(b"OK") else "refused at once"
    except socket.timeout:
        return "unanswered within 5 s"
    except OSError as e:
        return "refused (%s)" % e.strerror
    finally:
        s.close()


def idle_round(o, env, address, pid, limit, count, failures, files_left=True):
    """`files_left`: the limit leaves the server descriptors of its own
    beside the direct connections it serves."""
    bus = bus_client(address)
    path = peer_address(bus)[len("unix:path="):]
    hard = resource.prlimit(pid, resource.RLIMIT_NOFILE)[1]
    resource.prlimit(pid, resource.RLIMIT_NOFILE, (limit, hard))
    began = time.monotonic()
    idle = open_idle(path, count)
    time.sleep(1)
    held = descriptors(pid)
    cpu = cpu_percent(pid, 3)
    newcomer = new_direct_client(path)
    ms, error = timed_call(bus)
    settings = subprocess.run([os.path.join(o.build, "tools", "qvctl"), "settings", "set", "Soak", "Key", "1"],
                              env=dict(env, QV_RUNTIME_ROUTE="bus"), capture_output=True, timeout=60).returncode
    print("idle (limit %d): %d connections made, the server holds %d descriptors, uses %.0f %% CPU; a new direct "
          "client: %s; a bus call: %s in %.1f ms; the settings file: %s"
          % (limit, len(idle), held, cpu, newcomer, error or "answered", ms, "written" if settings == 0 else "NOT written"))
    while time.monotonic() - began < 120 and not all(closed_by_server(s) for s in idle):
        time.sleep(0.2)
    closed = sum(closed_by_server(s) for s in idle)
    print("idle (limit %d): %d of %d closed by the server after %.1f s; a new direct client then: %s"
          % (limit, closed, len(idle), time.monotonic() - began, new_direct_client(path)))
    for s in idle:
        s.close()
    resource.prlimit(pid, resource.RLIMIT_NOFILE, (hard, hard))
    if cpu > 50:
        failures.append("the server used %.0f %% CPU among idle connections (limit %d)" % (cpu, limit))
    if error or (files_left and settings != 0):
        failures.append("bus clients were not served among idle connections (limit %d)" % limit)
    bus.close()


def phase_idle(o, env, address, pid, failures):
    own = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (own[1], own[1]))
    idle_round(o, env, address, pid, o.limit, o.idle, failures)
    idle_round(o, env, address, pid, 64, 200, failures, files_left=False)


def phase_unread(o, address, pid, failures):
    bus = bus_client(address)
    direct = peer_address(bus)
    bus.close()
    start = rss_kb(pid)
    s = connect(direct)
    s.sendall(authentication())
    s.setblocking(False)
    data = introspect_calls(o.calls)
    one = len(data) // o.calls
    memory = PeakMemory(pid, 0.05)
    waits = Waits(address, 0.05)
    sent, stalled = 0, time.monotonic()
    while sent < len(data) and time.monotonic() - stalled < 3:
        try:
            n = s.send(data[sent:sent + (1 << 20)])
            sent += n
            stalled = time.monotonic()
        except BlockingIOError:
            time.sleep(0.01)
    time.sleep(1)
    peak = memory.stop()
    during = waits.stop()
    s.close()
    time.sleep(2)
    after = rss_kb(pid)
    print("unread: the server took %d of %d calls whose answers went unread; resident memory %d kB at start, "
          "%d kB at the peak (%+d), %d kB after the client left (%+d)"
          % (sent // one, o.calls, start, peak, peak - start, after, after - start))
    print("unread: bus client meanwhile: %s" % describe(during))
    if peak - start > 64 * 1024:
        failures.append("unread answers took %d kB" % (peak - start))


def phase_big(o, address, pid, failures):
    bus = bus_client(address)
    direct = peer_address(bus)
    bus.close()
    start = rss_kb(pid)
    memory = PeakMemory(pid, 0.005)
    c = Client(direct, bus=False)
    began = time.monotonic()
    error, _ = c.call(None, ROOT_PATH, "qv_Runtime.Factory", "CreateObject", ["x" * (o.big << 20)], timeout=120)
    took = time.monotonic() - began
    time.sleep(0.5)
    peak = memory.stop()
    after = rss_kb(pid)
    c.close()
    print("big: a call of %d MB answered %s in %.1f s; resident memory %d kB at start, peak %+d kB (%.1f times the "
          "message), %+d kB after" % (o.big, error or "with a reply", took, start, peak - start,
                                      (peak - start) / 1024.0 / o.big, after - start))
    if (peak - start) > 3 * (o.big << 10):
        failures.append("a call of %d MB took %d kB" % (o.big, peak - start))


PHASES = {"flood": phase_flood, "idle": phase_idle, "unread": phase_unread, "big": phase_big}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--phases", default="flood,idle,unread,big")
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--idle", type=int, default=1100)
    ap.add_argument("--limit", type=int, default=1024)
    ap.add_argument("--calls", type=int, default=100000)
    ap.add_argument("--big", type=int, default=60)
    o = ap.parse_args()
    failures = []
    for name in o.phases.split(","):
        with tempfile.TemporaryDirectory() as tmp:
            for d in ("windows", "run", "root"):
                os.makedirs(os.path.join(tmp, d))
            # The activated server gets the daemon's environment.
            os.environ.update(QV_WINDIR=os.path.join(tmp, "windows"), XDG_RUNTIME_DIR=os.path.join(tmp, "run"),
                              QV_SYSTEM_ROOT=os.path.join(tmp, "root"), QV_REGISTRY=os.path.join(tmp, "registry.sqlite"),
                              QT_QPA_PLATFORM="offscreen")
            daemon, address = start_bus(o.build, tmp)
            env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
            try:
                # An object of a bus client keeps the server from ending
                # while the phase lasts.
                holder = bus_client(address)
                error, _ = holder.call(SERVICE, ROOT_PATH, "qv_Runtime.Factory", "CreateObject", ["qv_Runtime.qv_Misc"])
                if error:
                    raise RuntimeError(error)
                pid = server_pid(env)
                if name == "idle":
                    PHASES[name](o, env, address, pid, failures)
                else:
                    PHASES[name](o, address, pid, failures)
                if server_pid(env) != pid:
                    failures.append("the server of phase %s died" % name)
                holder.close()
            finally:
                daemon.terminate()
                daemon.wait()
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
