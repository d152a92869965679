#pragma once
// A method call made from raw bytes: the header is fixed (little-endian, no
// reply expected, addressed to a path, interface and member), the signature
// and the body come from the fuzz input. libdbus checks the whole message as
// it would one read off a socket.

#include <QByteArray>

#include <dbus/dbus.h>

namespace qv::fuzz {

struct CallAddress {
    const char* path;
    const char* interface;
    const char* member;
};

// The message, or nullptr when libdbus refuses the body for the signature.
// The caller unrefs it.
DBusMessage* rawMethodCall(const CallAddress& to, const QByteArray& signature, const QByteArray& body);

}  // namespace qv::fuzz
