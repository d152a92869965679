"""Automation values on the wire: the contract's Variant ``(qv)`` (a COM
VARTYPE code and the value), object references ``(so)``, and the typed
forms (s i n b as) the event sinks answer in. Python values map as a
scripting language's do: None is Empty, int a Long (a Double beyond it),
float a Double, str a String, bool a Boolean, a list of str a String(),
datetime a Date.
"""

import datetime

import dbus

EMPTY, NULL, INTEGER, LONG, SINGLE, DOUBLE, DATE, STRING, OBJECT, ERROR, BOOLEAN, BYTE = 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 17
STRING_ARRAY = 0x2008
# VARTYPE Error with this code marks an optional argument left out.
PARAM_NOT_FOUND = -2147352572  # 0x80020004 as int32

_OLE_EPOCH = datetime.datetime(1899, 12, 30)
_INT32 = range(-2**31, 2**31)


class _Null:
    """The automation Null (not Empty, which is None)."""

    def __repr__(self):
        return "qv_runtime.NULL"

    def __bool__(self):
        return False


class _Missing:
    """An optional argument left out."""

    def __repr__(self):
        return "qv_runtime.MISSING"


NULL_VALUE = _Null()
MISSING = _Missing()


class ObjectRef(tuple):
    """A server object as the wire names it: (bus name, object path);
    nothing is ("", "/")."""

    def __new__(cls, service="", path="/"):
        return super().__new__(cls, (str(service), str(path) or "/"))

    service = property(lambda self: self[0])
    path = property(lambda self: self[1])

    def is_nothing(self):
        return self.path == "/"


def _object_ref(value):
    ref = getattr(value, "object_ref", None)
    if ref is not None:
        return ref()
    if value is None:
        return ObjectRef()
    if isinstance(value, ObjectRef):
        return value
    raise TypeError("not an object: %r" % (value,))


def _ole_date(value):
    return (value - _OLE_EPOCH) / datetime.timedelta(days=1)


def _so(ref):
    return dbus.Struct((dbus.String(ref.service), dbus.ObjectPath(ref.path)), signature="so")


def encode(value):
    """The (qv) of a Python value."""
    if value is None:
        return dbus.Struct((dbus.UInt16(EMPTY), dbus.String("", variant_level=1)), signature="qv")
    if value is NULL_VALUE:
        return dbus.Struct((dbus.UInt16(NULL), dbus.String("", variant_level=1)), signature="qv")
    if value is MISSING:
        return dbus.Struct((dbus.UInt16(ERROR), dbus.Int32(PARAM_NOT_FOUND, variant_level=1)), signature="qv")
    if isinstance(value, bool):
        return dbus.Struct((dbus.UInt16(BOOLEAN), dbus.Boolean(value, variant_level=1)), signature="qv")
    if isinstance(value, int):
        if value in _INT32:
            return dbus.Struct((dbus.UInt16(LONG), dbus.Int32(value, variant_level=1)), signature="qv")
        return dbus.Struct((dbus.UInt16(DOUBLE), dbus.Double(value, variant_level=1)), signature="qv")
    if isinstance(value, float):
        return dbus.Struct((dbus.UInt16(DOUBLE), dbus.Double(value, variant_level=1)), signature="qv")
    if isinstance(value, str):
        return dbus.Struct((dbus.UInt16(STRING), dbus.String(value, variant_level=1)), signature="qv")
    if isinstance(value, datetime.datetime):
        return dbus.Struct((dbus.UInt16(DATE), dbus.Double(_ole_date(value), variant_level=1)), signature="qv")
    if isinstance(value, (list, tuple)) and not isinstance(value, ObjectRef) and all(isinstance(s, str) for s in value):
        return dbus.Struct((dbus.UInt16(STRING_ARRAY), dbus.Array(value, signature="s", variant_level=1)), signature="qv")
    ref = _object_ref(value)
    inner = _so(ref)
    return dbus.Struct((dbus.UInt16(OBJECT), dbus.Struct(inner, signature="so", variant_level=1)), signature="qv")


def decode(wire):
    """The Python value of a (qv)."""
    vt, inner = int(wire[0]), wire[1]
    if vt == EMPTY:
        return None
    if vt == NULL:
        return NULL_VALUE
    if vt in (INTEGER, LONG, BYTE):
        return int(inner)
    if vt in (SINGLE, DOUBLE):
        return float(inner)
    if vt == DATE:
        return _OLE_EPOCH + datetime.timedelta(days=float(inner))
    if vt == STRING:
        return str(inner)
    if vt == BOOLEAN:
        return bool(inner)
    if vt == STRING_ARRAY:
        return [str(s) for s in inner]
    if vt == OBJECT:
        return ObjectRef(inner[0], inner[1])
    if vt == ERROR:
        return MISSING if int(inner) == PARAM_NOT_FOUND else int(inner)
    raise ValueError("unknown VARTYPE %d" % vt)


def typed(value, signature):
    """A value in the typed form of a slot parameter (s i n b as (qv) (so))."""
    if signature == "s":
        return dbus.String("" if value is None else str(value))
    if signature == "i":
        return dbus.Int32(int(value or 0))
    if signature == "n":
        return dbus.Int16(int(value or 0))
    if signature == "b":
        return dbus.Boolean(bool(value))
    if signature == "as":
        return dbus.Array([str(s) for s in (value or [])], signature="s")
    if signature == "(so)":
        return _so(_object_ref(value))
    if signature == "(qv)":
        return encode(value)
    raise ValueError("no typed form for %s" % signature)


def untyped(value, signature):
    """The Python value of an argument in its typed form."""
    if signature == "(qv)":
        return decode(value)
    if signature == "(so)":
        return ObjectRef(value[0], value[1])
    if signature == "as":
        return [str(s) for s in value]
    if signature == "b":
        return bool(value)
    if signature in ("i", "n"):
        return int(value)
    return str(value)
