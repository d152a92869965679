#include "qv/ObjectHandle.h"

#include "automation/BusNames.h"
#include "EventSink.h"
#include "automation/qtdbus/QtWire.h"
#include "qv/ClientError.h"
#include "qv/Connection.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

#include <map>

namespace qv::client {

struct ObjectHandle::Data {
    QDBusConnection bus;
    QString service;
    QString path;
    const iface::Interface* itf;
    std::map<quint32, std::pair<QString, std::unique_ptr<EventSink>>> sinks;

    Data(QDBusConnection b, QString s, QString p, const iface::Interface* i)
        : bus(std::move(b)), service(std::move(s)), path(std::move(p)), itf(i)
    {
    }

    ~Data()
    {
        for (auto& [cookie, sink] : sinks)
            bus.unregisterObject(sink.first);
        // Fire and forget: the server also releases everything of a client
        // that leaves the bus.
        bus.send(QDBusMessage::createMethodCall(service, path, busname::ObjectInterface, QStringLiteral("Release")));
    }
};

ObjectHandle::ObjectHandle(QDBusConnection bus, QString service, QString path, const iface::Interface* itf)
    : d_(std::make_shared<Data>(std::move(bus), std::move(service), std::move(path), itf))
{
}

ObjectHandle ObjectHandle::adopt(QDBusConnection bus, const ObjectRef& ref)
{
    const QStringList parts = ref.path.split(QLatin1Char('/'));
    // "", "qv_Runtime", class, number
    if (ref.service.isEmpty() || parts.size() != 4 || QLatin1String("/") + parts[1] != busname::RootPath)
        return {};
    const iface::Interface* itf = iface::findClassInterface(parts[2]);
    return itf ? ObjectHandle(std::move(bus), ref.service, ref.path, itf) : ObjectHandle();
}

QString ObjectHandle::service() const { return d_->service; }
QString ObjectHandle::path() const { return d_->path; }
const iface::Interface& ObjectHandle::interface() const { return *d_->itf; }

QDBusMessage ObjectHandle::objectCall(const QString& itf, const QString& member, const QList<QVariant>& args) const
{
    QDBusMessage msg = QDBusMessage::createMethodCall(d_->service, d_->path, itf, member);
    msg.setArguments(args);
    return callAndWait(d_->bus, msg);
}

Variant ObjectHandle::call(const QString& method, std::vector<Variant>&& args) const
{
    std::vector<Variant> a = std::move(args);
    return call(method, a);
}

Variant ObjectHandle::call(const QString& method, std::vector<Variant>& args) const
{
    const iface::Slot* slot = iface::findSlot(*d_->itf, method, iface::SlotKind::Method);
    if (!slot)
        throw ClientError(buserror::UnknownMethod, method);
    if (args.size() != slot->params.size())
        throw ClientError(buserror::InvalidArgs,
                          QStringLiteral("%1 takes %2 arguments").arg(method).arg(slot->params.size()));
    QList<QVariant> in;
    for (std::size_t i = 0; i < args.size(); ++i)
        in << qtdbus::toArgument(args[i], slot->params[i].type);
    const QList<QVariant> out = objectCall(d_->itf->busName(), QLatin1String(slot->name), in).arguments();
    int k = 0;
    Variant result;
    if (slot->result != iface::ParamType::Void)
        result = qtdbus::fromArgument(out.value(k++), slot->result);
    for (std::size_t i = 0; i < args.size(); ++i)
        if (slot->params[i].byRef)
            args[i] = qtdbus::fromArgument(out.value(k++), slot->params[i].type);
    return result;
}

Variant ObjectHandle::get(const QString& property) const
{
    const iface::Slot* slot = iface::findSlot(*d_->itf, property, iface::SlotKind::PropertyGet);
    if (!slot)
        throw ClientError(buserror::UnknownProperty, property);
    const QDBusMessage reply = objectCall(busname::Properties, QStringLiteral("Get"),
                                          {d_->itf->busName(), QLatin1String(slot->name)});
    return qtdbus::fromArgument(reply.arguments().value(0).value<QDBusVariant>().variant(), slot->result);
}

void ObjectHandle::set(const QString& property, const Variant& value) const
{
    const iface::Slot* slot = iface::findSlot(*d_->itf, property, iface::SlotKind::PropertyPut);
    if (!slot)
        slot = iface::findSlot(*d_->itf, property, iface::SlotKind::PropertyPutRef);
    if (!slot)
        throw ClientError(buserror::UnknownProperty, property);
    const iface::ParamType t = slot->params.front().type;
    const Variant typed = t == iface::ParamType::Variant ? value : value.convertedTo(iface::varTypeOf(t));
    objectCall(busname::Properties, QStringLiteral("Set"),
               {d_->itf->busName(), QLatin1String(slot->name), QVariant::fromValue(QDBusVariant(qtdbus::toArgument(typed, t)))});
}

qint32 ObjectHandle::idOfName(const QString& name) const
{
    return objectCall(busname::DispatchInterface, QStringLiteral("GetIDsOfNames"), {name}).arguments().value(0).toInt();
}

InvokeResult ObjectHandle::invoke(qint32 dispId, quint16 flags, const QList<Variant>& args) const
{
    const QDBusMessage reply = objectCall(busname::DispatchInterface, QStringLiteral("Invoke"),
                                          {QVariant::fromValue(dispId), QVariant::fromValue(flags), qtdbus::variantListToArgument(args)});
    const QList<QVariant> out = reply.arguments();
    return {qtdbus::variantFromArgument(out.value(0)), qtdbus::variantListFromArgument(out.value(1))};
}

QString ObjectHandle::typeInfo() const
{
    return objectCall(busname::DispatchInterface, QStringLiteral("GetTypeInfo"), {}).arguments().value(0).toString();
}

quint32 ObjectHandle::advise(std::function<void(const QString&, std::vector<Variant>&)> handler) const
{
    const iface::Interface* events = iface::findEventInterface(QLatin1String(d_->itf->className));
    if (!events)
        throw ClientError(buserror::Automation, QStringLiteral("5: %1 raises no events").arg(QLatin1String(d_->itf->className)));
    static quint32 sinkCounter = 0;
    const QString sinkPath = QStringLiteral("/qv_client/sink%1").arg(++sinkCounter);
    auto sink = std::make_unique<EventSink>(*events, std::move(handler));
    if (!d_->bus.registerVirtualObject(sinkPath, sink.get(), QDBusConnection::SingleNode))
        throw ClientError(buserror::Failed, QStringLiteral("cannot export the event sink"));
    try {
        const quint32 cookie =
            objectCall(busname::ObjectInterface, QStringLiteral("Advise"), {QVariant::fromValue(QDBusObjectPath(sinkPath))})
                .arguments().value(0).toUInt();
        d_->sinks[cookie] = {sinkPath, std::move(sink)};
        return cookie;
    } catch (...) {
        d_->bus.unregisterObject(sinkPath);
        throw;
    }
}

void ObjectHandle::unadvise(quint32 cookie) const
{
    objectCall(busname::ObjectInterface, QStringLiteral("Unadvise"), {QVariant::fromValue(cookie)});
    if (auto it = d_->sinks.find(cookie); it != d_->sinks.end()) {
        d_->bus.unregisterObject(it->second.first);
        d_->sinks.erase(it);
    }
}

void ObjectHandle::addRef() const { objectCall(busname::ObjectInterface, QStringLiteral("AddRef"), {}); }

}  // namespace qv::client
