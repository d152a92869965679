#include "qv/Connection.h"

#include "automation/BusNames.h"
#include "automation/qtdbus/QtWire.h"
#include "qv/ClientError.h"

#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QThread>

#include <algorithm>

#include <limits>

namespace qv::client {

QDBusMessage callAndWait(QDBusConnection& bus, const QDBusMessage& call)
{
    // A local event loop serves incoming calls to our sinks while we wait. No
    // timeout: the server may be showing a window. (QDBus::BlockWithGui does
    // the same, but a reply that comes in while it sets up its loop is lost
    // and the call waits for ever; the watcher takes over a finished call.)
    QDBusPendingCall pending = bus.asyncCall(call, std::numeric_limits<int>::max());
    if (!pending.isFinished()) {
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QDBusMessage reply = pending.reply();
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw ClientError(reply.errorName(), reply.errorMessage());
    return reply;
}

namespace {

// Errors of a CreateObject that reached a server at an unlucky moment: it
// was ending (it had given up the bus name), it was starting, or it died
// before it answered. None of them created an object, so asking again is
// safe; the bus then starts a new server if none runs.
bool worthAskingAgain(const QString& errorName)
{
    return errorName == buserror::ServerEnding || errorName == buserror::UnknownObject || errorName == buserror::NoReply
        || errorName == buserror::Disconnected || errorName.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

QDBusMessage createWithRetry(QDBusConnection& bus, const QDBusMessage& call)
{
    constexpr int kAttempts = 20;
    for (int attempt = 1;; ++attempt) {
        try {
            return callAndWait(bus, call);
        } catch (const ClientError& e) {
            if (attempt == kAttempts || !worthAskingAgain(e.name()) || !bus.isConnected())
                throw;
        }
        // A new server takes a moment to start; give it that, growing.
        QThread::msleep(static_cast<unsigned long>(std::min(10 * attempt, 100)));
    }
}

}  // namespace

Connection::Connection(QDBusConnection bus) : bus_(std::move(bus)) { qtdbus::registerTypes(); }

ObjectHandle Connection::create(const QString& className)
{
    if (!bus_.isConnected())
        throw ClientError(buserror::Disconnected, QStringLiteral("no session bus: ") + bus_.lastError().message());
    QString name = className;
    if (name.startsWith(busname::ProgIdPrefix, Qt::CaseInsensitive))
        name = name.mid(busname::ProgIdPrefix.size());
    QDBusMessage msg = QDBusMessage::createMethodCall(busname::Service, busname::RootPath, busname::FactoryInterface,
                                                      QStringLiteral("CreateObject"));
    msg << busname::ProgIdPrefix + name;
    const QDBusMessage reply = createWithRetry(bus_, msg);
    const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
    // Later calls go to the process that made the object, by its unique name.
    return ObjectHandle(bus_, reply.service(), path, iface::findClassInterface(name));
}

}  // namespace qv::client
