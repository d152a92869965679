#pragma once
// A call from the server to a client (an event sink, an object the client
// passed in), waited for in a nested event loop: other clients, and the
// called client itself (which may call us back), are served meanwhile.

#include <QDBusConnection>
#include <QDBusMessage>

namespace qv {

// The reply, or an error message when it failed or took longer than
// timeoutMs (std::numeric_limits<int>::max(): no bound).
QDBusMessage callInNestedLoop(const QDBusConnection& connection, const QDBusMessage& call, int timeoutMs);

}  // namespace qv
