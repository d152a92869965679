#pragma once
// The steps of a call that the server and the client library both take on
// an sd-bus connection: making a method call from our message, answering
// an incoming one, and sending one whose answer comes back to a callback.

#include "automation/BusMessage.h"

#include <systemd/sd-bus.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace qv::sdbus {

// A method call of `bus` to `destination` (none when null: straight to a
// peer). Throws AutomationError (type mismatch) for what D-Bus refuses.
sd_bus_message* newMethodCall(sd_bus* bus, const char* destination, const wire::BusMessage& call);

// The reply or error to `call` that carries `answer`; an argument D-Bus
// refuses turns it into an error. Null when none can be made.
sd_bus_message* newAnswer(sd_bus_message* call, const wire::BusMessage& answer);

// Sends `call`; `done` gets the reply, or an error message when it failed
// or the connection ended, from sd_bus_process(). No timeout when
// timeoutUsec is UINT64_MAX. A reply whose arguments take more than
// `maxReplyBytes` is not decoded: `done` gets LimitsExceeded. Returns
// sd-bus's result; `done` is not called when it is negative.
using ReplyHandler = std::function<void(const wire::BusMessage& reply)>;
int callAsync(sd_bus* bus, sd_bus_message* call, std::uint64_t timeoutUsec, const QString& peerName, ReplyHandler done,
              std::size_t maxReplyBytes = SIZE_MAX);

}  // namespace qv::sdbus
