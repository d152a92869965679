"""The Python client against the real server of this build: late-bound
calls on every class, by-reference results, events with a receiver in a
second process, a sender served its own events while it waits, errors with
their numbers, references given back (the server ends after its last
client), and what an unattended client hears of the boxes nobody saw."""

import gc
import subprocess
import sys

import pytest

import qv_runtime
from qv_runtime import Ref

ROUTES = ["direct", "bus"]


def connect(bus, route="direct", **kwargs):
    conn = qv_runtime.connect(address=bus.address, route=route, **kwargs)
    return conn


# Each class, a member that writes and one that reads back (or a read with a
# known answer): catches a member not found by name, a property read as a
# method or written with the wrong flags, optional arguments that must be
# given, and values that change type on the way.
EVERY_CLASS = [
    ("qv_Misc", lambda m, bus: m.WinPfad("PROGRAMM") == bus.server_dir + "/"),
    ("qv_Misc", lambda m, bus: m.Vestwin_Schreiben("Allg", "Farbe", "blau") == -1 and m.Vestwin_Eintrag("Allg", "Farbe", "rot") == "blau"),
    ("qv_Misc", lambda m, bus: m.MsgBoxExt("no display: answered OK") == 1),  # five optional arguments left out
    ("qv_Meter", lambda m, bus: setattr(m, "lEnd", 250) or m.lEnd == 250),
    ("qv_Meter", lambda m, bus: setattr(m, "sCaption", "Größe") or m.sCaption == "Größe"),
    ("qv_Post", lambda m, bus: m.GetNewObjectID + 1 == m.GetNewObjectID),
    ("qv_Post", lambda m, bus: setattr(m, "PostReceiveOff", True) or m.PostReceiveOff is True),
    ("qv_Clip", lambda m, bus: setattr(m, "sTag", "Etikett") or m.sTag == "Etikett"),
    ("qv_User", lambda m, bus: setattr(m, "lUserId", 17) or m.lUserId == 17),
    ("qv_SystemInfo", lambda m, bus: isinstance(m.DatumTrennzeichen, str) and len(m.DatumTrennzeichen) == 1),
    ("qv_Fehler", lambda m, bus: setattr(m, "NoVisibleNextMsg", True) or m.NoVisibleNextMsg is True),
    ("qv_bffDialog", lambda m, bus: setattr(m, "sTitel", "Ordner") or m.bCancel is False),
]


@pytest.mark.parametrize("class_name,works", EVERY_CLASS, ids=[c for c, _ in EVERY_CLASS])
def test_late_bound_members_of_every_class(bus, class_name, works):
    conn = connect(bus)
    with conn.create(class_name) as obj:
        assert works(obj, bus)


def test_type_information_is_fetched_once_per_class(bus):
    conn = connect(bus)
    first, second, other = conn.create("qv_Meter"), conn.create("qv_Meter"), conn.create("qv_Misc")
    assert first._info is second._info
    assert first._info is not other._info
    assert {"lEnd", "AllgmeterStart"} <= set(dir(first))


@pytest.mark.parametrize("route", ROUTES)
def test_by_reference_arguments_come_back_in_their_holders(bus, route):
    conn = connect(bus, route)
    sender, receiver = conn.create("qv_Post"), conn.create("qv_Post")
    sender.PostReceiveOff = True

    def received(e):
        e.sDB_IDList = "%s;%d" % (e.sDB_Source, e.lMessageID)

    receiver.on("PostReceive", received)
    id_list, source, plain = Ref("vorher"), Ref("Adressen"), "Kunden"
    sender.PostSend(0, "", 0, 0, plain, 0, 0, 5, False, source, id_list)
    assert id_list.value == "Adressen;5"
    assert source.value == "Adressen"
    assert plain == "Kunden"
    by_name = Ref("")
    sender.PostSend(lMessageID=9, sDB_Source="Artikel", sDB_IDList=by_name)
    assert by_name.value == "Artikel;9", "arguments by name, the ones between left out"


RECEIVER = r"""
import os, sys, qv_runtime
conn = qv_runtime.connect(address=os.environ["QV_TEST_BUS"], route=sys.argv[1])
post = conn.create("qv_Post")
done = []

def received(e):
    if e.lMessageID < 0:
        done.append(True)
    else:
        e.sDB_IDList = "%s:%d" % (e.sDB_Source, e.lMessageID)

post.on("PostReceive", received)
print("ready", conn.route, flush=True)
sys.exit(0 if conn.serve(timeout=30, until=lambda: done) else 1)
"""


@pytest.mark.parametrize("route", ROUTES)
def test_a_receiver_in_a_second_process_changes_the_fields(bus, route):
    child = bus.python(RECEIVER, route)
    assert child.stdout.readline().split() == ["ready", route], child.stderr.read()
    conn = connect(bus, route)
    post = conn.create("qv_Post")
    post.PostReceiveOff = True
    fields = Ref("")
    post.PostSend(0, "", 0, 0, "", 0, 0, 5, False, "Adressen", fields)
    assert fields.value == "Adressen:5"
    post.PostSend(lMessageID=-1)
    assert child.wait(30) == 0, child.stderr.read()


@pytest.mark.parametrize("route", ROUTES)
def test_a_sender_gets_its_own_events_while_its_call_waits(bus, route):
    # The server calls the sender's own sink before it answers PostSend: a
    # client that only waited for its answer would never answer that call.
    conn = connect(bus, route)
    post = conn.create("qv_Post")
    seen = []

    def received(e):
        seen.append(e.lMessageID)
        e.sDB_IDList = "von mir"
        e.lMessageID += 1

    post.on("PostReceive", received)
    message_id, id_list = Ref(41), Ref("")
    post.PostSend(0, "", 0, 0, "", 0, 0, message_id, False, "", id_list)
    assert seen == [41]
    assert (message_id.value, id_list.value) == (42, "von mir")
    assert conn.route == route


def test_failures_raise_errors_with_their_numbers(bus):
    conn = connect(bus)
    misc, meter = conn.create("qv_Misc"), conn.create("qv_Meter")
    cases = [
        ("no such member", lambda: misc.Gibtsnicht(), 438),
        ("a text for a Long", lambda: meter.invoke("lEnd", qv_runtime.PROPERTY_PUT, "viel"), 13),
        ("a required argument left out", lambda: misc.WinPfad(), 449),
        ("too many arguments", lambda: misc.WinPfad("A", "B"), 450),
        ("a number too large for a Long", lambda: meter.invoke("lEnd", qv_runtime.PROPERTY_PUT, 2.0**40), 6),
        ("no such class", lambda: conn.create("qv_Gibtsnicht"), 0),
    ]
    for what, call, number in cases:
        with pytest.raises(qv_runtime.Error) as failure:
            call()
        assert failure.value.number == number, what
        if number:
            assert failure.value.name == "qv_Runtime.Error.Automation", what
            assert failure.value.text.startswith("%d: " % number), what


MAKER = r"""
import os, qv_runtime
conn = qv_runtime.connect(address=os.environ["QV_TEST_BUS"])
kept = [conn.create("qv_Misc"), conn.create("qv_Meter")]
print("made", flush=True)
"""


def _released_by_with(bus, conn):
    with conn.create("qv_Misc") as misc:
        pid = bus.server_pid()
        misc.WinPfad("PROGRAMM")
    return pid


def _released_by_deletion(bus, conn):
    misc = conn.create("qv_Misc")
    pid = bus.server_pid()
    del misc
    gc.collect()
    return pid


def _released_by_exit(bus, conn):
    child = bus.python(MAKER)
    assert child.stdout.readline().strip() == "made", child.stderr.read()
    pid = bus.server_pid()
    assert child.wait(30) == 0, child.stderr.read()
    return pid


@pytest.mark.parametrize("release", [_released_by_with, _released_by_deletion, _released_by_exit],
                         ids=["with block", "deletion", "process exit"])
def test_references_go_back_and_the_server_ends_after_the_last_client(bus, release):
    # The connection stays open: only the references may let the server go.
    conn = connect(bus)
    pid = release(bus, conn)
    assert pid
    assert bus.ended(pid, serve=lambda seconds: conn.serve(timeout=seconds)), "the server still runs"


@pytest.mark.parametrize("route", ROUTES)
def test_an_unattended_client_hears_of_the_boxes_answered_unseen(bus, route):
    # Catches a script left without the message of a box nobody saw, and a
    # box told to a client that did not ask for it.
    script, person = connect(bus, route, unattended=True), connect(bus, route)
    assert script.create("qv_Misc").WinPfad("NOPE") == ""
    boxes = script.take_answered_boxes()
    assert [(b.title, "NOPE" in b.text, b.answer) for b in boxes] == [("INSTALLATIONS-FEHLER", True, 1)]
    assert script.take_answered_boxes() == []
    assert person.create("qv_Misc").WinPfad("NOPE") == ""
    assert person.take_answered_boxes() == []


CLOSES_UNANSWERED = r"""
import os, socket, sys, threading
import dbus.connection
from qv_runtime import _client

path = os.path.join(sys.argv[1], "peer")
listener = socket.socket(socket.AF_UNIX)
listener.bind(path)
listener.listen(1)

def take_and_close():
    peer, _ = listener.accept()
    peer.recv(4096)  # the start of the authentication, never answered
    peer.close()

threading.Thread(target=take_and_close, daemon=True).start()
link = _client._Link(dbus.connection.Connection("unix:path=" + path, mainloop=_client._main_loop), True, [])
reply = link.call(None, "/qv_Runtime", "qv_Runtime.Factory", "CreateObject", "s", ("qv_Runtime.qv_Misc",))
print(reply.get_error_name())
"""


def test_a_call_whose_connection_closes_unanswered_fails_instead_of_waiting(tmp_path):
    # A server reached on its direct socket just as it ends takes the
    # connection and closes it: the call must end (create() then asks the
    # next server) rather than wait for ever. Its own process, so a call
    # that waits fails this test instead of hanging the suite.
    done = subprocess.run([sys.executable, "-c", CLOSES_UNANSWERED, str(tmp_path)], capture_output=True, text=True,
                          timeout=30)
    assert done.stdout.strip() == "org.freedesktop.DBus.Error.Disconnected", done.stderr
