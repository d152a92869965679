/*
 * Refers to one object on the server. Copies of a handle share one Data holding the link, the
 * service, the path, the class interface and the event sinks. When the last copy goes, the sinks
 * are removed and Release is sent. Methods and properties are checked against the slot table
 * before anything is sent. Arguments are converted with the wire helpers and sent as a blocking
 * call, and error replies are thrown as ClientError. adopt makes a handle for an object path the
 * server returned, using the link and service of an existing handle.
 */
#include "qv/ObjectHandle.h"

#include "ClientLink.h"
#include "EventSink.h"
#include "automation/BusNames.h"
#include "automation/Wire.h"
#include "core/AutomationError.h"
#include "qv/ClientError.h"

#include <map>

namespace qv::client {

using wire::BusValue;

struct ObjectHandle::Data {
    std::shared_ptr<ClientLink> link;
    QString service;
    QString path;
    const iface::Interface* itf;
    // Sinks are keyed by the cookie that Advise returned. Owning them here keeps them exported as
    // long as the handle lives.
    std::map<quint32, std::unique_ptr<EventSink>> sinks;

    Data(std::shared_ptr<ClientLink> l, QString s, QString p, const iface::Interface* i)
        : link(std::move(l)), service(std::move(s)), path(std::move(p)), itf(i)
    {
    }

    ~Data()
    {
        // Sinks are removed first, so their exports are gone before Release is sent.
        sinks.clear();
        // Fire and forget: the server also releases everything of a client
        // whose connection ends.
        link->send(wire::BusMessage::methodCall(service, path, busname::ObjectInterface, QStringLiteral("Release")));
    }
};

ObjectHandle::ObjectHandle(std::shared_ptr<ClientLink> link, QString service, QString path, const iface::Interface* itf)
    : d_(std::make_shared<Data>(std::move(link), std::move(service), std::move(path), itf))
{
}

ObjectHandle ObjectHandle::adopt(const ObjectHandle& from, const ObjectRef& ref)
{
    // Only the path's shape is checked. ref.service must not be empty, but the new handle uses the
    // service of `from`. An unknown class name gives an invalid handle.
    const QStringList parts = ref.path.split(QLatin1Char('/'));
    // "", "qv_Runtime", class, number
    if (!from.isValid() || ref.service.isEmpty() || parts.size() != 4 || QLatin1String("/") + parts[1] != busname::RootPath)
        return {};
    const iface::Interface* itf = iface::findClassInterface(parts[2]);
    return itf ? ObjectHandle(from.d_->link, from.d_->service, ref.path, itf) : ObjectHandle();
}

QString ObjectHandle::service() const { return d_->service; }
QString ObjectHandle::path() const { return d_->path; }
const iface::Interface& ObjectHandle::interface() const { return *d_->itf; }

// Every server call of the handle goes through here: one blocking call on the link, with an error
// reply turned into a ClientError.
QList<BusValue> ObjectHandle::objectCall(const QString& itf, const QString& member, QList<BusValue> args) const
{
    const wire::BusMessage reply =
        d_->link->call(wire::BusMessage::methodCall(d_->service, d_->path, itf, member, std::move(args)));
    if (reply.isError())
        throw ClientError::of(reply);
    return reply.args;
}

namespace {

// A reply that does not have the shape the slot table promises.
template <typename F>
auto readReply(F read)
{
    try {
        return read();
    } catch (const AutomationError& e) {
        throw ClientError(buserror::InvalidArgs, QStringLiteral("an unexpected reply: ") + e.description());
    }
}

}  // namespace

// By-reference results land in this local copy and are then dropped.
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
    QList<BusValue> in;
    for (std::size_t i = 0; i < args.size(); ++i)
        in << wire::toArgument(args[i], slot->params[i].type);
    const QList<BusValue> out = objectCall(d_->itf->busName(), QLatin1String(slot->name), std::move(in));
    // The reply holds the result first, unless the slot is Void, and then each by-reference
    // parameter in order. For a Long method with params (x ByRef, y ByVal, z ByRef), out[0] is the
    // result, out[1] goes to x and out[2] goes to z.
    return readReply([&] {
        qsizetype k = 0;
        Variant result;
        if (slot->result != iface::ParamType::Void)
            result = wire::fromArgument(out.value(k++), slot->result);
        for (std::size_t i = 0; i < args.size(); ++i)
            if (slot->params[i].byRef)
                args[i] = wire::fromArgument(out.value(k++), slot->params[i].type);
        return result;
    });
}

Variant ObjectHandle::get(const QString& property) const
{
    const iface::Slot* slot = iface::findSlot(*d_->itf, property, iface::SlotKind::PropertyGet);
    if (!slot)
        throw ClientError(buserror::UnknownProperty, property);
    const QList<BusValue> out = objectCall(busname::Properties, QStringLiteral("Get"),
                                           {BusValue::string(d_->itf->busName()), BusValue::string(QLatin1String(slot->name))});
    // Get returns a D-Bus variant; inner() unwraps it before conversion.
    return readReply([&] { return wire::fromArgument(out.value(0).inner(), slot->result); });
}

void ObjectHandle::set(const QString& property, const Variant& value) const
{
    const iface::Slot* slot = iface::findSlot(*d_->itf, property, iface::SlotKind::PropertyPut);
    // Falls back to the PutRef slot when the property has no Put slot.
    if (!slot)
        slot = iface::findSlot(*d_->itf, property, iface::SlotKind::PropertyPutRef);
    if (!slot)
        throw ClientError(buserror::UnknownProperty, property);
    const iface::ParamType t = slot->params.front().type;
    // The value is converted to the property's parameter type unless that type is Variant, which
    // is passed unchanged.
    const Variant typed = t == iface::ParamType::Variant ? value : value.convertedTo(iface::varTypeOf(t));
    objectCall(busname::Properties, QStringLiteral("Set"),
               {BusValue::string(d_->itf->busName()), BusValue::string(QLatin1String(slot->name)),
                BusValue::variant(wire::toArgument(typed, t))});
}

qint32 ObjectHandle::idOfName(const QString& name) const
{
    // The id comes back as a 64-bit integer and is narrowed to qint32.
    return qint32(objectCall(busname::DispatchInterface, QStringLiteral("GetIDsOfNames"), {BusValue::string(name)}).value(0).toInt64());
}

InvokeResult ObjectHandle::invoke(qint32 dispId, quint16 flags, const QList<Variant>& args) const
{
    const QList<BusValue> out = objectCall(busname::DispatchInterface, QStringLiteral("Invoke"),
                                           {BusValue::int32(dispId), BusValue::uint16(flags), wire::variantListToArgument(args)});
    // out[0] is the decoded result and out[1] is the argument list that comes back.
    return readReply([&] { return InvokeResult{wire::decode(out.value(0)), wire::variantListFromArgument(out.value(1))}; });
}

QString ObjectHandle::typeInfo() const
{
    return objectCall(busname::DispatchInterface, QStringLiteral("GetTypeInfo"), {}).value(0).text();
}

quint32 ObjectHandle::advise(std::function<void(const QString&, std::vector<Variant>&)> handler) const
{
    const iface::Interface* events = iface::findEventInterface(QLatin1String(d_->itf->className));
    if (!events)
        throw ClientError(buserror::Automation, QStringLiteral("5: %1 raises no events").arg(QLatin1String(d_->itf->className)),
                          vberr::InvalidProcedureCall);
    // The sink is exported before Advise is sent. If Advise fails, objectCall throws, the sink is
    // destroyed, and its export is removed.
    auto sink = std::make_unique<EventSink>(d_->link, *events, std::move(handler));
    const quint32 cookie = quint32(
        objectCall(busname::ObjectInterface, QStringLiteral("Advise"), {BusValue::objectPath(sink->path())}).value(0).toUInt64());
    d_->sinks[cookie] = std::move(sink);
    return cookie;
}

void ObjectHandle::unadvise(quint32 cookie) const
{
    // Unadvise is sent first. If it throws, the sink stays stored; erasing an unknown cookie does
    // nothing.
    objectCall(busname::ObjectInterface, QStringLiteral("Unadvise"), {BusValue::uint32(cookie)});
    d_->sinks.erase(cookie);
}

void ObjectHandle::addRef() const { objectCall(busname::ObjectInterface, QStringLiteral("AddRef"), {}); }

}  // namespace qv::client
