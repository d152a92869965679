#include "automation/PostFields.h"

#include "automation/Wire.h"
#include "core/AutomationError.h"

#include <array>
#include <limits>

namespace qv {

PostFields postMessageToArgs(const PostMessage& m)
{
    return {Variant::longValue(m.eSenderType), Variant::string(m.sSenderSubType), Variant::longValue(m.lSenderID),
            Variant::longValue(m.eReceiverType), Variant::string(m.sReceiverSubType), Variant::longValue(m.lReceiverID),
            Variant::longValue(m.eMessageType), Variant::longValue(m.lMessageID), Variant::boolean(m.bMessageToNetwork),
            Variant::string(m.sDB_Source), Variant::string(m.sDB_IDList), m.vTag,
            Variant::longValue(m.eCLIP_StorageArea), Variant::boolean(m.bSendback)};
}

PostMessage postMessageFromArgs(const std::vector<Variant>& a)
{
    auto at = [&](std::size_t i) { return i < a.size() && !a[i].isMissing() ? a[i] : Variant(); };
    PostMessage m;
    m.eSenderType = at(0).toLong();
    m.sSenderSubType = at(1).toText();
    m.lSenderID = at(2).toLong();
    m.eReceiverType = at(3).toLong();
    m.sReceiverSubType = at(4).toText();
    m.lReceiverID = at(5).toLong();
    m.eMessageType = at(6).toLong();
    m.lMessageID = at(7).toLong();
    m.bMessageToNetwork = at(8).toBool();
    m.sDB_Source = at(9).toText();
    m.sDB_IDList = at(10).toText();
    m.vTag = at(11);
    m.eCLIP_StorageArea = at(12).toLong();
    m.bSendback = at(13).toBool();
    return m;
}

namespace {

using wire::BusValue;
using Kind = BusValue::Kind;

// The field names in wire order, with the type each is converted to.
struct FieldName {
    const char* name;
    VarType type;
};
constexpr std::array<FieldName, 14> kFields{{
    {"eSenderType", VarType::Long},       {"sSenderSubType", VarType::String},   {"lSenderID", VarType::Long},
    {"eReceiverType", VarType::Long},     {"sReceiverSubType", VarType::String}, {"lReceiverID", VarType::Long},
    {"eMessageType", VarType::Long},      {"lMessageID", VarType::Long},         {"bMessageToNetwork", VarType::Boolean},
    {"sDB_Source", VarType::String},      {"sDB_IDList", VarType::String},       {"vTag", VarType::Empty},
    {"eCLIP_StorageArea", VarType::Long}, {"bSendback", VarType::Boolean},
}};

BusValue naturalValue(const Variant& v)
{
    switch (v.type()) {
    case VarType::Long: return BusValue::int32(v.toLong());
    case VarType::Integer: return BusValue::int16(v.toInteger());
    case VarType::Double: return BusValue::dbl(v.toDouble());
    case VarType::String: return BusValue::string(v.stringValue());
    case VarType::Boolean: return BusValue::boolean(v.boolValue());
    case VarType::Byte: return BusValue::byte(v.toByte());
    case VarType::StringArray: return BusValue::stringArray(v.stringArrayValue());
    default: return wire::encode(v);  // Empty, Null, Single, Date, Object, Error keep their VARTYPE
    }
}

// The automation value of a D-Bus value as a tool writes it.
Variant fromNatural(const BusValue& v)
{
    switch (v.kind()) {
    case Kind::Byte: return Variant::byte(std::uint8_t(v.toUInt64()));
    case Kind::Boolean: return Variant::boolean(v.toBool());
    case Kind::Int16: return Variant::integer(std::int16_t(v.toInt64()));
    case Kind::UInt16: case Kind::Int32: return Variant::longValue(std::int32_t(v.toInt64()));
    case Kind::UInt32: case Kind::Int64: case Kind::UInt64: {
        // Wider than a Long: it fits, or it is a Double the conversion to a
        // Long refuses with an overflow.
        const std::int64_t n = v.toInt64();
        if (v.kind() != Kind::UInt64 && n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
            return Variant::longValue(std::int32_t(n));
        return Variant::dbl(v.kind() == Kind::UInt64 ? double(v.toUInt64()) : double(n));
    }
    case Kind::Double: return Variant::dbl(v.toDouble());
    case Kind::String: case Kind::ObjectPath: case Kind::Signature: return Variant::string(v.text());
    case Kind::Variant: return fromNatural(v.inner());
    default:
        if (v.signature() == QLatin1String("(qv)"))
            return wire::decode(v);
        if (v.signature() == QLatin1String("as")) {
            QStringList items;
            for (const BusValue& s : v.items())
                items << s.text();
            return Variant::stringArray(items);
        }
        throw AutomationError::typeMismatch(QStringLiteral("a post field cannot hold a D-Bus value of type %1").arg(v.signature()));
    }
}

std::size_t fieldIndex(const QString& name)
{
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (name.compare(QLatin1String(kFields[i].name), Qt::CaseInsensitive) == 0)
            return i;
    throw AutomationError(vberr::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument: a post message has no field %1").arg(name));
}

}  // namespace

BusValue postMessageToDict(const PostMessage& m)
{
    const std::vector<Variant> values = postMessageToArgs(m);
    QList<BusValue> entries;
    for (std::size_t i = 0; i < kFields.size(); ++i)
        entries << BusValue::dictEntry(BusValue::string(QLatin1String(kFields[i].name)), BusValue::variant(naturalValue(values[i])));
    return BusValue::array(QStringLiteral("{sv}"), entries);
}

PostMessage postMessageFromDict(const BusValue& dict)
{
    if (dict.signature() != QLatin1String("a{sv}"))
        throw AutomationError::typeMismatch(QStringLiteral("the post fields are a{sv}, not %1").arg(dict.signature()));
    std::vector<Variant> args(kFields.size(), Variant::missing());
    for (const BusValue& entry : dict.items()) {
        const QString name = entry.items()[0].text();
        const std::size_t i = fieldIndex(name);
        const Variant given = fromNatural(entry.items()[1]);
        try {
            args[i] = kFields[i].type == VarType::Empty ? given : given.convertedTo(kFields[i].type);
        } catch (const AutomationError& e) {
            throw AutomationError(e.number(), e.description() + QStringLiteral(" (post field %1)").arg(QLatin1String(kFields[i].name)));
        }
    }
    return postMessageFromArgs(args);
}

}  // namespace qv
