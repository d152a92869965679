#pragma once
// A call from the server to a client (an event sink, an object the client
// passed in), waited for by suspending the running task: the event loop
// serves every other call meanwhile, and the called client itself may call
// us back.

#include <QDBusConnection>
#include <QDBusMessage>

namespace qv {

// The reply, or an error message when the call failed or took longer than
// timeoutMs (std::numeric_limits<int>::max(): no bound). When the task
// waiting for it is cancelled (its own client left) the answer is the error
// qv_Runtime.Error.CallAbandoned at once; outside a task nothing can wait
// and the answer is that error too.
QDBusMessage callClient(const QDBusConnection& connection, const QDBusMessage& call, int timeoutMs);

}  // namespace qv
