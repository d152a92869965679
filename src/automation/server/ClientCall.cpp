#include "automation/server/ClientCall.h"

#include "automation/BusNames.h"
#include "core/Tasks.h"

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>

#include <optional>

namespace qv {

QDBusMessage callClient(const QDBusConnection& connection, const QDBusMessage& call, int timeoutMs)
{
    if (!tasks::inTask() || tasks::isCancelled())
        return call.createErrorReply(buserror::CallAbandoned, QStringLiteral("nobody waits for the answer any more"));
    QDBusPendingCall pending = connection.asyncCall(call, timeoutMs);
    if (pending.isFinished())
        return pending.reply();
    QDBusPendingCallWatcher watcher(pending);
    std::optional<QDBusMessage> reply;
    const bool answered = tasks::suspend([&](const tasks::Resume& resume) {
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&, resume] { resume([&] { reply = pending.reply(); }); });
    });
    if (!answered || !reply)
        return call.createErrorReply(buserror::CallAbandoned, QStringLiteral("the calling client has left"));
    return *reply;
}

}  // namespace qv
