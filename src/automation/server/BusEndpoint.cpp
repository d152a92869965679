#include "automation/server/BusEndpoint.h"

#include "automation/BusNames.h"
#include "automation/Introspection.h"
#include "automation/server/AutomationObject.h"
#include "automation/server/BusLog.h"
#include "automation/server/ObjectCalls.h"
#include "automation/server/ObjectTable.h"
#include "automation/server/Replies.h"
#include "core/AutomationError.h"
#include "core/Tasks.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

#include <new>

namespace qv {

namespace {

// The parts of the root's and the class folders' documents that never change.
const QString& rootInterfacesXml()
{
    static const QString xml = iface::factoryInterfaceXml() + iface::standardInterfacesXml(false);
    return xml;
}

const QString& folderInterfacesXml()
{
    static const QString xml = iface::standardInterfacesXml(false);
    return xml;
}

}  // namespace

BusEndpoint::BusEndpoint(QDBusConnection connection, ObjectTable& objects, Services& services, QObject* parent)
    : QDBusVirtualObject(parent),
      connection_(std::move(connection)),
      objects_(objects),
      services_(services),
      watcher_(new QDBusServiceWatcher(this))
{
    watcher_->setConnection(connection_);
    watcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& client) {
        watcher_->removeWatchedService(client);
        forgetClient(client);
    });
    connect(&objects_, &ObjectTable::clientAppeared, this, &BusEndpoint::watchClient);
}

bool BusEndpoint::registerOnBus()
{
    return connection_.registerVirtualObject(busname::RootPath, this, QDBusConnection::SubPath);
}

void BusEndpoint::watchClient(const QString& client)
{
    watcher_->addWatchedService(client);
    // A client that left before the watch was set would never be noticed.
    if (!connection_.interface()->isServiceRegistered(client).value()) {
        watcher_->removeWatchedService(client);
        forgetClient(client);
    }
}

void BusEndpoint::forgetClient(const QString& client)
{
    // Its waiting calls end now and answer nobody; releasing its objects runs
    // their terminators, which may wait themselves (a placement to save).
    tasks::cancelOwnedBy(client);
    tasks::spawn(QString(), [this, client] { objects_.clientGone(client); });
}

QString BusEndpoint::introspect(const QString& path) const
{
    if (const AutomationObject* obj = objects_.find(path))
        return obj->classDef().interfacesXml();
    return path == busname::RootPath ? iface::factoryInterfaceXml() : QString();
}

bool BusEndpoint::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString client = message.service();
    if (tasks::countOwnedBy(client) >= kMaxWaitingCallsPerClient) {
        if (message.isReplyRequired())
            connection.send(reply::automationError(message, tooManyWaitingCalls()));
        return true;
    }
    // Every call is a task of its client: it is answered when it is done,
    // also when it had to wait, and never when its client left meanwhile.
    tasks::spawn(client, [this, message, connection] {
        const QDBusMessage answer = answerOf(message);
        if (message.isReplyRequired() && !tasks::isCancelled())
            QDBusConnection(connection).send(answer);
    });
    return true;
}

AutomationError BusEndpoint::tooManyWaitingCalls()
{
    return AutomationError(vberr::OutOfStackSpace,
                           QStringLiteral("Out of stack space: %1 calls of this client are waiting already (for event "
                                          "handlers, message boxes or the settings lock); try again when they are answered")
                               .arg(kMaxWaitingCallsPerClient));
}

QDBusMessage BusEndpoint::answerOf(const QDBusMessage& message)
{
    try {
        return route(message);
    } catch (const AutomationError& e) {
        return reply::automationError(message, e);
    } catch (const std::bad_alloc&) {
        qCCritical(lcBus) << "out of memory in" << message.path() << message.member();
        return reply::internalFailure(message);
    } catch (const std::exception& e) {
        // The text is the server's own business: it goes to the log, the
        // client learns that the call failed inside the server.
        qCCritical(lcBus) << "internal error in" << message.path() << message.interface() << message.member() << e.what();
        return reply::internalFailure(message);
    }
}

QDBusMessage BusEndpoint::route(const QDBusMessage& msg)
{
    if (msg.interface() == busname::Introspectable && msg.member() == QLatin1String("Introspect"))
        return introspectReply(msg);
    if (msg.interface() == busname::Peer && msg.member() == QLatin1String("Ping"))
        return msg.createReply();
    if (msg.path() == busname::RootPath)
        return factoryCall(msg);

    AutomationObject* obj = objects_.find(msg.path());
    if (!obj)
        return reply::unknownObject(msg);
    // Only a client that holds a reference may use an object.
    if (!obj->isHeldBy(msg.service()))
        return reply::accessDenied(msg);
    return objectCall(*obj, msg);
}

QStringList BusEndpoint::classNames() const
{
    QStringList names;
    for (const auto& c : objects_.classes())
        names << c->className();
    return names;
}

QDBusMessage BusEndpoint::factoryCall(const QDBusMessage& msg)
{
    if (msg.interface() != busname::FactoryInterface && !msg.interface().isEmpty())
        return reply::unknownInterface(msg, msg.interface());
    if (msg.member() != QLatin1String("CreateObject") || msg.signature() != QLatin1String("s"))
        return reply::unknownMethod(msg, QStringLiteral("qv_Runtime.Factory has CreateObject(s progId) only, not %1(%2)")
                                             .arg(msg.member(), msg.signature()));
    const QString progId = msg.arguments().value(0).toString();
    const ClassDef* def = objects_.findClass(progId);
    if (!def)
        return reply::classNotRegistered(msg, progId, classNames());
    AutomationObject& obj = objects_.create(*def, msg.service());
    return msg.createReply(QVariant::fromValue(QDBusObjectPath(obj.path())));
}

QDBusMessage BusEndpoint::objectCall(AutomationObject& obj, const QDBusMessage& msg)
{
    const QString itf = msg.interface();
    if (itf == busname::ObjectInterface)
        return referenceCall(obj, msg);
    if (itf == busname::DispatchInterface)
        return calls::dispatch(obj, msg, services_);
    if (itf == busname::Properties)
        return calls::properties(obj, msg, services_);
    if (itf == obj.classDef().interface().busName() || itf.isEmpty())
        return calls::typedMethod(obj, msg, services_);
    return reply::unknownInterface(msg, QStringLiteral("%1 does not implement %2").arg(obj.path(), itf));
}

QDBusMessage BusEndpoint::referenceCall(AutomationObject& obj, const QDBusMessage& msg)
{
    const QString m = msg.member();
    const QString sig = msg.signature();
    const QString client = msg.service();
    if (m == QLatin1String("AddRef") && sig.isEmpty()) {
        objects_.addRef(obj, client);
        return msg.createReply();
    }
    if (m == QLatin1String("Release") && sig.isEmpty()) {
        const QDBusMessage answer = msg.createReply();
        objects_.release(obj, client);  // may destroy obj
        return answer;
    }
    if (m == QLatin1String("Advise") && sig == QLatin1String("o")) {
        if (!obj.classDef().events())
            throw AutomationError(vberr::InvalidProcedureCall, obj.classDef().className() + QStringLiteral(" raises no events"));
        const QString sinkPath = msg.arguments().value(0).value<QDBusObjectPath>().path();
        return msg.createReply(QVariant::fromValue<quint32>(obj.advise(client, sinkPath)));
    }
    if (m == QLatin1String("Unadvise") && sig == QLatin1String("u")) {
        if (!obj.unadvise(client, msg.arguments().value(0).toUInt()))
            throw AutomationError(vberr::InvalidProcedureCall, QStringLiteral("no such advise cookie of this client"));
        return msg.createReply();
    }
    return reply::unknownMethod(msg, QStringLiteral("qv_Runtime.Object has no %1(%2)").arg(m, sig));
}

QDBusMessage BusEndpoint::introspectReply(const QDBusMessage& msg) const
{
    const QString path = msg.path();
    if (const AutomationObject* obj = objects_.find(path))
        return msg.createReply(obj->classDef().introspectionXml());
    if (path == busname::RootPath) {
        QStringList classes;
        for (const auto& c : objects_.classes())
            if (!objects_.pathsOf(*c).isEmpty())
                classes << c->className();
        return msg.createReply(iface::nodeXml(rootInterfacesXml(), classes));
    }
    if (const ClassDef* def = objects_.findClass(path.section(QLatin1Char('/'), 2, 2)); def && path.count(QLatin1Char('/')) == 2) {
        QStringList numbers;
        for (const QString& p : objects_.pathsOf(*def))
            numbers << p.section(QLatin1Char('/'), -1);
        return msg.createReply(iface::nodeXml(folderInterfacesXml(), numbers));
    }
    return reply::unknownObject(msg);
}

}  // namespace qv
