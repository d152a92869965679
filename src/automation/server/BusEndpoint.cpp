#include "automation/server/BusEndpoint.h"

#include "automation/Introspection.h"
#include "automation/server/AutomationObject.h"
#include "automation/server/ObjectCalls.h"
#include "automation/server/ObjectTable.h"
#include "core/AutomationError.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBus, "qv.bus")

namespace qv {

namespace {

const QString kFactoryInterface = QStringLiteral("qv_Runtime.Factory");
const QString kObjectInterface = QStringLiteral("qv_Runtime.Object");
const QString kDispatchInterface = QStringLiteral("qv_Runtime.Dispatch");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kPeer = QStringLiteral("org.freedesktop.DBus.Peer");

QDBusMessage error(const QDBusMessage& msg, const char* name, const QString& text)
{
    return msg.createErrorReply(QLatin1String(name), text);
}

QString nodeXml(const QString& inner, const QStringList& children)
{
    QString x = QStringLiteral(
        "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n");
    x += inner;
    for (const QString& c : children)
        x += QStringLiteral("  <node name=\"%1\"/>\n").arg(c);
    return x + QStringLiteral("</node>\n");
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
        objects_.clientGone(client);
    });
    connect(&objects_, &ObjectTable::clientAppeared, this, &BusEndpoint::watchClient);
}

bool BusEndpoint::registerOnBus()
{
    return connection_.registerVirtualObject(QLatin1String(kRootPath), this, QDBusConnection::SubPath);
}

void BusEndpoint::watchClient(const QString& client)
{
    watcher_->addWatchedService(client);
    // A client that left before the watch was set would never be noticed.
    if (!connection_.interface()->isServiceRegistered(client).value()) {
        watcher_->removeWatchedService(client);
        objects_.clientGone(client);
    }
}

QString BusEndpoint::introspect(const QString& path) const
{
    if (const AutomationObject* obj = objects_.find(path)) {
        const iface::Interface& itf = obj->classDef().interface();
        return iface::interfaceXml(itf) + iface::objectInterfaceXml() + iface::dispatchInterfaceXml();
    }
    return path == QLatin1String(kRootPath) ? iface::factoryInterfaceXml() : QString();
}

bool BusEndpoint::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    QDBusMessage reply;
    try {
        reply = route(message);
    } catch (const AutomationError& e) {
        reply = error(message, "qv_Runtime.Error.Automation", e.busMessage());
    } catch (const std::exception& e) {
        qCCritical(lcBus) << "internal error in" << message.path() << message.member() << e.what();
        reply = error(message, "org.freedesktop.DBus.Error.Failed", QString::fromUtf8(e.what()));
    }
    if (!message.isReplyRequired())
        return true;
    connection.send(reply);
    return true;
}

QDBusMessage BusEndpoint::route(const QDBusMessage& msg)
{
    if (msg.interface() == kIntrospectable && msg.member() == QLatin1String("Introspect"))
        return introspectReply(msg);
    if (msg.interface() == kPeer && msg.member() == QLatin1String("Ping"))
        return msg.createReply();
    if (msg.path() == QLatin1String(kRootPath))
        return factoryCall(msg);

    AutomationObject* obj = objects_.find(msg.path());
    if (!obj)
        return error(msg, "org.freedesktop.DBus.Error.UnknownObject", QStringLiteral("no object at ") + msg.path());
    // Only a client that holds a reference may use an object.
    if (!obj->isHeldBy(msg.service()))
        return error(msg, "org.freedesktop.DBus.Error.AccessDenied",
                     QStringLiteral("%1 does not hold a reference to %2").arg(msg.service(), msg.path()));
    return objectCall(*obj, msg);
}

QDBusMessage BusEndpoint::factoryCall(const QDBusMessage& msg)
{
    if (msg.interface() != kFactoryInterface && !msg.interface().isEmpty())
        return error(msg, "org.freedesktop.DBus.Error.UnknownInterface", msg.interface());
    if (msg.member() != QLatin1String("CreateObject") || msg.signature() != QLatin1String("s"))
        return error(msg, "org.freedesktop.DBus.Error.UnknownMethod",
                     QStringLiteral("qv_Runtime.Factory has CreateObject(s progId) only, not %1(%2)").arg(msg.member(), msg.signature()));
    const QString progId = msg.arguments().value(0).toString();
    const ClassDef* def = objects_.findClass(progId);
    if (!def)
        return error(msg, "qv_Runtime.Error.ClassNotRegistered",
                     QStringLiteral("Class not registered: \"%1\" (qv_Runtime serves qv_Runtime.qv_Misc, qv_Fehler, qv_Meter, "
                                    "qv_Post, qv_Clip, qv_User, qv_SystemInfo and qv_bffDialog)").arg(progId));
    AutomationObject& obj = objects_.create(*def, msg.service());
    return msg.createReply(QVariant::fromValue(QDBusObjectPath(obj.path())));
}

QDBusMessage BusEndpoint::objectCall(AutomationObject& obj, const QDBusMessage& msg)
{
    const QString itf = msg.interface();
    if (itf == kObjectInterface)
        return referenceCall(obj, msg);
    if (itf == kDispatchInterface)
        return calls::dispatch(obj, msg, services_);
    if (itf == kProperties)
        return calls::properties(obj, msg, services_);
    if (itf == obj.classDef().interface().busName() || itf.isEmpty())
        return calls::typedMethod(obj, msg, services_);
    return error(msg, "org.freedesktop.DBus.Error.UnknownInterface", QStringLiteral("%1 does not implement %2").arg(obj.path(), itf));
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
        const QDBusMessage reply = msg.createReply();
        objects_.release(obj, client);  // may destroy obj
        return reply;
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
    return error(msg, "org.freedesktop.DBus.Error.UnknownMethod", QStringLiteral("qv_Runtime.Object has no %1(%2)").arg(m, sig));
}

QDBusMessage BusEndpoint::introspectReply(const QDBusMessage& msg) const
{
    const QString path = msg.path();
    const QString standard = QStringLiteral(
        "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
        "    <method name=\"Introspect\"><arg name=\"xml\" type=\"s\" direction=\"out\"/></method>\n"
        "  </interface>\n");
    if (objects_.find(path)) {
        const QString props = QStringLiteral(
            "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
            "    <method name=\"Get\"><arg name=\"interface\" type=\"s\" direction=\"in\"/><arg name=\"name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"value\" type=\"v\" direction=\"out\"/></method>\n"
            "    <method name=\"Set\"><arg name=\"interface\" type=\"s\" direction=\"in\"/><arg name=\"name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"value\" type=\"v\" direction=\"in\"/></method>\n"
            "    <method name=\"GetAll\"><arg name=\"interface\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"values\" type=\"a{sv}\" direction=\"out\"/></method>\n"
            "  </interface>\n");
        return msg.createReply(nodeXml(introspect(path) + props + standard, {}));
    }
    if (path == QLatin1String(kRootPath)) {
        QStringList classes;
        for (const auto& c : objects_.classes())
            if (!objects_.pathsOf(*c).isEmpty())
                classes << c->className();
        return msg.createReply(nodeXml(iface::factoryInterfaceXml() + standard, classes));
    }
    if (const ClassDef* def = objects_.findClass(path.section(QLatin1Char('/'), 2, 2)); def && path.count(QLatin1Char('/')) == 2) {
        QStringList numbers;
        for (const QString& p : objects_.pathsOf(*def))
            numbers << p.section(QLatin1Char('/'), -1);
        return msg.createReply(nodeXml(standard, numbers));
    }
    return error(msg, "org.freedesktop.DBus.Error.UnknownObject", QStringLiteral("no object at ") + path);
}

}  // namespace qv
