#include "automation/server/ClientCall.h"

#include "automation/BusNames.h"
#include "automation/Transport.h"
#include "core/Misuse.h"
#include "core/Tasks.h"

#include <optional>

namespace qv {

wire::BusMessage callClient(wire::Transport& transport, const wire::BusMessage& call, int timeoutMs)
{
    if (!tasks::inTask()) {
        reportMisuse("callClient", "a call to a client outside a task: nothing can wait for its answer");
        return wire::BusMessage::error(buserror::CallAbandoned, QStringLiteral("nobody waits for the answer"));
    }
    if (tasks::isCancelled())
        return wire::BusMessage::error(buserror::CallAbandoned, QStringLiteral("nobody waits for the answer any more"));
    std::optional<wire::BusMessage> reply;
    // The callback may come after this task has given up (cancelled): the
    // Resume then delivers nothing into the gone frame.
    const bool answered = tasks::suspend([&](const tasks::Resume& resume) {
        transport.call(call, timeoutMs, [resume, &reply](const wire::BusMessage& r) { resume([&] { reply = r; }); });
    });
    if (!answered || !reply)
        return wire::BusMessage::error(buserror::CallAbandoned, QStringLiteral("the calling client has left"));
    // The abandoned call is our own marker: a client that answers with its
    // name has failed like any other, and must not stop what comes after it
    // (the sinks after it in an event).
    if (reply->errorName == buserror::CallAbandoned)
        reply->errorName = buserror::Failed;
    return *reply;
}

QString clientText(const QString& text) { return text.size() > kMaxClientText ? text.left(kMaxClientText) : text; }

}  // namespace qv
