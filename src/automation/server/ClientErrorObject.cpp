#include "automation/server/ClientErrorObject.h"

#include "automation/BusNames.h"
#include "automation/server/ClientCall.h"
#include "automation/Wire.h"
#include "core/AutomationError.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

#include <algorithm>
#include <limits>

namespace qv {

namespace {

constexpr int kObjectVariableNotSet = 91;
constexpr int kAutomationError = 440;
constexpr int kServerUnavailable = 462;
// Error texts of the client reach the caller inside our own error; they are
// kept short.
constexpr qsizetype kMaxClientMessage = 500;

QString cut(const QString& text, qsizetype max) { return text.size() > max ? text.left(max) : text; }

QString where(const ObjectRef& object, const QString& member)
{
    return QStringLiteral("%1 of %2 %3").arg(member, object.service, object.path);
}

bool isOneOf(const QString& name, std::initializer_list<QLatin1String> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

AutomationError failureOf(const QDBusMessage& reply, const ObjectRef& object, const QString& member)
{
    const QString name = reply.errorName();
    const QString detail = QStringLiteral(" (%1: %2)").arg(name, cut(reply.errorMessage(), kMaxClientMessage));
    if (isOneOf(name, {buserror::UnknownProperty, buserror::UnknownInterface, buserror::UnknownMethod, buserror::PropertyReadOnly}))
        return AutomationError(vberr::NotSupportedMember,
                               QStringLiteral("Object doesn't support this property or method: ") + where(object, member) + detail);
    if (buserror::peerIsGone(name)
        || isOneOf(name, {buserror::UnknownObject, buserror::Timeout, buserror::TimedOut, buserror::NoServer,
                          buserror::CallAbandoned}))
        return AutomationError(kServerUnavailable,
                               QStringLiteral("The remote server machine does not exist or is unavailable: ") + where(object, member) + detail);
    if (name == buserror::Automation) {
        // The client's member raised a run-time error: "<number>: <description>".
        const QString message = cut(reply.errorMessage(), kMaxClientMessage);
        const qsizetype colon = message.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int number = colon > 0 ? message.left(colon).trimmed().toInt(&ok) : 0;
        if (ok && number != 0)
            return AutomationError(number, message.mid(colon + 1).trimmed());
    }
    return AutomationError(kAutomationError, QStringLiteral("Automation error: ") + where(object, member) + detail);
}

Variant withTextCut(Variant v)
{
    if (v.isString() && v.stringValue().size() > ClientObjectReader::kMaxTextLength)
        return Variant::string(v.stringValue().left(ClientObjectReader::kMaxTextLength));
    return v;
}

// A D-Bus value as the automation value it stands for.
Variant fromDBusValue(const QVariant& value, const ObjectRef& object, const QString& member)
{
    constexpr auto kLongMax = static_cast<qint64>(std::numeric_limits<std::int32_t>::max());
    constexpr auto kLongMin = static_cast<qint64>(std::numeric_limits<std::int32_t>::min());
    auto wide = [&](qint64 n) {
        return n >= kLongMin && n <= kLongMax ? Variant::longValue(static_cast<std::int32_t>(n))
                                              : Variant::dbl(static_cast<double>(n));
    };
    switch (value.metaType().id()) {
    case QMetaType::Int: return Variant::longValue(value.value<qint32>());
    case QMetaType::Short: return Variant::integer(value.value<qint16>());
    case QMetaType::UChar: return Variant::byte(value.value<uchar>());
    case QMetaType::UShort: return Variant::longValue(value.value<quint16>());
    case QMetaType::UInt: return wide(value.value<quint32>());
    case QMetaType::LongLong: return wide(value.value<qint64>());
    case QMetaType::ULongLong: {
        const quint64 u = value.value<quint64>();
        return u <= static_cast<quint64>(kLongMax) ? Variant::longValue(static_cast<std::int32_t>(u))
                                                   : Variant::dbl(static_cast<double>(u));
    }
    case QMetaType::Double: return Variant::dbl(value.toDouble());
    case QMetaType::Bool: return Variant::boolean(value.toBool());
    case QMetaType::QString: return withTextCut(Variant::string(value.toString()));
    default: break;
    }
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto arg = value.value<QDBusArgument>();
        if (arg.currentSignature() == QLatin1String("(qv)"))
            return withTextCut(wire::decode(qdbus_cast<wire::WireVariant>(arg)));  // throws Type mismatch on a bad one
    }
    throw AutomationError::typeMismatch(QStringLiteral("%1 has a value of D-Bus type %2, which has no automation form")
                                            .arg(where(object, member), QLatin1String(value.typeName() ? value.typeName() : "none")));
}

}  // namespace

ClientObjectReader::ClientObjectReader(QDBusConnection bus, int timeoutMs) : bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

Variant ClientObjectReader::read(const ObjectRef& object, const QString& member) const
{
    // An empty bus name would address the bus itself, not an object.
    if (object.isNothing() || object.service.isEmpty())
        throw AutomationError(kObjectVariableNotSet,
                              QStringLiteral("Object variable or With block variable not set: reading %1").arg(member));
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path, busname::Properties, QStringLiteral("Get"));
    call << QString(busname::ClientInterface) << member;
    const QDBusMessage reply = callClient(bus_, call, timeoutMs_);
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw failureOf(reply, object, member);
    const QList<QVariant> out = reply.arguments();
    if (reply.type() != QDBusMessage::ReplyMessage || out.size() != 1 || out.front().metaType() != QMetaType::fromType<QDBusVariant>())
        throw AutomationError(kAutomationError, QStringLiteral("Automation error: %1 answered with a reply of signature \"%2\", not a variant")
                                                    .arg(where(object, member), cut(reply.signature(), kMaxClientMessage)));
    return fromDBusValue(out.front().value<QDBusVariant>().variant(), object, member);
}

QString ClientObjectReader::readText(const ObjectRef& object, const QString& member) const
{
    return read(object, member).toText();
}

}  // namespace qv
