/*
 * Reads a property of an object a client passed in. read sends Properties.Get for the client
 * interface through callClient, which suspends the running task until the answer comes. An error
 * reply is turned into an AutomationError chosen by its error name, and a good reply must carry
 * one variant, which becomes a Variant. Integers that fit become Long and larger ones become
 * Double; strings are cut to kMaxTextLength. readText turns the result into text.
 */
#include "automation/server/ClientErrorObject.h"

#include "automation/BusNames.h"
#include "automation/server/ClientCall.h"
#include "automation/Transport.h"
#include "automation/Wire.h"
#include "core/AutomationError.h"


#include <algorithm>
#include <limits>

namespace qv {

namespace {

constexpr int kObjectVariableNotSet = 91;
constexpr int kAutomationError = 440;
constexpr int kServerUnavailable = 462;
QString where(const ObjectRef& object, const QString& member)
{
    return QStringLiteral("%1 of %2 %3").arg(member, object.service, object.path);
}

bool isOneOf(const QString& name, std::initializer_list<QLatin1String> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

AutomationError failureOf(const wire::BusMessage& reply, const ObjectRef& object, const QString& member)
{
    const QString name = reply.errorName;
    // The client's error text is cut to kMaxClientText before it goes into the message.
    const QString detail = QStringLiteral(" (%1: %2)").arg(name, clientText(reply.errorText()));
    // A client that lacks the member, or refuses a write, gives NotSupportedMember.
    if (isOneOf(name, {buserror::UnknownProperty, buserror::UnknownInterface, buserror::UnknownMethod, buserror::PropertyReadOnly}))
        return AutomationError(vberr::NotSupportedMember,
                               QStringLiteral("Object doesn't support this property or method: ") + where(object, member) + detail);
    // A gone peer, an unknown object, a timeout, no server or an abandoned call all give 462, the
    // unavailable-server error.
    if (buserror::peerIsGone(name)
        || isOneOf(name, {buserror::UnknownObject, buserror::Timeout, buserror::TimedOut, buserror::NoServer,
                          buserror::CallAbandoned}))
        return AutomationError(kServerUnavailable,
                               QStringLiteral("The remote server machine does not exist or is unavailable: ") + where(object, member) + detail);
    // A reply carrying a run-time error number keeps that number. For "5: Invalid call" the
    // description becomes "Invalid call". With no colon, or a colon first, the whole text is kept.
    if (const int number = wire::automationErrorNumber(reply); number != 0) {
        // The client's member raised a run-time error: "<number>: <description>".
        const QString message = clientText(reply.errorText());
        const qsizetype colon = message.indexOf(QLatin1Char(':'));
        return AutomationError(number, colon > 0 ? message.mid(colon + 1).trimmed() : message);
    }
    // Any other error name gives 440, with the name and text in the detail.
    return AutomationError(kAutomationError, QStringLiteral("Automation error: ") + where(object, member) + detail);
}

Variant withTextCut(Variant v)
{
    // Strings are cut to kMaxTextLength whether they come plain or inside a (qv) value.
    if (v.isString() && v.stringValue().size() > ClientObjectReader::kMaxTextLength)
        return Variant::string(v.stringValue().left(ClientObjectReader::kMaxTextLength));
    return v;
}

// A D-Bus value as the automation value it stands for.
Variant fromBusValue(const wire::BusValue& value, const ObjectRef& object, const QString& member)
{
    using Kind = wire::BusValue::Kind;
    constexpr auto kLongMax = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max());
    constexpr auto kLongMin = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min());
    // Values within the Long range stay Long, others become Double: a UInt32 of 3000000000 is
    // above 2147483647 and becomes the Double 3e9, while 5 stays Long 5.
    auto wide = [&](std::int64_t n) {
        return n >= kLongMin && n <= kLongMax ? Variant::longValue(static_cast<std::int32_t>(n))
                                              : Variant::dbl(static_cast<double>(n));
    };
    switch (value.kind()) {
    case Kind::Int32: return Variant::longValue(static_cast<std::int32_t>(value.toInt64()));
    case Kind::Int16: return Variant::integer(static_cast<std::int16_t>(value.toInt64()));
    case Kind::Byte: return Variant::byte(static_cast<std::uint8_t>(value.toUInt64()));
    // A UInt16 is at most 65535, so it always fits a Long.
    case Kind::UInt16: return Variant::longValue(static_cast<std::int32_t>(value.toUInt64()));
    case Kind::UInt32:
    case Kind::Int64: return wide(value.toInt64());
    // UInt64 is compared as unsigned, so values above the Long maximum become Double rather than
    // being read through toInt64.
    case Kind::UInt64: {
        const std::uint64_t u = value.toUInt64();
        return u <= static_cast<std::uint64_t>(kLongMax) ? Variant::longValue(static_cast<std::int32_t>(u))
                                                         : Variant::dbl(static_cast<double>(u));
    }
    case Kind::Double: return Variant::dbl(value.toDouble());
    case Kind::Boolean: return Variant::boolean(value.toBool());
    case Kind::String: return withTextCut(Variant::string(value.text()));
    default: break;
    }
    // A (qv) struct is the encoded form of an automation value and is decoded by wire::decode.
    if (value.signature() == QLatin1String("(qv)"))
        return withTextCut(wire::decode(value));  // throws Type mismatch on a bad one
    throw AutomationError::typeMismatch(QStringLiteral("%1 has a value of D-Bus type %2, which has no automation form")
                                            .arg(where(object, member), value.signature()));
}

}  // namespace

ClientObjectReader::ClientObjectReader(wire::Transport& transport, int timeoutMs) : transport_(transport), timeoutMs_(timeoutMs) {}

Variant ClientObjectReader::read(const ObjectRef& object, const QString& member) const
{
    // An empty bus name would address the bus itself, not an object.
    if (object.isNothing() || object.service.isEmpty())
        throw AutomationError(kObjectVariableNotSet,
                              QStringLiteral("Object variable or With block variable not set: reading %1").arg(member));
    const auto call = wire::BusMessage::methodCall(object.service, object.path, busname::Properties, QStringLiteral("Get"),
                                                   {wire::BusValue::string(busname::ClientInterface), wire::BusValue::string(member)});
    // The read waits at most timeoutMs; a timeout or a departed client comes back as an error
    // reply and is mapped above.
    const wire::BusMessage reply = callClient(transport_, call, timeoutMs_);
    if (reply.isError())
        throw failureOf(reply, object, member);
    // A reply that is not exactly one variant gives 440 and names the signature it had, cut to
    // kMaxClientText.
    if (reply.args.size() != 1 || reply.args.front().kind() != wire::BusValue::Kind::Variant)
        throw AutomationError(kAutomationError, QStringLiteral("Automation error: %1 answered with a reply of signature \"%2\", not a variant")
                                                    .arg(where(object, member), clientText(reply.signature())));
    return fromBusValue(reply.args.front().inner(), object, member);
}

QString ClientObjectReader::readText(const ObjectRef& object, const QString& member) const
{
    return read(object, member).toText();
}

}  // namespace qv
