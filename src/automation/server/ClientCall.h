#pragma once
// A call from the server to a client (an event sink, an object the client
// passed in), waited for by suspending the running task: the event loop
// serves every other call meanwhile, and the called client itself may call
// us back.

#include "automation/BusMessage.h"

namespace qv {

namespace wire {
class Transport;
}

// The reply, or an Error message when the call failed or took longer than
// timeoutMs (negative: no bound). When the task waiting for it is cancelled
// (its own client left) the answer is the error
// qv_Runtime.Error.CallAbandoned at once; outside a task nothing can wait
// and the answer is that error too.
wire::BusMessage callClient(wire::Transport& transport, const wire::BusMessage& call, int timeoutMs);

// Texts a client sends back (an error's message, a reply's signature) go
// into our own errors and logs; a client decides their length, so they are
// cut to this many characters.
inline constexpr qsizetype kMaxClientText = 500;
QString clientText(const QString& text);

}  // namespace qv
