"""The connection to the qv_Runtime server, late-bound objects and their
events. Everything runs on the GLib main context of the calling thread: a
call waits by turning it, and meanwhile serves the calls the server makes
to this process's event sinks, so a sender receives its own PostReceive
while it waits in PostSend (the server calls the sink before it answers).
"""

import collections
import itertools
import json
import os
import time
import weakref

import dbus
import dbus.lowlevel
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

from . import _values
from ._values import MISSING, ObjectRef

SERVICE = "qv_Runtime.Server"
ROOT_PATH = "/qv_Runtime"
PROG_ID_PREFIX = "qv_Runtime."
FACTORY = "qv_Runtime.Factory"
OBJECT = "qv_Runtime.Object"
DISPATCH = "qv_Runtime.Dispatch"
SESSION = "qv_Runtime.Session"
AUTOMATION_ERROR = "qv_Runtime.Error.Automation"

# Invoke flags (COM).
METHOD, PROPERTY_GET, PROPERTY_PUT, PROPERTY_PUT_REF = 1, 2, 4, 8

# A call waits as long as the server takes: a box may wait for a person.
_NO_TIMEOUT = 2147483.0

# CreateObject reached a server that was ending, starting or gone before
# it answered: nothing was made, asking again is safe (as the C++ library).
_ASK_AGAIN = ("qv_Runtime.Error.ServerEnding", "org.freedesktop.DBus.Error.UnknownObject",
              "org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.Disconnected")
_ATTEMPTS = 20

_main_loop = DBusGMainLoop()


class Error(Exception):
    """A failed call: the D-Bus error name and text, and for an automation
    error (qv_Runtime.Error.Automation) its run-time error number (13 type
    mismatch, 53 file not found, ...), 0 for any other failure."""

    def __init__(self, name, text, number=0):
        super().__init__("%s: %s" % (name, text))
        self.name = name
        self.text = text
        self.number = number

    @classmethod
    def _of(cls, message):
        args = message.get_args_list()
        text = str(args[0]) if args else ""
        number = 0
        if message.get_error_name() == AUTOMATION_ERROR and len(args) > 1 and isinstance(args[1], dbus.Int32):
            number = int(args[1])
        return cls(message.get_error_name(), text, number)


class Ref:
    """A by-reference argument: pass it where a member takes one, read the
    value the server left in it afterwards from ``.value``."""

    def __init__(self, value=None):
        self.value = value

    def __repr__(self):
        return "Ref(%r)" % (self.value,)


# ---- waiting and serving ---------------------------------------------------

# Calls of the server to sinks of this process, served outside libdbus's
# own dispatching: a handler may call the server again and wait.
_incoming = collections.deque()
_idle_scheduled = False


def _serve_incoming():
    global _idle_scheduled
    _idle_scheduled = False
    while _incoming:
        sink, message = _incoming.popleft()
        sink.serve(message)
    return False


def _queue_incoming(sink, message):
    global _idle_scheduled
    _incoming.append((sink, message))
    if not _idle_scheduled:
        _idle_scheduled = True
        GLib.idle_add(_serve_incoming)


def _wait(done, timeout=None, poll=None):
    """Turns the main context until done() holds (or timeout seconds pass),
    serving this process's sinks meanwhile. False on timeout. With poll,
    done() is also asked every poll seconds, for what no event announces."""
    context = GLib.MainContext.default()
    deadline = None if timeout is None else time.monotonic() + timeout
    ticker = GLib.timeout_add(int(poll * 1000), lambda: True) if poll else None
    try:
        while not done():
            if deadline is not None:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                fired = []
                timer = GLib.timeout_add(max(1, int(left * 1000)), lambda: fired.append(True))
                context.iteration(True)
                if not fired:
                    GLib.source_remove(timer)
            else:
                context.iteration(True)
            _serve_incoming()
        return True
    finally:
        if ticker is not None:
            GLib.source_remove(ticker)


def _drain():
    """Serves what is ready in the main context without waiting."""
    context = GLib.MainContext.default()
    for _ in range(1000):
        if not context.iteration(False):
            break
    _serve_incoming()


# ---- one connection: the bus, or straight to the server --------------------

AnsweredBox = collections.namedtuple("AnsweredBox", "title text style answer")


class _Link:
    def __init__(self, connection, direct, answered_boxes):
        self.dbus = connection
        self.direct = direct
        self.sinks = {}
        self.answered_boxes = answered_boxes
        connection.add_message_filter(self._filter)

    def _filter(self, connection, message):
        if (isinstance(message, dbus.lowlevel.MethodCallMessage)
                and message.get_path() in self.sinks):
            _queue_incoming(self.sinks[message.get_path()], message)
            return dbus.lowlevel.HANDLER_RESULT_HANDLED
        if (isinstance(message, dbus.lowlevel.SignalMessage) and message.get_interface() == SESSION
                and message.get_member() == "BoxAnswered" and message.get_signature() == "ssii"):
            title, text, style, answer = message.get_args_list()
            self.answered_boxes.append(AnsweredBox(str(title), str(text), int(style), int(answer)))
            return dbus.lowlevel.HANDLER_RESULT_HANDLED
        return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED

    def is_open(self):
        return self.dbus.get_is_connected()

    def message(self, destination, path, interface, member, signature="", args=()):
        m = dbus.lowlevel.MethodCallMessage(destination=None if self.direct else destination,
                                            path=path, interface=interface, method=member)
        if signature:
            m.append(signature=signature, *args)
        return m

    def call(self, destination, path, interface, member, signature="", args=()):
        """The reply message (a return or an error) of a call, waited for."""
        replies = []
        message = self.message(destination, path, interface, member, signature, args)
        self.dbus.send_message_with_reply(message, replies.append, _NO_TIMEOUT, require_main_loop=True)
        # A connection that closes before it answers (a server reached just
        # as it ended) can leave the call pending for ever: its end is
        # looked for too, and answers as a disconnection.
        _wait(lambda: replies or not self.is_open(), poll=0.1)
        if not replies:
            # What came in before the end is still to be handed out (a
            # server that answers its last call and ends).
            _drain()
        if replies:
            return replies[0]
        return dbus.lowlevel.ErrorMessage(message, "org.freedesktop.DBus.Error.Disconnected",
                                          "the connection closed before the server answered")

    def send(self, destination, path, interface, member, signature="", args=()):
        m = self.message(destination, path, interface, member, signature, args)
        m.set_no_reply(True)
        self.dbus.send_message(m)
        self.dbus.flush()


def _checked(reply):
    if isinstance(reply, dbus.lowlevel.ErrorMessage):
        raise Error._of(reply)
    return reply


class Connection:
    """A client of the qv_Runtime server. It reaches the server straight
    through the server's own socket when the server offers one, and through
    the session bus otherwise (QV_RUNTIME_ROUTE=bus keeps it on the bus); the
    bus starts the server when none runs."""

    def __init__(self, address=None, unattended=False, route="direct"):
        self._address = address
        self._unattended = unattended
        self._prefer_direct = route == "direct" and os.environ.get("QV_RUNTIME_ROUTE", "").lower() != "bus"
        self._bus = None
        self._peer = None
        self._asked_for_peer = False
        self._answered_boxes = []

    # -- the route --

    def _open_bus(self):
        if self._address:
            connection = dbus.bus.BusConnection(self._address, mainloop=_main_loop)
        else:
            connection = dbus.bus.BusConnection(dbus.bus.BUS_SESSION, mainloop=_main_loop)
        return _Link(connection, False, self._answered_boxes)

    def _declare(self, link, unattended):
        link.call(SERVICE, ROOT_PATH, FACTORY, "SetUnattended", "b", (unattended,))

    def _link(self):
        if self._peer is not None and self._peer.is_open():
            return self._peer
        if self._peer is not None:
            # The server it went to has ended: the next one is asked anew.
            self._peer = None
            self._asked_for_peer = False
        if self._bus is None or not self._bus.is_open():
            self._bus = self._open_bus()
            if self._unattended:
                self._declare(self._bus, True)
        if not self._prefer_direct or self._asked_for_peer:
            return self._bus
        self._asked_for_peer = True
        offered = self._bus.call(SERVICE, ROOT_PATH, FACTORY, "GetPeerAddress")
        if isinstance(offered, dbus.lowlevel.ErrorMessage) or not offered.get_args_list()[0]:
            return self._bus
        try:
            self._peer = _Link(dbus.connection.Connection(str(offered.get_args_list()[0]), mainloop=_main_loop), True,
                               self._answered_boxes)
        except dbus.exceptions.DBusException:
            return self._bus
        if self._unattended:
            self._declare(self._peer, True)
        return self._peer

    @property
    def route(self):
        """"direct" or "bus": how calls reach the server now."""
        return "direct" if self._peer is not None and self._peer.is_open() else "bus"

    def set_unattended(self, unattended=True):
        """Nobody watches this client: every box its calls raise is answered
        at once with its default button and logged by the server, as
        without a display."""
        self._unattended = unattended
        for link in (self._bus, self._peer):
            if link is not None and link.is_open():
                self._declare(link, unattended)

    def take_answered_boxes(self):
        """The boxes of this client's calls that the server answered unseen
        (an unattended client) since the last time this was asked, oldest
        first, as AnsweredBox(title, text, style, answer)."""
        boxes = list(self._answered_boxes)
        del self._answered_boxes[:]
        return boxes

    # -- objects --

    def create(self, class_name):
        """A new object of a public class ("qv_Misc" or "qv_Runtime.qv_Misc")."""
        name = class_name[len(PROG_ID_PREFIX):] if class_name.lower().startswith(PROG_ID_PREFIX.lower()) else class_name
        for attempt in itertools.count(1):
            link = self._link()
            reply = link.call(SERVICE, ROOT_PATH, FACTORY, "CreateObject", "s", (PROG_ID_PREFIX + name,))
            if not isinstance(reply, dbus.lowlevel.ErrorMessage):
                service = SERVICE if link.direct else reply.get_sender()
                return Object(self, link, ObjectRef(service, reply.get_args_list()[0]))
            error = reply.get_error_name()
            if attempt == _ATTEMPTS or not (error in _ASK_AGAIN or error.startswith("org.freedesktop.DBus.Error.Spawn.")):
                raise Error._of(reply)
            if link is self._peer:
                self._peer = None
                self._asked_for_peer = False
            time.sleep(min(10 * attempt, 100) / 1000.0)

    def adopt(self, ref, link=None):
        """Takes over the reference the server gave this client to the
        object `ref` names (an object fetched from a qv_Clip area): the
        returned Object releases it."""
        if ref is None or ref.is_nothing():
            return None
        return Object(self, link or self._link(), ObjectRef(ref.service, ref.path))

    def serve(self, timeout=None, until=None):
        """Serves this process's event sinks for `timeout` seconds (None:
        until `until()` holds). Returns whether `until` held."""
        if until is None:
            _wait(lambda: False, timeout)
            return False
        return _wait(until, timeout)

    def close(self):
        """Ends the connections: the server releases whatever this client
        still holds."""
        for link in (self._peer, self._bus):
            if link is not None and link.is_open():
                link.dbus.flush()
                link.dbus.close()
        self._peer = self._bus = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def connect(unattended=False, address=None, route="direct"):
    """A connection to the qv_Runtime server of the session bus (or of the
    bus at `address`). unattended=True: no box of this client's calls ever
    waits for a person (see Connection.set_unattended)."""
    return Connection(address=address, unattended=unattended, route=route)


# ---- type information, once per class ----------------------------------------

class _ClassInfo:
    def __init__(self, type_info):
        self.slots = type_info["slots"]
        self.events = {s["name"].lower(): s for s in type_info.get("events", {}).get("slots", [])}
        self.ids = {}

    def slots_with_id(self, disp_id):
        return [s for s in self.slots if int(s["dispId"], 16) == disp_id]


_class_infos = {}


# ---- objects ------------------------------------------------------------------

class Event:
    """One event as a handler gets it: its parameters as attributes; the
    by-reference ones may be assigned, and go back to the server."""

    def __init__(self, name, params, values):
        object.__setattr__(self, "_event", name)
        object.__setattr__(self, "_params", {p["name"].lower(): p for p in params})
        object.__setattr__(self, "_values", {p["name"].lower(): v for p, v in zip(params, values)})

    def _param(self, attr):
        p = self._params.get(attr.lower())
        if p is None:
            raise AttributeError("%s has no parameter %s" % (self._event, attr))
        return p

    def __getattr__(self, attr):
        if attr.startswith("_"):
            raise AttributeError(attr)
        return self._values[self._param(attr)["name"].lower()]

    def __setattr__(self, attr, value):
        p = self._param(attr)
        if not p["byRef"]:
            raise AttributeError("%s of %s is passed by value" % (p["name"], self._event))
        self._values[p["name"].lower()] = value

    def __repr__(self):
        return "<%s %s>" % (self._event, ", ".join("%s=%r" % (p["name"], self._values[k]) for k, p in self._params.items()))


class _Sink:
    _counter = itertools.count(1)

    def __init__(self, obj, slot_handlers):
        self.path = "/qv_python/sink%d" % next(self._counter)
        self.obj = weakref.ref(obj)
        self.handlers = slot_handlers  # event name (lower) -> [handler]
        self.link = obj._link

    def serve(self, message):
        obj = self.obj()
        event = obj._info.events.get((message.get_member() or "").lower()) if obj else None
        handlers = self.handlers.get((message.get_member() or "").lower(), []) if event else []
        try:
            if event is None:
                raise Error("org.freedesktop.DBus.Error.UnknownMethod", "no event %s" % message.get_member())
            params = event["params"]
            values = [_values.untyped(v, p["signature"]) for v, p in zip(message.get_args_list(), params)]
            e = Event(event["name"], params, values)
            for handler in list(handlers):
                handler(e)
            reply = dbus.lowlevel.MethodReturnMessage(message)
            out = [(p["signature"], _values.typed(e._values[p["name"].lower()], p["signature"])) for p in params if p["byRef"]]
            if out:
                reply.append(signature="".join(s for s, _ in out), *[v for _, v in out])
        except Exception as failure:  # the server skips a failing sink and notes why
            number = getattr(failure, "number", 0) or 440
            text = getattr(failure, "text", None) or str(failure)
            reply = dbus.lowlevel.ErrorMessage(message, AUTOMATION_ERROR, "%d: %s" % (number, text))
            reply.append(dbus.Int32(number), signature="i")
        if self.link.is_open():
            self.link.dbus.send_message(reply)


class _Member:
    def __init__(self, obj, name, disp_id, flags, params):
        self._obj, self._name, self._id, self._flags, self._params = obj, name, disp_id, flags, params

    def __call__(self, *args, **kwargs):
        return self._obj._invoke(self._id, self._flags, _arrange(self._name, self._params, args, kwargs))

    def __repr__(self):
        return "<member %s of %s>" % (self._name, self._obj)


def _arrange(name, params, args, kwargs):
    """Positional and keyword arguments in declaration order; the ones left
    out in between are MISSING, trailing ones are not sent."""
    given = list(args)  # too many: the server says so (450)
    names = [p["name"].lower() for p in params]
    for key, value in kwargs.items():
        if key.lower() not in names:
            raise TypeError("%s has no parameter %s" % (name, key))
        i = names.index(key.lower())
        given.extend([MISSING] * (i + 1 - len(given)))
        given[i] = value
    return given


class Object:
    """A server object, late-bound: members are attributes, found by
    GetIDsOfNames and called by Invoke with the class's type information,
    fetched once per class. ``m.WinPfad("SYSTEM")`` calls a method,
    ``meter.lEnd`` reads and ``meter.lEnd = 5`` writes a property. The
    reference is released by ``release()``, at the end of a ``with`` block
    or when the object goes."""

    def __init__(self, connection, link, ref):
        d = self.__dict__
        d["_connection"], d["_link"], d["_ref"] = connection, link, ref
        d["_class"] = ref.path.split("/")[2]
        d["_sink"] = None
        d["_released"] = False
        d["_info"] = self._class_info()

    # -- calls --

    def _call(self, interface, member, signature="", args=()):
        return _checked(self._link.call(self._ref.service, self._ref.path, interface, member, signature, args))

    def _class_info(self):
        info = _class_infos.get(self._class.lower())
        if info is None:
            reply = self._call(DISPATCH, "GetTypeInfo")
            info = _class_infos.setdefault(self._class.lower(), _ClassInfo(json.loads(str(reply.get_args_list()[0]))))
        return info

    def _id_of(self, name):
        disp_id = self._info.ids.get(name.lower())
        if disp_id is None:
            reply = self._call(DISPATCH, "GetIDsOfNames", "s", (name,))
            disp_id = self._info.ids.setdefault(name.lower(), int(reply.get_args_list()[0]) & 0xFFFFFFFF)
        return disp_id

    def _invoke(self, disp_id, flags, args):
        wire = dbus.Array([_values.encode(a.value if isinstance(a, Ref) else a) for a in args], signature="(qv)")
        reply = self._call(DISPATCH, "Invoke", "iqa(qv)", (dbus.Int32(disp_id - 2**32 if disp_id >= 2**31 else disp_id), flags, wire))
        result, out = reply.get_args_list()
        for given, value in zip(args, out):
            if isinstance(given, Ref):
                given.value = _values.decode(value)
        return _values.decode(result)

    def invoke(self, name, flags, *args):
        """Invoke by name with explicit flags (METHOD, PROPERTY_GET, ...)."""
        return self._invoke(self._id_of(name), flags, list(args))

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        disp_id = self._id_of(name)
        slots = self._info.slots_with_id(disp_id)
        method = next((s for s in slots if s["kind"] == "method"), None)
        if method is not None:
            return _Member(self, method["name"], disp_id, METHOD, method["params"])
        get = next((s for s in slots if s["kind"] == "propget"), None)
        if get is not None and get["params"]:
            return _Member(self, get["name"], disp_id, PROPERTY_GET, get["params"])
        return self._invoke(disp_id, PROPERTY_GET, [])

    def __setattr__(self, name, value):
        if name.startswith("_"):
            raise AttributeError("%s cannot be set" % name)
        disp_id = self._id_of(name)
        kinds = {s["kind"] for s in self._info.slots_with_id(disp_id)}
        by_ref = "propputref" in kinds and (isinstance(value, (Object, ObjectRef)) or value is None)
        self._invoke(disp_id, PROPERTY_PUT_REF if by_ref else PROPERTY_PUT, [value])

    def __dir__(self):
        return sorted({s["name"] for s in self._info.slots if not s["hidden"]} | set(super().__dir__()))

    # -- events --

    def on(self, event, handler):
        """Calls handler(Event) for every `event` of this object
        ("PostReceive", "Abbruch"); by-reference parameters the handler
        assigns go back to the server."""
        if event.lower() not in self._info.events:
            raise Error(AUTOMATION_ERROR, "5: %s raises no event %s" % (self._class, event), 5)
        if self._sink is None:
            sink = _Sink(self, {})
            self._link.sinks[sink.path] = sink
            try:
                cookie = self._call(OBJECT, "Advise", "o", (sink.path,)).get_args_list()[0]
            except Error:
                del self._link.sinks[sink.path]
                raise
            sink.cookie = int(cookie)
            self.__dict__["_sink"] = sink
        self._sink.handlers.setdefault(event.lower(), []).append(handler)
        return handler

    def off(self, event, handler):
        self._sink.handlers.get(event.lower(), []).remove(handler)

    # -- the reference --

    def object_ref(self):
        return self._ref

    @property
    def path(self):
        return self._ref.path

    def release(self):
        """Gives the reference back (once); the object goes when nobody else
        holds one."""
        if self._released:
            return
        self.__dict__["_released"] = True
        sink = self._sink
        if sink is not None:
            self._link.sinks.pop(sink.path, None)
        if self._link.is_open():
            self._call(OBJECT, "Release")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.release()

    def __del__(self):
        # No waiting in a finaliser: the Release is sent and not awaited.
        if self.__dict__.get("_released", True):
            return
        self.__dict__["_released"] = True
        try:
            if self._sink is not None:
                self._link.sinks.pop(self._sink.path, None)
            if self._link.is_open():
                self._link.send(self._ref.service, self._ref.path, OBJECT, "Release")
        except Exception:
            pass

    def __repr__(self):
        return "<qv_runtime.Object %s>" % self._ref.path
