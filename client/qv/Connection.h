#pragma once
// The client's connection to the qv_Runtime server on the session bus.
// Calls block the caller but keep serving incoming calls (event sinks, the
// client's own objects) while they wait, so a sender receives its own events.

#include "automation/BusNames.h"
#include "qv/ObjectHandle.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

namespace qv::client {

class Connection {
public:
    static constexpr QLatin1String kServiceName = busname::Service;

    explicit Connection(QDBusConnection bus = QDBusConnection::sessionBus());

    QDBusConnection& bus() { return bus_; }
    // Creates an object of a public class ("qv_Misc" or "qv_Runtime.qv_Misc").
    // The server is started by the bus when none runs. A server that is
    // just ending (or starting, or gone before it answered) is asked again,
    // a few times, briefly. Throws ClientError.
    ObjectHandle create(const QString& className);

private:
    QDBusConnection bus_;
};

// Sends `call` and waits for the reply without a timeout, serving incoming
// calls meanwhile. Throws ClientError for an error reply.
QDBusMessage callAndWait(QDBusConnection& bus, const QDBusMessage& call);

}  // namespace qv::client
