/*
 * Turns one incoming message on an object into its reply, for the typed interface, the Dispatch
 * interface and the Properties interface. Each path looks up a slot in the class's interface,
 * builds the argument vector, calls dispatch::run and converts the result to the declared type
 * with asDeclared before encoding it. Mistakes in the message's shape, such as an unknown member,
 * a wrong signature or a foreign interface, are answered here with D-Bus error replies; failures
 * inside handlers and conversions propagate as AutomationError.
 */
#include "automation/server/ObjectCalls.h"

#include "automation/server/Replies.h"
#include "automation/Introspection.h"
#include "automation/server/AutomationObject.h"
#include "automation/server/Dispatch.h"
#include "automation/Wire.h"
#include "core/AutomationError.h"

namespace qv::calls {

namespace {

// One signature code per parameter in declaration order; a slot without parameters gives an empty
// text, which matches a call that has no arguments.
QString expectedSignature(const iface::Slot& slot)
{
    QString sig;
    for (const iface::Param& p : slot.params)
        sig += iface::signatureOf(p.type);
    return sig;
}

QList<wire::BusValue> resultAndByRef(const iface::Slot& slot, const Variant& result, const std::vector<Variant>& args)
{
    // Reply layout: the result first, left out for a Void slot, then each by-reference parameter
    // in declaration order.
    QList<wire::BusValue> out;
    if (slot.result != iface::ParamType::Void)
        out << wire::toArgument(result, slot.result);
    for (std::size_t i = 0; i < slot.params.size(); ++i)
        if (slot.params[i].byRef)
            out << wire::toArgument(args[i], slot.params[i].type);
    return out;
}

// Converts a typed value a handler returned to the slot's declared type, so
// a handler's slip shows as an automation error, not a malformed reply.
Variant asDeclared(const Variant& v, iface::ParamType t)
{
    // Variant and Void results pass through unchanged; any other declared type is coerced, and a
    // failure throws.
    return t == iface::ParamType::Variant || t == iface::ParamType::Void ? v : v.convertedTo(iface::varTypeOf(t));
}

const iface::Slot* propertySlot(const iface::Interface& itf, const QString& name, bool write)
{
    // For a write, a plain Put is preferred over PutRef.
    if (!write)
        return iface::findSlot(itf, name, iface::SlotKind::PropertyGet);
    if (const iface::Slot* s = iface::findSlot(itf, name, iface::SlotKind::PropertyPut))
        return s;
    return iface::findSlot(itf, name, iface::SlotKind::PropertyPutRef);
}

bool ownInterface(const AutomationObject& obj, const QString& name)
{
    // An empty interface name counts as this object's own interface, as the Properties interface
    // allows.
    return name.isEmpty() || name == obj.classDef().busName();
}

}  // namespace

wire::BusMessage typedMethod(AutomationObject& obj, const wire::BusMessage& msg, Services& s)
{
    const iface::Interface& itf = obj.classDef().interface();
    const iface::Slot* slot = iface::findSlot(itf, msg.member, iface::SlotKind::Method);
    // Only an exact, case-sensitive match of the member name counts, whatever findSlot accepts.
    if (!slot || msg.member != QLatin1String(slot->name))
        return reply::unknownMethod(msg, QStringLiteral("%1 has no method %2").arg(itf.busName(), msg.member));
    const QString expected = expectedSignature(*slot);
    // The signature is checked before the arguments are read, so the loop below indexes within
    // range and each value has the expected D-Bus type.
    if (msg.signature() != expected)
        return reply::invalidArgs(msg, QStringLiteral("%1 takes (%2), got (%3)").arg(msg.member, expected, msg.signature()));

    std::vector<Variant> args;
    const QList<wire::BusValue>& in = msg.args;
    for (std::size_t i = 0; i < slot->params.size(); ++i)
        args.push_back(wire::fromArgument(in[static_cast<int>(i)], slot->params[i].type));
    // The handler may change the by-reference entries of args; the reply is built from their final
    // values.
    const Variant result = asDeclared(dispatch::run(obj, *slot, args, msg.sender, s), slot->result);
    return wire::BusMessage::reply(resultAndByRef(*slot, result, args));
}

wire::BusMessage dispatch(AutomationObject& obj, const wire::BusMessage& msg, Services& s)
{
    const iface::Interface& itf = obj.classDef().interface();
    const QList<wire::BusValue>& in = msg.args;
    const QString m = msg.member;
    if (m == QLatin1String("GetIDsOfNames") && msg.signature() == QLatin1String("s"))
        return wire::BusMessage::reply({wire::BusValue::int32(dispatch::idOfName(itf, in[0].text()))});
    if (m == QLatin1String("GetTypeInfo") && msg.signature().isEmpty())
        return wire::BusMessage::reply({wire::BusValue::string(iface::typeInfoJson(itf))});
    if (m == QLatin1String("Invoke") && msg.signature() == QLatin1String("iqa(qv)")) {
        // The signature iqa(qv) gives the dispatch id, the flags and the array of automation
        // variants in that order.
        const iface::Slot& slot = dispatch::slotForInvoke(itf, static_cast<qint32>(in[0].toInt64()), static_cast<quint16>(in[1].toUInt64()));
        const QList<Variant> given = wire::variantListFromArgument(in[2]);
        std::vector<Variant> args = dispatch::prepareInvokeArgs(slot, given);
        const Variant result = asDeclared(dispatch::run(obj, slot, args, msg.sender, s), slot.result);
        // Every argument passed comes back with its final value.
        QList<Variant> outArgs;
        // The loop runs over the passed arguments, not the parameters, so the reply holds exactly
        // as many as came in; prepareInvokeArgs has already ensured there are no more of them than
        // parameters.
        for (qsizetype i = 0; i < given.size(); ++i)
            outArgs << (slot.params[static_cast<std::size_t>(i)].byRef ? args[static_cast<std::size_t>(i)] : given[i]);
        return wire::BusMessage::reply({wire::encode(result), wire::variantListToArgument(outArgs)});
    }
    // A known member with the wrong signature is answered as invalid arguments, not as an unknown
    // method.
    if (m == QLatin1String("GetIDsOfNames") || m == QLatin1String("GetTypeInfo") || m == QLatin1String("Invoke"))
        return reply::invalidArgs(msg, QStringLiteral("wrong signature (%1) for %2").arg(msg.signature(), m));
    return reply::unknownMethod(msg, QStringLiteral("qv_Runtime.Dispatch has no method ") + m);
}

wire::BusMessage properties(AutomationObject& obj, const wire::BusMessage& msg, Services& s)
{
    const iface::Interface& itf = obj.classDef().interface();
    const QList<wire::BusValue>& in = msg.args;
    const QString m = msg.member;
    auto unknownProperty = [&](const QString& name) {
        return reply::unknownProperty(msg, QStringLiteral("%1 has no such property: %2").arg(itf.busName(), name));
    };

    if (m == QLatin1String("Get") && msg.signature() == QLatin1String("ss")) {
        // Properties of any other interface are reported as unknown.
        if (!ownInterface(obj, in[0].text()))
            return unknownProperty(in[1].text());
        const iface::Slot* slot = propertySlot(itf, in[1].text(), false);
        if (!slot)
            return unknownProperty(in[1].text());
        std::vector<Variant> args;
        const Variant v = asDeclared(dispatch::run(obj, *slot, args, msg.sender, s), slot->result);
        // The value goes back wrapped in a D-Bus variant, typed by the slot's declared result.
        return wire::BusMessage::reply({wire::BusValue::variant(wire::toArgument(v, slot->result))});
    }
    if (m == QLatin1String("Set") && msg.signature() == QLatin1String("ssv")) {
        if (!ownInterface(obj, in[0].text()))
            return unknownProperty(in[1].text());
        const iface::Slot* slot = propertySlot(itf, in[1].text(), true);
        if (!slot) {
            // A property that has a getter but no setter is answered as read-only rather than
            // unknown.
            if (propertySlot(itf, in[1].text(), false))
                return reply::propertyReadOnly(msg, in[1].text());
            return unknownProperty(in[1].text());
        }
        // The new value arrives inside a D-Bus variant; it is unwrapped and converted to the
        // setter's first parameter type.
        std::vector<Variant> args{wire::fromArgument(in[2].inner(), slot->params.front().type)};
        dispatch::run(obj, *slot, args, msg.sender, s);
        return wire::BusMessage::reply();
    }
    if (m == QLatin1String("GetAll") && msg.signature() == QLatin1String("s")) {
        QList<wire::BusValue> all;
        // A foreign interface gives an empty listing, not an error.
        if (ownInterface(obj, in[0].text())) {
            for (const iface::Slot& slot : itf.members) {
                // A property is listed only when it is a getter, the class allows it in GetAll,
                // and a handler exists.
                if (slot.kind != iface::SlotKind::PropertyGet || !obj.classDef().inGetAll(QLatin1String(slot.name))
                    || !obj.classDef().handler(slot))
                    continue;
                try {
                    std::vector<Variant> args;
                    const Variant v = asDeclared(dispatch::run(obj, slot, args, msg.sender, s), slot.result);
                    all << wire::BusValue::dictEntry(wire::BusValue::string(QLatin1String(slot.name)),
                                                     wire::BusValue::variant(wire::toArgument(v, slot.result)));
                } catch (const AutomationError&) {
                    // A property that cannot be read now is left out of the listing.
                }
            }
        }
        // The listing is always an a{sv} array, possibly empty.
        return wire::BusMessage::reply({wire::BusValue::array(QStringLiteral("{sv}"), std::move(all))});
    }
    // Any other member or signature on this interface is answered as invalid arguments.
    return reply::invalidArgs(msg, QStringLiteral("unknown Properties call %1(%2)").arg(m, msg.signature()));
}

}  // namespace qv::calls
