#pragma once
// Our BusValue and BusMessage read from and written to sd-bus messages: one
// generic reader and writer driven by the signatures, so every slot table's
// types ((qv), (so), as and the typed ones) pass without a line of their own.

#include "automation/BusMessage.h"

#include <systemd/sd-bus.h>

#include <cstddef>

namespace qv::sdbus {

// The arguments of `m` from its current position to the end. Throws
// AutomationError (type mismatch) for what our values cannot hold (a file
// descriptor) and for a message that ends early.
QList<wire::BusValue> readArguments(sd_bus_message* m);

// The whole message in our terms. `connection` names the direct connection
// it came on, empty for the bus. On a direct connection the caller is that
// connection, whatever SENDER or DESTINATION the message itself carries:
// only the bus daemon vouches for those, and a peer could write any name.
wire::BusMessage readMessage(sd_bus_message* m, const QString& connection = QString());

// About what the arguments of `m` take on the wire (never less), counted
// by looking at them where sd-bus holds them (nothing is copied) and no
// further than just past `limit`; `m` is left rewound to its first
// argument. Lets a message be refused by its size before it is decoded.
std::size_t argumentBytes(sd_bus_message* m, std::size_t limit);

// Appends the values. Throws AutomationError (type mismatch) for a value
// D-Bus refuses (an object path or signature of the wrong form).
void appendArguments(sd_bus_message* m, const QList<wire::BusValue>& values);

// An sd-bus error code as text ("Connection reset by peer").
QString errnoText(int negativeErrno);

}  // namespace qv::sdbus
