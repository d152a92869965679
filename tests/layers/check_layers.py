#!/usr/bin/env python3
"""Checks the one-way layers of the source tree.

Every include of a project header in src/, client/ and tools/ (written
"..." or <...>, in .h, .hpp, .cpp and the other C++ file kinds) must point to
a layer the including file may use (docs/ARCHITECTURE.md, section 1):

  core/                      core only, QtCore only
  logic folders, in order    core and logic folders before them, QtCore only
  platform/<kind>/           core, logic and its own adapter folder
  automation/ (wire)         core and the wire library, QtCore only
  automation/sdbus/          the transport on sd-bus: core, the wire library
  automation/server|classes  core, logic, the wire library, the bus side;
                             QtCore only (the bus is reached through the seam)
  server/                    anything
  client/                    core, the wire library and its sd-bus
                             transport, the client library; QtCore only
  tools/<tool>/              core, logic, adapters, the wire library, the
                             client library and its own folder

No file in src/ may run an event loop of its own (QEventLoop) or a window's
exec(): a call that waits is a task that is suspended and answered later.

Prints one line per broken rule ("file:line: reason") and exits 1 when there
is any; exits 0 on a clean tree.
"""

import argparse
import os
import re
import sys

LOGIC = ["config", "trace", "util", "db", "errors", "translation", "dialogs", "meter",
         "post", "system", "xml", "clip", "registry", "locale"]
ADAPTERS = ["platform/qt", "platform/sqlcipher", "platform/posix"]
WIRE = "automation"
SDBUS = "automation/sdbus"
# The first folder of every project include: what <...> may not hide.
PROJECT_ROOTS = {"core", "platform", "automation", "server", "qv"} | set(LOGIC)
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".cpp", ".cc", ".cxx")
BUS = ["automation/server", "automation/classes"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(rel):
    """The layer of a path relative to src/ (a file or an included name)."""
    parts = rel.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "platform" and len(parts) >= 3:
        return "platform/" + parts[1]
    if parts[0] == "automation":
        if len(parts) >= 3 and parts[1] in ("server", "classes", "sdbus"):
            return "automation/" + parts[1]
        return WIRE
    return parts[0]


def allowed_for(layer):
    """The src/ layers a file of `layer` may include."""
    if layer == "core":
        return {"core"}
    if layer in LOGIC:
        return {"core"} | set(LOGIC[: LOGIC.index(layer) + 1])
    if layer in ADAPTERS:
        return {"core", layer} | set(LOGIC)
    if layer == WIRE:
        return {"core", WIRE}
    if layer == SDBUS:
        return {"core", WIRE, SDBUS}
    if layer == "automation/server":
        return {"core", WIRE, "automation/server"} | set(LOGIC)
    if layer == "automation/classes":
        return {"core", WIRE} | set(BUS) | set(LOGIC)
    if layer == "server":
        return None  # the composition root may use everything
    return set()


def qt_modules_allowed(layer):
    if layer == "core" or layer in LOGIC:
        return {"QtCore"}
    if layer == WIRE or layer in BUS or layer == SDBUS or layer == "client":
        return {"QtCore"}
    return None


def qtcore_headers(include_dirs):
    names = set()
    for d in include_dirs:
        for candidate in (d, os.path.join(d, "QtCore")):
            if os.path.basename(candidate.rstrip("/")) == "QtCore" and os.path.isdir(candidate):
                names.update(os.listdir(candidate))
    return names


FOREIGN_SYSTEM = re.compile(r"^(sqlite3\.h|sqlcipher/|libxml/|X11/|xcb/|systemd/)")
NESTED_LOOPS = [
    (re.compile(r"\bQEventLoop\b"), "runs an event loop of its own (suspend the task instead)"),
    (re.compile(r"(?:->|\.)exec\s*\("), "runs exec() of a window or loop (show it and go on when it is finished)"),
]


def check_nested_loops(path, lines, problems):
    for n, line in enumerate(lines, 1):
        code = line.split("//", 1)[0]
        for pattern, reason in NESTED_LOOPS:
            if pattern.search(code):
                problems.append(f"{path}:{n}: {reason}")


def is_project_include(kind, name):
    """A header of this repository: "..." always, <...> when its first
    folder is one of ours (the angle brackets must not hide a back edge)."""
    return kind == '"' or name.split("/")[0] in PROJECT_ROOTS and "/" in name


def check_system_include(where, layer, name, modules, qtcore, problems):
    """A library header: only the Qt modules and platform libraries the layer may use."""
    own_library = (layer == "xml" and name.startswith("libxml/")) or (
        layer in (SDBUS, "client") and name.startswith("systemd/"))
    if FOREIGN_SYSTEM.match(name) and not own_library:
        problems.append(f"{where}: {layer}/ may not include <{name}> (a platform library belongs in an adapter)")
    elif name.startswith("Qt") and "/" in name:
        module = name.split("/")[0]
        if module not in modules:
            problems.append(f"{where}: {layer}/ may not include <{name}> ({module} belongs in an adapter)")
    elif name.startswith("Q") and qtcore and name not in qtcore:
        problems.append(f"{where}: {layer}/ may not include <{name}> (not a QtCore header)")


def check_src_file(path, rel, qtcore, problems):
    layer = layer_of(rel)
    allowed = allowed_for(layer)
    modules = qt_modules_allowed(layer)
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    check_nested_loops(path, lines, problems)
    for n, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, name = m.groups()
        where = f"{path}:{n}"
        if is_project_include(kind, name):
            target = layer_of(name)
            if target is None:
                continue  # a file beside this one
            if allowed is not None and target not in allowed:
                problems.append(f"{where}: {layer}/ may not include {name} ({target}/ is not below it)")
        elif modules is not None:
            check_system_include(where, layer, name, modules, qtcore, problems)


def check_outside_file(path, top, sub, qtcore, problems):
    """client/ and tools/: they build on the wire library, never the server;
    the client library, which applications link, on QtCore alone."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            if not is_project_include(kind, name):
                if top == "client":
                    check_system_include(f"{path}:{n}", "client", name, qt_modules_allowed("client"), qtcore, problems)
                continue
            target = layer_of(name)
            if target is None or name.startswith("qv/") or name.startswith(sub + "/"):
                continue
            if top == "client":
                ok = target in ("core", WIRE, SDBUS)
            else:
                ok = target in ("core", WIRE, SDBUS) or target in LOGIC or target in ADAPTERS
            if not ok:
                problems.append(f"{path}:{n}: {top}/ may not include {name} ({target}/ is the server's own)")


def sources(folder):
    for dirpath, _, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(dirpath, name)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("root", help="the repository (holds src/, client/, tools/)")
    ap.add_argument("--qt-include-dirs", default="", help="Qt's include folders, separated by ':' or ';'")
    args = ap.parse_args()

    qtcore = qtcore_headers([d for d in re.split(r"[:;]", args.qt_include_dirs) if d])
    problems = []
    src = os.path.join(args.root, "src")
    for path in sources(src):
        check_src_file(path, os.path.relpath(path, src), qtcore, problems)
    for top in ("client", "tools"):
        base = os.path.join(args.root, top)
        for path in sources(base):
            rel = os.path.relpath(path, base)
            check_outside_file(path, top, rel.split("/")[0], qtcore, problems)
    for p in problems:
        print(p)
    print(f"{len(problems)} line(s) break the layers" if problems else "layers: every include goes one way and nothing runs a loop of its own")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
