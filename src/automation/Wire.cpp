/*
 * Converts between automation Variants and bus values. One form is the self-describing (qv) pair
 * of type code and D-Bus variant; the other is the typed argument a slot declares. Each reading
 * function checks the shape of its input and throws a type-mismatch AutomationError naming the
 * expected and received signatures; the encoding functions do no checks. The file also builds the
 * automation error reply and reads its number back.
 */
#include "automation/Wire.h"

#include "automation/BusNames.h"
#include "core/AutomationError.h"

#include <limits>

namespace qv::wire {

namespace {

using Kind = BusValue::Kind;

// Reports a wrong shape as a type mismatch, such as "expected s, got i"; never returns.
[[noreturn]] void mismatch(const QString& expected, const BusValue& got)
{
    throw AutomationError::typeMismatch(QStringLiteral("expected %1, got %2").arg(expected, got.signature()));
}

// Checks only the kind, so the narrowing casts that follow in the callers (to int16, int32, uint8)
// depend on the kind having that width.
const BusValue& expect(const BusValue& v, Kind kind, const char* what)
{
    if (v.kind() != kind)
        mismatch(QLatin1String(what), v);
    return v;
}

QStringList stringsOf(const BusValue& v, const char* what)
{
    // Compares the whole signature, so an array with any other element type is refused.
    if (v.signature() != QLatin1String("as"))
        mismatch(QLatin1String(what), v);
    QStringList items;
    for (const BusValue& s : v.items())
        items << s.text();
    return items;
}

}  // namespace

BusValue objectToArgument(const ObjectRef& r)
{
    // An empty path becomes "/" because an object path cannot be empty on the bus. A null
    // reference therefore goes out as ("", "/") and is read back with path "/", not empty.
    return BusValue::structure(
        {BusValue::string(r.service), BusValue::objectPath(r.path.isEmpty() ? QStringLiteral("/") : r.path)});
}

ObjectRef objectFromArgument(const BusValue& arg)
{
    if (arg.signature() != QLatin1String("(so)"))
        mismatch(QStringLiteral("an object reference (so)"), arg);
    return {arg.items()[0].text(), arg.items()[1].text()};
}

BusValue encode(const Variant& v)
{
    BusValue inner;
    switch (v.type()) {
    // Empty and Null both carry an empty string; only the type code tells them apart, and decode
    // ignores the value for both.
    case VarType::Empty: case VarType::Null: inner = BusValue::string(QString()); break;
    case VarType::Integer: inner = BusValue::int16(v.toInteger()); break;
    case VarType::Long: inner = BusValue::int32(v.toLong()); break;
    // Single, Double and Date all travel as a double; decode narrows a Single back to float.
    case VarType::Single: case VarType::Double: case VarType::Date: inner = BusValue::dbl(v.toDouble()); break;
    case VarType::String: inner = BusValue::string(v.stringValue()); break;
    case VarType::Object: inner = objectToArgument(v.objectValue()); break;
    case VarType::Error: inner = BusValue::int32(v.errorValue()); break;
    case VarType::Boolean: inner = BusValue::boolean(v.boolValue()); break;
    case VarType::Byte: inner = BusValue::byte(v.toByte()); break;
    case VarType::StringArray: inner = BusValue::stringArray(v.stringArrayValue()); break;
    }
    // The type code goes first, as the VarType's numeric value in a uint16, so decode can rebuild
    // the exact type rather than guess it from the value's kind.
    return BusValue::structure({BusValue::uint16(static_cast<std::uint16_t>(v.type())), BusValue::variant(inner)});
}

Variant decode(const BusValue& w)
{
    if (w.signature() != QLatin1String("(qv)"))
        mismatch(QStringLiteral("a variant (qv)"), w);
    // The code is taken without a range check; a value that matches no VarType falls through the
    // switch to the unknown-VARTYPE error.
    const auto type = static_cast<VarType>(w.items()[0].toUInt64());
    const BusValue& in = w.items()[1].inner();
    switch (type) {
    case VarType::Empty: return Variant();
    case VarType::Null: return Variant::null();
    case VarType::Integer: return Variant::integer(std::int16_t(expect(in, Kind::Int16, "n for Integer").toInt64()));
    case VarType::Long: return Variant::longValue(std::int32_t(expect(in, Kind::Int32, "i for Long").toInt64()));
    case VarType::Single: return Variant::single(static_cast<float>(expect(in, Kind::Double, "d for Single").toDouble()));
    case VarType::Double: return Variant::dbl(expect(in, Kind::Double, "d for Double").toDouble());
    case VarType::Date: return Variant::date(expect(in, Kind::Double, "d for Date").toDouble());
    case VarType::String: return Variant::string(expect(in, Kind::String, "s for String").text());
    case VarType::Object: return Variant::object(objectFromArgument(in));
    case VarType::Error: return Variant::error(std::int32_t(expect(in, Kind::Int32, "i for Error").toInt64()));
    case VarType::Boolean: return Variant::boolean(expect(in, Kind::Boolean, "b for Boolean").toBool());
    case VarType::Byte: return Variant::byte(std::uint8_t(expect(in, Kind::Byte, "y for Byte").toUInt64()));
    case VarType::StringArray: return Variant::stringArray(stringsOf(in, "as for an array of strings"));
    }
    throw AutomationError::typeMismatch(QStringLiteral("unknown VARTYPE %1").arg(w.items()[0].toUInt64()));
}

BusValue toArgument(const Variant& v, iface::ParamType type)
{
    using iface::ParamType;
    switch (type) {
    case ParamType::Void: return {};
    case ParamType::String: return BusValue::string(v.toText());
    case ParamType::Long: case ParamType::Enum: case ParamType::MsgBoxStyle: case ParamType::MsgBoxResult:
        return BusValue::int32(v.toLong());
    case ParamType::Integer: return BusValue::int16(v.toInteger());
    case ParamType::Boolean: return BusValue::boolean(v.toBool());
    // Only Variant parameters carry a type code; every other slot type is sent bare in its
    // declared signature.
    case ParamType::Variant: return encode(v);
    case ParamType::Object: return objectToArgument(v.toObject());
    case ParamType::StringArray: return BusValue::stringArray(v.toStringArray());
    }
    return {};
}

Variant fromArgument(const BusValue& arg, iface::ParamType type)
{
    using iface::ParamType;
    switch (type) {
    case ParamType::Void: return {};
    case ParamType::String: return Variant::string(expect(arg, Kind::String, "s").text());
    case ParamType::Long: case ParamType::Enum: case ParamType::MsgBoxStyle: case ParamType::MsgBoxResult:
        return Variant::longValue(std::int32_t(expect(arg, Kind::Int32, "i").toInt64()));
    case ParamType::Integer: return Variant::integer(std::int16_t(expect(arg, Kind::Int16, "n").toInt64()));
    case ParamType::Boolean: return Variant::boolean(expect(arg, Kind::Boolean, "b").toBool());
    case ParamType::Variant: return decode(arg);
    case ParamType::Object: return Variant::object(objectFromArgument(arg));
    case ParamType::StringArray: return Variant::stringArray(stringsOf(arg, "as"));
    }
    return {};
}

BusValue variantListToArgument(const QList<Variant>& values)
{
    QList<BusValue> items;
    items.reserve(values.size());
    for (const Variant& v : values)
        items.append(encode(v));
    return BusValue::array(QStringLiteral("(qv)"), std::move(items));
}

QList<Variant> variantListFromArgument(const BusValue& arg)
{
    if (arg.signature() != QLatin1String("a(qv)"))
        mismatch(QStringLiteral("an array of variants a(qv)"), arg);
    QList<Variant> out;
    out.reserve(arg.items().size());
    for (const BusValue& w : arg.items())
        out.append(decode(w));
    return out;
}

BusMessage automationError(const AutomationError& error)
{
    // The number is appended after the text argument, at index 1, which is where
    // automationErrorNumber looks first.
    BusMessage m = BusMessage::error(buserror::Automation, error.busMessage());
    m.args << BusValue::int32(error.number());
    return m;
}

int automationErrorNumber(const BusMessage& reply)
{
    // Any other error name gives 0, even when its text starts with a number.
    if (reply.errorName != buserror::Automation)
        return 0;
    if (reply.args.size() >= 2 && reply.args[1].kind() == Kind::Int32)
        return int(reply.args[1].toInt64());
    const QString text = reply.errorText();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    bool ok = false;
    // Used for text-only replies: "1004: description" gives 1004. No colon, a colon at position 0,
    // or a non-number before the colon gives 0.
    const int number = colon > 0 ? text.left(colon).trimmed().toInt(&ok) : 0;
    return ok ? number : 0;
}

}  // namespace qv::wire
