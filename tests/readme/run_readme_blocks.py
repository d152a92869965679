#!/usr/bin/env python3
"""Runs the README's shell blocks as a reader pastes them: in order, in an
empty home folder, with the tools of this build on the PATH and a private
session bus that starts the server of this build. A block fails the test
when qvctl or qv-langdb in it meets a usage error (status 2), qv-langdb
fails at all, or the block does not end within its time. A block that must
not run here says why in an HTML comment right above it:
<!-- not run by the README test: REASON -->

Usage: run_readme_blocks.py README.md TOOLS_DIR BUS_CONFIG
"""
import os
import re
import signal
import subprocess
import sys
import tempfile

SKIP = re.compile(r"<!--\s*not run by the README test:\s*(.+?)\s*-->")
BLOCK_SECONDS = 60

# Shell functions that stand in for the tools inside the blocks and note a
# usage error in $README_FAULTS; exported, so pipelines and $(...) use them.
WRAPPERS = r'''
qvctl() { command qvctl "$@"; local rc=$?; [ $rc -eq 2 ] && echo "qvctl $*: usage error" >> "$README_FAULTS"; return $rc; }
qv-langdb() { command qv-langdb "$@"; local rc=$?; [ $rc -ne 0 ] && echo "qv-langdb $*: status $rc" >> "$README_FAULTS"; return $rc; }
export -f qvctl qv-langdb
'''


def blocks(readme):
    """(line number, text, reason to skip or None) of every sh block."""
    lines = open(readme, encoding="utf-8").read().split("\n")
    found, i = [], 0
    while i < len(lines):
        if lines[i].strip() == "```sh":
            start = i + 1
            end = start
            while lines[end].strip() != "```":
                end += 1
            above = "\n".join(lines[max(0, i - 2):i])
            skip = SKIP.search(above)
            found.append((start, "\n".join(lines[start:end]), skip.group(1) if skip else None))
            i = end
        i += 1
    return found


def run_block(number, text, env, work):
    script = os.path.join(work, "block%d.sh" % number)
    with open(script, "w", encoding="utf-8") as f:
        f.write(WRAPPERS + text + "\n")
    # A group of its own: what a block leaves running in the background
    # (`sleep infinity | qvctl hold … &`) goes when the block ends.
    # Standard input holds one line: the new password `qv-langdb password`
    # asks for; a program that reads until end of input gets it at once.
    with open(os.path.join(work, "stdin"), "w", encoding="utf-8") as f:
        f.write("Neues-Kennwort\n")
    with open(os.path.join(work, "stdin"), encoding="utf-8") as stdin:
        proc = subprocess.Popen(["bash", script], cwd=work, env=env, stdin=stdin, start_new_session=True)
    try:
        proc.wait(timeout=BLOCK_SECONDS)
        timed_out = False
    except subprocess.TimeoutExpired:
        timed_out = True
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()
    return timed_out


def main():
    readme, tools, bus_config = sys.argv[1:4]
    if "DBUS_SESSION_BUS_ADDRESS_OF_TEST" not in os.environ:
        # Start again inside a private bus of our own.
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS_OF_TEST="1")
        return subprocess.call(["dbus-run-session", "--config-file=" + bus_config, "--", sys.executable] + sys.argv, env=env)

    with tempfile.TemporaryDirectory() as work:
        home = os.path.join(work, "home")
        os.makedirs(home)
        for name in ("a.qv3", "b.qv3"):  # what the meter's example copies
            open(os.path.join(work, name), "w").close()
        faults = os.path.join(work, "faults")
        open(faults, "w").close()
        env = dict(os.environ, HOME=home, PATH=os.path.abspath(tools) + ":" + os.environ["PATH"],
                   README_FAULTS=faults, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=home + "/.config",
                   XDG_DATA_HOME=home + "/.local/share", XDG_STATE_HOME=home + "/.local/state",
                   XDG_CONFIG_DIRS=work + "/etc/xdg", QV_REGISTRY=home + "/registry.sqlite")
        env.pop("QV_WINDIR", None)
        failed = []
        for number, (line, text, skip) in enumerate(blocks(readme), 1):
            if skip:
                print("-- README line %d: not run (%s)" % (line, skip))
                continue
            print("== README line %d" % line, flush=True)
            if run_block(number, text, env, work):
                failed.append("README line %d: did not end within %d s" % (line, BLOCK_SECONDS))
        failed += ["README: " + l for l in open(faults, encoding="utf-8").read().splitlines()]
        for f in failed:
            print("FAILED " + f)
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
