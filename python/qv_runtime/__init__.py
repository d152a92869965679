"""qv_runtime: a Python client of the qv_Runtime server, late-bound, on
python3-dbus and GLib.

    import qv_runtime
    conn = qv_runtime.connect()
    misc = conn.create("qv_Misc")
    print(misc.WinPfad("SYSTEM"))

See the README's Python section for events, by-reference arguments and
errors.
"""

from ._client import Connection, Error, Event, Object, Ref, connect, METHOD, PROPERTY_GET, PROPERTY_PUT, PROPERTY_PUT_REF
from ._values import MISSING, NULL_VALUE as NULL, ObjectRef

__all__ = ["Connection", "Error", "Event", "Object", "ObjectRef", "Ref", "connect", "MISSING", "NULL",
           "METHOD", "PROPERTY_GET", "PROPERTY_PUT", "PROPERTY_PUT_REF"]
