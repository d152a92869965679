/*
 * Converts between the wire layer's bus values and QtDBus types. Outgoing values pass through
 * toQVariant, which maps basic kinds to typed QVariant payloads and the (qv) and (so) structures
 * to the registered WireVariant and WireObject. Arrays of s, y, (qv) and {sv} become Qt
 * containers, and any other structure becomes a QDBusArgument built by append. Incoming values
 * pass through fromQVariant, which walks a QDBusArgument level by level under ReadLevel guards and
 * maps other known metatypes back to BusValue. registerTypes must run before the custom structures
 * are marshalled or demarshalled, and the closing helpers only pair these conversions with the
 * wire layer's encode and decode.
 */
#include "qtdbus/QtWire.h"

#include "automation/Wire.h"
#include "core/AutomationError.h"

#include <QDBusMetaType>
#include <QDBusSignature>

#include <stdexcept>

using qv::qtdbus::WireObject;
using qv::qtdbus::WireVariant;

// Marshalled as a structure of service string and object path, the (so) shape that toQVariant
// checks for.
QDBusArgument& operator<<(QDBusArgument& a, const WireObject& o)
{
    a.beginStructure();
    a << o.service << o.path;
    a.endStructure();
    return a;
}

// Fields must be read in the order operator<< writes them.
const QDBusArgument& operator>>(const QDBusArgument& a, WireObject& o)
{
    a.beginStructure();
    a >> o.service >> o.path;
    a.endStructure();
    return a;
}

// Marshalled as (qv): a 16-bit tag followed by a variant.
QDBusArgument& operator<<(QDBusArgument& a, const WireVariant& v)
{
    a.beginStructure();
    a << v.type << v.value;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, WireVariant& v)
{
    a.beginStructure();
    a >> v.type >> v.value;
    a.endStructure();
    return a;
}

namespace qv::qtdbus {

using wire::BusValue;
using Kind = BusValue::Kind;

void registerTypes()
{
    // A function-local static is initialised once even under concurrent calls, so the three types
    // are registered exactly once.
    static const bool done = [] {
        qDBusRegisterMetaType<WireObject>();
        qDBusRegisterMetaType<WireVariant>();
        qDBusRegisterMetaType<WireVariantList>();
        return true;
    }();
    (void)done;
}

namespace {

// ---- writing ---------------------------------------------------------------

QVariant basicToQVariant(const BusValue& v)
{
    // QtDBus picks the wire type from the QVariant's metatype, so each kind is narrowed from the
    // 64-bit accessor to the matching Qt type. A Byte held as an int would go out as i rather than
    // y. Unlisted kinds give an invalid QVariant.
    switch (v.kind()) {
    case Kind::Byte: return QVariant::fromValue<uchar>(uchar(v.toUInt64()));
    case Kind::Boolean: return QVariant::fromValue<bool>(v.toBool());
    case Kind::Int16: return QVariant::fromValue<short>(short(v.toInt64()));
    case Kind::UInt16: return QVariant::fromValue<ushort>(ushort(v.toUInt64()));
    case Kind::Int32: return QVariant::fromValue<int>(int(v.toInt64()));
    case Kind::UInt32: return QVariant::fromValue<uint>(uint(v.toUInt64()));
    case Kind::Int64: return QVariant::fromValue<qlonglong>(v.toInt64());
    case Kind::UInt64: return QVariant::fromValue<qulonglong>(v.toUInt64());
    case Kind::Double: return QVariant::fromValue<double>(v.toDouble());
    case Kind::String: return QVariant::fromValue<QString>(v.text());
    case Kind::ObjectPath: return QVariant::fromValue(QDBusObjectPath(v.text()));
    case Kind::Signature: return QVariant::fromValue(QDBusSignature(v.text()));
    default: return {};
    }
}

WireVariant toWireVariant(const BusValue& qv)
{
    // Called only for values whose signature has been checked as (qv), so both fields exist; the
    // variant's inner value is converted recursively.
    return {quint16(qv.items()[0].toUInt64()), QDBusVariant(toQVariant(qv.items()[1].inner()))};
}

// Called only after the (so) signature check, so items() has the string and the path.
WireObject toWireObject(const BusValue& so) { return {so.items()[0].text(), QDBusObjectPath(so.items()[1].text())}; }

void append(QDBusArgument& out, const BusValue& v);

QVariant arrayToQVariant(const BusValue& v)
{
    // Only four element signatures have a Qt form, and any other array throws rather than going
    // out in a wrong shape. For {sv}, item 0 of each entry is the key and item 1 a variant whose
    // inner value is stored; a repeated key keeps the last value, as insert replaces.
    const QString& element = v.elementSignature();
    if (element == QLatin1String("s")) {
        QStringList list;
        for (const BusValue& s : v.items())
            list << s.text();
        return list;
    }
    if (element == QLatin1String("y")) {
        QByteArray bytes;
        for (const BusValue& b : v.items())
            bytes.append(char(b.toUInt64()));
        return bytes;
    }
    if (element == QLatin1String("(qv)")) {
        WireVariantList list;
        for (const BusValue& item : v.items())
            list << toWireVariant(item);
        return QVariant::fromValue(list);
    }
    if (element == QLatin1String("{sv}")) {
        QVariantMap map;
        for (const BusValue& entry : v.items())
            map.insert(entry.items()[0].text(), toQVariant(entry.items()[1].inner()));
        return map;
    }
    throw std::logic_error("the QtDBus transport cannot write an array of " + element.toStdString());
}

void append(QDBusArgument& out, const BusValue& v)
{
    switch (v.kind()) {
    // Written as QDBusVariant so the inner value's own signature travels with it.
    case Kind::Variant: out << QDBusVariant(toQVariant(v.inner())); return;
    case Kind::Struct:
        // Fields are appended directly, so nested structures recurse here without a QVariant.
        out.beginStructure();
        for (const BusValue& field : v.items())
            append(out, field);
        out.endStructure();
        return;
    case Kind::Array: out.appendVariant(arrayToQVariant(v)); return;
    case Kind::DictEntry: throw std::logic_error("a dictionary entry outside an array");
    // The typed QVariant's metatype decides the written signature.
    default: out.appendVariant(basicToQVariant(v)); return;
    }
}

// ---- reading ---------------------------------------------------------------

[[noreturn]] void notABusValue(const QVariant& v)
{
    // An invalid QVariant has no type name, hence the fallback text.
    throw AutomationError::typeMismatch(
        QStringLiteral("a value of type %1 has no D-Bus form").arg(QLatin1String(v.typeName() ? v.typeName() : "nothing")));
}

BusValue fromArgument(const QDBusArgument& a);

// One container level of an argument being read (array, map, map entry,
// structure), left when the reading of its contents ends, also by an
// exception: a QDBusArgument frees only the level it is in, so one left
// inside a container would keep the outer levels and the message.
class ReadLevel {
public:
    using End = void (QDBusArgument::*)() const;
    // The caller passes the end call matching its begin (endMap for beginMap, and so on).
    // Destruction then makes it run exactly once, since copying is deleted.
    ReadLevel(const QDBusArgument& a, End end) : a_(a), end_(end) {}
    ~ReadLevel() { (a_.*end_)(); }
    ReadLevel(const ReadLevel&) = delete;
    ReadLevel& operator=(const ReadLevel&) = delete;

private:
    const QDBusArgument& a_;
    End end_;
};

BusValue mapEntryFromArgument(const QDBusArgument& a)
{
    // The level is entered before the guard exists, so the guard never ends a level that was not
    // begun.
    a.beginMapEntry();
    const ReadLevel entry(a, &QDBusArgument::endMapEntry);
    // The key is read first into a local; two fromArgument calls as arguments of one call would
    // have no fixed order.
    const BusValue key = fromArgument(a);
    return BusValue::dictEntry(key, fromArgument(a));
}

BusValue arrayFromArgument(const QDBusArgument& a)
{
    // For a{sv} the current signature is "a{sv}"; dropping the leading a leaves "{sv}".
    const QString element = a.currentSignature().mid(1);
    QList<BusValue> items;
    // QtDBus reports a{..} arrays as MapType, which is entered with beginMap and read entry by
    // entry.
    if (a.currentType() == QDBusArgument::MapType) {
        a.beginMap();
        const ReadLevel map(a, &QDBusArgument::endMap);
        while (!a.atEnd())
            items << mapEntryFromArgument(a);
    } else {
        a.beginArray();
        const ReadLevel array(a, &QDBusArgument::endArray);
        while (!a.atEnd())
            items << fromArgument(a);
    }
    // The element signature is kept even when no items were read.
    return BusValue::array(element, std::move(items));
}

BusValue fromArgument(const QDBusArgument& a)
{
    switch (a.currentType()) {
    // Basic values come out as typed QVariants and go through fromQVariant's metatype switch.
    case QDBusArgument::BasicType: return fromQVariant(a.asVariant());
    case QDBusArgument::VariantType: {
        QDBusVariant inner;
        a >> inner;
        // The content may itself be a QDBusArgument, leading back into fromArgument.
        return BusValue::variant(fromQVariant(inner.variant()));
    }
    case QDBusArgument::StructureType: {
        QList<BusValue> fields;
        a.beginStructure();
        const ReadLevel structure(a, &QDBusArgument::endStructure);
        while (!a.atEnd())
            fields << fromArgument(a);
        return BusValue::structure(std::move(fields));
    }
    case QDBusArgument::ArrayType:
    case QDBusArgument::MapType: return arrayFromArgument(a);
    // Reached for an unknown type, including a position past the last value.
    default: throw AutomationError::typeMismatch(QStringLiteral("an unreadable D-Bus value"));
    }
}

}  // namespace

QVariant toQVariant(const BusValue& v)
{
    switch (v.kind()) {
    case Kind::Variant: return QVariant::fromValue(QDBusVariant(toQVariant(v.inner())));
    case Kind::Struct: {
        // Only these two signatures use the registered types; any other structure is built field
        // by field into a QDBusArgument.
        const QString sig = v.signature();
        if (sig == QLatin1String("(qv)"))
            return QVariant::fromValue(toWireVariant(v));
        if (sig == QLatin1String("(so)"))
            return QVariant::fromValue(toWireObject(v));
        QDBusArgument out;
        append(out, v);
        return QVariant::fromValue(out);
    }
    case Kind::Array: return arrayToQVariant(v);
    case Kind::DictEntry: throw std::logic_error("a dictionary entry outside an array");
    default: return basicToQVariant(v);
    }
}

BusValue fromQVariant(const QVariant& v)
{
    const QMetaType t = v.metaType();
    // These types are tested before the switch because the registered ones get their ids at run
    // time and cannot be switch cases.
    if (t == QMetaType::fromType<QDBusArgument>())
        return fromArgument(v.value<QDBusArgument>());
    if (t == QMetaType::fromType<QDBusVariant>())
        return BusValue::variant(fromQVariant(v.value<QDBusVariant>().variant()));
    if (t == QMetaType::fromType<QDBusObjectPath>())
        return BusValue::objectPath(v.value<QDBusObjectPath>().path());
    if (t == QMetaType::fromType<QDBusSignature>())
        return BusValue::signature(v.value<QDBusSignature>().signature());
    if (t == QMetaType::fromType<WireVariant>()) {
        const WireVariant w = v.value<WireVariant>();
        // The reverse of toWireVariant: the tag as uint16 and the content as a variant.
        return BusValue::structure({BusValue::uint16(w.type), BusValue::variant(fromQVariant(w.value.variant()))});
    }
    if (t == QMetaType::fromType<WireObject>()) {
        const WireObject o = v.value<WireObject>();
        return BusValue::structure({BusValue::string(o.service), BusValue::objectPath(o.path.path())});
    }
    switch (t.id()) {
    case QMetaType::UChar: return BusValue::byte(v.value<uchar>());
    case QMetaType::Bool: return BusValue::boolean(v.toBool());
    case QMetaType::Short: return BusValue::int16(v.value<short>());
    case QMetaType::UShort: return BusValue::uint16(v.value<ushort>());
    case QMetaType::Int: return BusValue::int32(v.toInt());
    case QMetaType::UInt: return BusValue::uint32(v.toUInt());
    case QMetaType::LongLong: return BusValue::int64(v.toLongLong());
    case QMetaType::ULongLong: return BusValue::uint64(v.toULongLong());
    case QMetaType::Double: return BusValue::dbl(v.toDouble());
    case QMetaType::QString: return BusValue::string(v.toString());
    // A string list and a byte array map back to arrays of s and y, the reverse of
    // arrayToQVariant.
    case QMetaType::QStringList: return BusValue::stringArray(v.toStringList());
    case QMetaType::QByteArray: {
        QList<BusValue> bytes;
        for (char c : v.toByteArray())
            bytes << BusValue::byte(std::uint8_t(c));
        return BusValue::array(QStringLiteral("y"), std::move(bytes));
    }
    // Any other type, an invalid QVariant included, throws; notABusValue never returns.
    default: notABusValue(v);
    }
}

QList<QVariant> toQVariants(const QList<BusValue>& values)
{
    QList<QVariant> out;
    // One output per input, so the size is known in advance.
    out.reserve(values.size());
    for (const BusValue& v : values)
        out << toQVariant(v);
    return out;
}

QList<BusValue> fromQVariants(const QList<QVariant>& values)
{
    QList<BusValue> out;
    out.reserve(values.size());
    for (const QVariant& v : values)
        out << fromQVariant(v);
    return out;
}

wire::BusMessage fromMessage(const QDBusMessage& m)
{
    wire::BusMessage out;
    // Calls, replies and signals keep their type; any other message type becomes an error.
    switch (m.type()) {
    case QDBusMessage::MethodCallMessage: out.type = wire::BusMessage::Type::MethodCall; break;
    case QDBusMessage::ReplyMessage: out.type = wire::BusMessage::Type::Reply; break;
    case QDBusMessage::SignalMessage: out.type = wire::BusMessage::Type::Signal; break;
    default: out.type = wire::BusMessage::Type::Error; break;
    }
    out.sender = m.service();
    out.path = m.path();
    out.interface = m.interface();
    out.member = m.member();
    if (out.isError()) {
        // An error without a name gets the generic Failed name. Its only argument is the error
        // text, and the message's own arguments are not converted.
        out.errorName = m.errorName().isEmpty() ? QStringLiteral("org.freedesktop.DBus.Error.Failed") : m.errorName();
        out.args = {BusValue::string(m.errorMessage())};
        return out;
    }
    out.args = fromQVariants(m.arguments());
    return out;
}

// Each helper pairs a wire-layer conversion with toQVariant or fromQVariant; an exception from
// either side passes straight to the caller.
QVariant encode(const Variant& v) { return toQVariant(wire::encode(v)); }
QVariant toArgument(const Variant& v, iface::ParamType type) { return toQVariant(wire::toArgument(v, type)); }
Variant fromArgument(const QVariant& arg, iface::ParamType type) { return wire::fromArgument(fromQVariant(arg), type); }
Variant variantFromArgument(const QVariant& arg) { return wire::decode(fromQVariant(arg)); }
QList<Variant> variantListFromArgument(const QVariant& arg) { return wire::variantListFromArgument(fromQVariant(arg)); }
QVariant variantListToArgument(const QList<Variant>& values) { return toQVariant(wire::variantListToArgument(values)); }

}  // namespace qv::qtdbus
