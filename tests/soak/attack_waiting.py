#!/usr/bin/python3
"""Attack on the server's waiting calls (not part of ctest, a minute or two).

CLIENTS direct clients (each on its own connection to the server's socket,
without the bus daemon between) keep CALLS PostSends each waiting on one
silent sink: a client whose PostReceive is never answered. Each waiting call
holds a fiber stack in the server; without a bound on all waiting calls
together, about 32 000 of them took every mapping the process may have and
aborted the server (std::bad_alloc out of the event loop, exit status 134).

Checks: the server survives; the calls beyond the bound are answered at once
with error 28 (Out of stack space), as many as go beyond it; a call that
would not wait is refused too while the bound is reached; when the sink
leaves, every waiting call is answered; when the attackers leave, their
objects go. Prints the figures: calls waiting and refused, the server's
mappings, resident and virtual memory before and at the peak.

Uses Debian's python3-dbus and python3-gi, hence the system's python.

Usage: tests/soak/attack_waiting.py [--build DIR] [--clients N] [--calls N] [--client-bound N] [--bound N]
"""

import argparse
import os
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

import dbus
import dbus.lowlevel
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from soak import ROOT, live_objects, report, servers_of, start_bus  # noqa: E402

SERVICE = "qv_Runtime.Server"
ROOT_PATH = "/qv_Runtime"
FACTORY = "qv_Runtime.Factory"
OBJECT = "qv_Runtime.Object"
AUTOMATION_ERROR = "qv_Runtime.Error.Automation"
SINK_PATH = "/sink"
NO_BOUND_S = 24 * 3600  # a client-side timeout the attack never reaches


def process_figures(pid):
    """Mappings, resident and virtual kB of a live process; None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            if f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X"):
                return None
        with open("/proc/%d/maps" % pid) as f:
            maps = sum(1 for _ in f)
        status = {}
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                key, _, value = line.partition(":")
                status[key] = value.split()
        return {"maps": maps, "rss_kb": int(status["VmRSS"][0]), "virt_kb": int(status["VmSize"][0])}
    except (OSError, KeyError, IndexError):
        return None


def default_value(sig):
    """A plain value of one complete D-Bus type."""
    if sig[0] == "a":
        return {} if sig[1] == "{" else dbus.Array([], signature=sig[1:])
    if sig[0] == "(":
        return dbus.Struct(tuple(default_value(t) for t in split_types(sig[1:-1])), signature=sig[1:-1])
    if sig == "v":
        return dbus.String("", variant_level=1)
    return {"s": "", "o": "/", "g": "", "b": False, "d": 0.0}.get(sig, 0)


def split_types(sig):
    """The complete types of a signature."""
    types, i = [], 0
    while i < len(sig):
        j = i
        while sig[j] == "a":
            j += 1
        if sig[j] in "({":
            depth = 0
            while True:
                depth += {"(": 1, "{": 1, ")": -1, "}": -1}.get(sig[j], 0)
                j += 1
                if depth == 0:
                    break
        else:
            j += 1
        types.append(sig[i:j])
        i = j
    return types


def post_send_call(conn, post_path):
    """The interface, signature and arguments of PostSend as the object
    describes itself."""
    xml = conn.call_blocking(None, post_path, "org.freedesktop.DBus.Introspectable", "Introspect", "", [])
    for itf in ET.fromstring(str(xml)).iter("interface"):
        for method in itf.iter("method"):
            if method.get("name") == "PostSend":
                types = [a.get("type") for a in method.iter("arg") if a.get("direction", "in") == "in"]
                return itf.get("name"), "".join(types), [default_value(t) for t in types]
    raise RuntimeError("qv_Post describes no PostSend")


def create_post(conn):
    return str(conn.call_blocking(None, ROOT_PATH, FACTORY, "CreateObject", "s", ["qv_Post"]))


class Attack:
    """The sink, the attackers and what became of their calls."""

    def __init__(self, peer_address, clients, calls):
        self.peer_address = peer_address
        self.sink_received = 0
        self.sink = dbus.connection.Connection(peer_address)
        self.sink.add_message_filter(self.swallow)
        sink_post = create_post(self.sink)
        self.sink.call_blocking(None, sink_post, OBJECT, "Advise", "o", [SINK_PATH])
        self.attackers = []
        for _ in range(clients):
            conn = dbus.connection.Connection(peer_address)
            self.attackers.append((conn, create_post(conn)))
        self.calls = calls
        self.answered = 0
        self.errors = {}  # error text (its first words) -> count

    def swallow(self, conn, msg):
        """The silent sink: takes every PostReceive and never answers."""
        if isinstance(msg, dbus.lowlevel.MethodCallMessage) and msg.get_member() == "PostReceive":
            self.sink_received += 1
            return dbus.lowlevel.HANDLER_RESULT_HANDLED
        return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED

    def send_all(self):
        itf, sig, args = post_send_call(*self.attackers[0])
        for conn, post in self.attackers:
            for _ in range(self.calls):
                conn.call_async(None, post, itf, "PostSend", sig, args, reply_handler=self.on_reply,
                                error_handler=self.on_error, timeout=NO_BOUND_S)

    def on_reply(self, *_):
        self.answered += 1

    def on_error(self, e):
        self.answered += 1
        text = e.get_dbus_message() if e.get_dbus_name() == AUTOMATION_ERROR else e.get_dbus_name()
        key = str(text).split(";")[0][:90]  # the number and the reason
        self.errors[key] = self.errors.get(key, 0) + 1

    def refused(self, marker):
        return sum(n for text, n in self.errors.items() if text.startswith("28: ") and marker in text)

    def call_of_a_newcomer(self):
        """A call that never waits, from a new client: None when answered, else the error text."""
        conn = dbus.connection.Connection(self.peer_address)
        try:
            conn.call_blocking(None, ROOT_PATH, FACTORY, "GetPeerAddress", "", [], timeout=30)
            return None
        except dbus.DBusException as e:
            return e.get_dbus_message()
        finally:
            conn.close()


def run_until(done, timeout_s, on_tick=lambda: None):
    """Runs the main loop until done() holds or timeout_s passed; calls on_tick every 0.2 s."""
    loop = GLib.MainLoop()
    deadline = time.time() + timeout_s

    def tick():
        on_tick()
        if done() or time.time() > deadline:
            loop.quit()
            return False
        return True

    GLib.timeout_add(200, tick)
    loop.run()
    return done()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--clients", type=int, default=520, help="direct clients (64 calls each reach ~33 000)")
    ap.add_argument("--calls", type=int, default=64, help="calls per client")
    ap.add_argument("--client-bound", type=int, default=64, help="the server's bound on one client's waiting calls")
    ap.add_argument("--bound", type=int, default=4096, help="the server's bound on all waiting calls")
    ap.add_argument("--timeout", type=float, default=300.0, help="seconds for each phase")
    o = ap.parse_args()
    DBusGMainLoop(set_as_default=True)
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        windir, runtime = os.path.join(tmp, "windows"), os.path.join(tmp, "runtime")
        os.makedirs(windir)
        os.makedirs(runtime, mode=0o700)
        # Activated servers inherit the daemon's environment.
        os.environ.update(QV_WINDIR=windir, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen",
                          QV_REGISTRY=os.path.join(tmp, "registry.sqlite"))
        os.environ.pop("DISPLAY", None)
        daemon, address = start_bus(o.build, tmp)
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
        try:
            bus = dbus.bus.BusConnection(address)
            peer_address = str(bus.call_blocking(SERVICE, ROOT_PATH, FACTORY, "GetPeerAddress", "", []))
            pid = int(bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "GetConnectionUnixProcessID", "s", [SERVICE]))
            if not peer_address:
                raise RuntimeError("the server offers no direct address")
            began = time.time()
            attack = Attack(peer_address, o.clients, o.calls)
            start = process_figures(pid)
            total = o.clients * o.calls
            expected_waiting = min(o.clients * min(o.calls, o.client_bound), o.bound)
            attack.send_all()
            peak = dict(start)

            def sample():
                now = process_figures(pid)
                if now:
                    for k in peak:
                        peak[k] = max(peak[k], now[k])
                return now

            settled = run_until(lambda: not sample() or (attack.answered == total - expected_waiting
                                                         and attack.sink_received == expected_waiting),
                                o.timeout)
            alive = process_figures(pid) is not None
            print("attack: %d clients x %d PostSends = %d calls in %.1f s; server %s; %d waiting at the sink, "
                  "%d answered: %s" % (o.clients, o.calls, total, time.time() - began, "alive" if alive else "DIED",
                                       attack.sink_received, attack.answered, attack.errors))
            print("server: %d mappings, %d kB resident, %d kB virtual at the start; at the peak %d mappings, "
                  "%d kB resident, %d kB virtual" % (start["maps"], start["rss_kb"], start["virt_kb"], peak["maps"],
                                                      peak["rss_kb"], peak["virt_kb"]))
            if not alive:
                with open(os.path.join(tmp, "daemon.log"), errors="replace") as f:
                    print("the server's last words:\n" + "".join(f.readlines()[-5:]))
                failures.append("the server died under %d waiting calls" % attack.sink_received)
                return report(failures)
            if not settled:
                failures.append("%d calls answered and %d waiting after %.0f s, expected %d and %d"
                                % (attack.answered, attack.sink_received, o.timeout, total - expected_waiting,
                                   expected_waiting))
            refused = attack.refused("calls of all clients") + attack.refused("calls of this client")
            if refused != total - expected_waiting:
                failures.append("%d calls refused with 28, expected %d" % (refused, total - expected_waiting))

            newcomer = attack.call_of_a_newcomer()
            print("a newcomer's call while %d calls wait: %s" % (attack.sink_received, newcomer or "answered"))
            if expected_waiting >= o.bound and not (newcomer or "").startswith("28: "):
                failures.append("a newcomer's call at the bound was not refused with 28: %s" % newcomer)

            # The sink leaves: its calls count as answered and every waiting send is done.
            attack.sink.close()
            began = time.time()
            if not run_until(lambda: attack.answered == total, o.timeout):
                failures.append("%d of %d calls answered after the sink left" % (attack.answered, total))
            print("after the sink left: all %d calls answered in %.1f s: %s"
                  % (attack.answered, time.time() - began, attack.errors))
            if attack.call_of_a_newcomer() is not None:
                failures.append("a newcomer is still refused once nothing waits")

            for conn, _ in attack.attackers:
                conn.close()
            # The server ends once no client holds an object; else none may be left.
            run_until(lambda: process_figures(pid) is None, 10.0)
            left = live_objects(env) if servers_of(address) else []
            end = process_figures(pid)
            print("after the attackers left: server %s, objects left %s"
                  % ("ended by itself" if end is None else "running with %d kB resident" % end["rss_kb"], left))
            if left:
                failures.append("objects left: %s" % left)
        finally:
            daemon.terminate()
            daemon.wait()
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
