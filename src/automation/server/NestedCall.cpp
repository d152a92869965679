/*
 * Sends the call asynchronously and, unless the reply is already in, runs a local event loop until
 * the watcher reports it finished, so other events keep being served meanwhile.
 */
#include "automation/server/NestedCall.h"

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>

namespace qv {

QDBusMessage callInNestedLoop(const QDBusConnection& connection, const QDBusMessage& call, int timeoutMs)
{
    QDBusPendingCall pending = connection.asyncCall(call, timeoutMs);
    if (!pending.isFinished()) {
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // A call that has already finished skips the loop altogether.
        if (!watcher.isFinished())
            loop.exec();
    }
    return pending.reply();
}

}  // namespace qv
