#!/usr/bin/env python3
"""Soak test of the server on a private session bus (not part of ctest).

Phase 1: CLIENTS client processes (qvctl), a few at a time, each creating
objects of every class or advising a post sink, killed at random moments
(also in the middle of a CreateObject), while one holder keeps the server
alive so its memory can be compared from start to end.
Phase 2: HANDOVERS runs of qvctl in a row with nobody else holding an
object: each run's end is the server's last Release, the next run's
CreateObject races it.

At the end it checks: one server or none, no object left, the server's
resident memory within a few MB of where it started. Prints the figures.

Usage: tests/soak/soak.py [--build DIR] [--clients N] [--handovers N] [--parallel N]
"""

import argparse
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLASSES = ["qv_Misc", "qv_User", "qv_Post", "qv_Fehler", "qv_Meter"]


def start_bus(build, tmp):
    service_dir = os.path.join(tmp, "services")
    os.makedirs(service_dir)
    server = os.path.join(build, "src", "qv_Runtime")
    with open(os.path.join(service_dir, "qv_Runtime.Server.service"), "w") as f:
        f.write("[D-BUS Service]\nName=qv_Runtime.Server\nExec=%s\n" % server)
    conf = os.path.join(tmp, "session.conf")
    with open(os.path.join(build, "tests", "e2e", "session.conf")) as f:
        text = f.read()
    text = re.sub(r"<servicedir>.*</servicedir>", "<servicedir>%s</servicedir>" % service_dir, text)
    with open(conf, "w") as f:
        f.write(text)
    # The daemon's log holds what the servers wrote to stderr.
    daemon = subprocess.Popen(["dbus-daemon", "--config-file=" + conf, "--print-address=1", "--nofork"],
                              stdout=subprocess.PIPE, stderr=open(os.path.join(tmp, "daemon.log"), "w"), text=True)
    return daemon, daemon.stdout.readline().strip()


def bus_call(env, *args):
    out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus"] + list(args), env=env, capture_output=True, text=True)
    return out.stdout if out.returncode == 0 else None


def server_pid(env):
    out = bus_call(env, "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:qv_Runtime.Server")
    return int(out.split()[-1]) if out else 0


def ended(env, pid, seconds=10.0):
    """Whether the server `pid` gives up the bus name within `seconds`. With
    no idle grace it does so as soon as no client holds an object: an
    object left behind keeps it (introspection shows a client only its own
    objects, so nobody else can list them)."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if server_pid(env) != pid:
            return True
        time.sleep(0.1)
    return False


def rss_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def servers_of(address):
    """Live qv_Runtime processes activated by this bus (the bus hands them
    its address in their environment)."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if not f.read().split(b"\0")[0].endswith(b"/qv_Runtime"):
                    continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                if address.encode() not in f.read():
                    continue
            with open("/proc/%s/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X"):
                    continue
            found.append(int(pid))
        except OSError:
            pass
    return found


def log_count(tmp, text):
    with open(os.path.join(tmp, "daemon.log"), errors="replace") as f:
        return f.read().count(text)


def random_client(qvctl, env, rng):
    kind = rng.random()
    if kind < 0.5:
        args = ["hold"] + rng.sample(CLASSES, rng.randint(1, len(CLASSES)))
    elif kind < 0.8:
        args = ["post", "monitor"]
    else:
        args = ["post", "send", "lMessageID=%d" % rng.randint(1, 1000)]
    return subprocess.Popen([qvctl] + args, env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--clients", type=int, default=1000)
    ap.add_argument("--handovers", type=int, default=200)
    ap.add_argument("--parallel", type=int, default=8)
    ap.add_argument("--seed", type=int, default=1)
    o = ap.parse_args()
    rng = random.Random(o.seed)
    qvctl = os.path.join(o.build, "tools", "qvctl")
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        windir = os.path.join(tmp, "windows")
        os.makedirs(windir)
        daemon, address = start_bus(o.build, tmp)
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address, QV_WINDIR=windir, QT_QPA_PLATFORM="offscreen",
                   QV_RUNTIME_IDLE_GRACE_MS="0")  # hand-overs race the end itself
        try:
            holder = subprocess.Popen([qvctl, "hold", "qv_User"], env=env, stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, text=True)
            holder.stdout.readline()
            pid = server_pid(env)
            # Warm up: every class once, so what the server allocates once is
            # in the starting figure.
            subprocess.run([qvctl, "hold"] + CLASSES, env=env, input="", capture_output=True, timeout=60)
            start_rss = rss_kb(pid)
            began = time.time()
            running, done, killed = [], 0, 0
            while done < o.clients or running:
                while done < o.clients and len(running) < o.parallel:
                    running.append((random_client(qvctl, env, rng), time.time() + rng.uniform(0.0, 0.4)))
                    done += 1
                time.sleep(0.005)
                for p, deadline in list(running):
                    if p.poll() is not None:
                        running.remove((p, deadline))
                    elif time.time() >= deadline:
                        p.send_signal(signal.SIGKILL)
                        p.wait()
                        killed += 1
                        running.remove((p, deadline))
            phase1 = time.time() - began
            # The server sees the killed clients leave from the bus.
            time.sleep(1.0)
            end_rss = rss_kb(pid)
            alive = server_pid(env) == pid
            holder.stdin.close()
            holder.wait(timeout=30)
            # Once the holder let go, only objects left behind keep the server.
            left = alive and not ended(env, pid)
            print("phase 1: %d clients (%d killed at random moments) in %.1f s; server %s; %s after the holder let "
                  "go; resident memory %d kB at start, %d kB at the end (%+d kB)"
                  % (o.clients, killed, phase1, "alive" if alive else "GONE", "still running" if left else "ended",
                     start_rss, end_rss, end_rss - start_rss))
            if not alive:
                failures.append("the server of phase 1 died")
            if left:
                failures.append("objects left after phase 1: the server still runs after the holder let go")
            if end_rss - start_rss > 8 * 1024:
                failures.append("the server grew by %d kB" % (end_rss - start_rss))

            began = time.time()
            errors = 0
            activations = log_count(tmp, "Successfully activated")
            previous = None
            for i in range(o.handovers + 1):
                # The next run asks for its object at a random moment of
                # the previous one's life, which holds the server's only
                # object: before, during or after its end.
                time.sleep(rng.uniform(0.0, 0.15))
                run = subprocess.Popen([qvctl, "user", "get"], env=env, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True) if i < o.handovers else None
                for p in filter(None, [previous]):
                    _, err = p.communicate(timeout=60)
                    if p.returncode != 0:
                        errors += 1
                        print("hand-over %d: qvctl failed: %s" % (i, err.strip()), file=sys.stderr)
                previous = run
            phase2 = time.time() - began
            time.sleep(1.5)
            activations = log_count(tmp, "Successfully activated") - activations
            servers = servers_of(address)
            print("phase 2: %d hand-overs in %.1f s, %d failed, %d servers started; %d server(s) running "
                  "at the end" % (o.handovers, phase2, errors, activations, len(servers)))
            if errors:
                failures.append("%d hand-overs failed" % errors)
            if len(servers) > 1:
                failures.append("%d servers run at once: %s" % (len(servers), servers))
        finally:
            daemon.terminate()
            daemon.wait()
    return report(failures)


def report(failures):
    """Prints each failure; the exit status of a soak run."""
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
