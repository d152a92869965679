#include "automation/Wire.h"

#include "core/AutomationError.h"

#include <QDBusMetaType>

using qv::wire::WireObject;
using qv::wire::WireVariant;

QDBusArgument& operator<<(QDBusArgument& a, const WireObject& o)
{
    a.beginStructure();
    a << o.service << o.path;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, WireObject& o)
{
    a.beginStructure();
    a >> o.service >> o.path;
    a.endStructure();
    return a;
}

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

namespace qv::wire {

void registerTypes()
{
    static const bool done = [] {
        qDBusRegisterMetaType<WireObject>();
        qDBusRegisterMetaType<WireVariant>();
        qDBusRegisterMetaType<WireVariantList>();
        return true;
    }();
    (void)done;
}

namespace {

WireObject toWireObject(const ObjectRef& r)
{
    return {r.service, QDBusObjectPath(r.path.isEmpty() ? QStringLiteral("/") : r.path)};
}

ObjectRef fromWireObject(const WireObject& o) { return {o.service, o.path.path()}; }

[[noreturn]] void mismatch(const QString& expected, const QVariant& got)
{
    throw AutomationError::typeMismatch(QStringLiteral("expected %1, got %2").arg(expected, QLatin1String(got.typeName() ? got.typeName() : "nothing")));
}

bool isDBusArgument(const QVariant& v) { return v.metaType() == QMetaType::fromType<QDBusArgument>(); }

WireObject objectFromArgument(const QVariant& arg)
{
    if (arg.metaType() == QMetaType::fromType<WireObject>())
        return arg.value<WireObject>();
    if (!isDBusArgument(arg) || arg.value<QDBusArgument>().currentSignature() != QLatin1String("(so)"))
        mismatch(QStringLiteral("an object reference (so)"), arg);
    return qdbus_cast<WireObject>(arg.value<QDBusArgument>());
}

template <typename T>
T plain(const QVariant& arg, const char* what)
{
    if (arg.metaType() != QMetaType::fromType<T>())
        mismatch(QLatin1String(what), arg);
    return arg.value<T>();
}

}  // namespace

WireVariant encode(const Variant& v)
{
    WireVariant w;
    w.type = static_cast<quint16>(v.type());
    QVariant inner;
    switch (v.type()) {
    case VarType::Empty: case VarType::Null: inner = QString(); break;
    case VarType::Integer: inner = QVariant::fromValue<qint16>(v.toInteger()); break;
    case VarType::Long: inner = QVariant::fromValue<qint32>(v.toLong()); break;
    case VarType::Single: case VarType::Double: case VarType::Date: inner = v.toDouble(); break;
    case VarType::String: inner = v.stringValue(); break;
    case VarType::Object: inner = QVariant::fromValue(toWireObject(v.objectValue())); break;
    case VarType::Error: inner = QVariant::fromValue<qint32>(v.errorValue()); break;
    case VarType::Boolean: inner = v.boolValue(); break;
    case VarType::Byte: inner = QVariant::fromValue<uchar>(v.toByte()); break;
    case VarType::StringArray: inner = v.stringArrayValue(); break;
    }
    w.value = QDBusVariant(inner);
    return w;
}

Variant decode(const WireVariant& w)
{
    const QVariant in = w.value.variant();
    switch (static_cast<VarType>(w.type)) {
    case VarType::Empty: return Variant();
    case VarType::Null: return Variant::null();
    case VarType::Integer: return Variant::integer(plain<qint16>(in, "n for Integer"));
    case VarType::Long: return Variant::longValue(plain<qint32>(in, "i for Long"));
    case VarType::Single: return Variant::single(static_cast<float>(plain<double>(in, "d for Single")));
    case VarType::Double: return Variant::dbl(plain<double>(in, "d for Double"));
    case VarType::Date: return Variant::date(plain<double>(in, "d for Date"));
    case VarType::String: return Variant::string(plain<QString>(in, "s for String"));
    case VarType::Object: return Variant::object(fromWireObject(objectFromArgument(in)));
    case VarType::Error: return Variant::error(plain<qint32>(in, "i for Error"));
    case VarType::Boolean: return Variant::boolean(plain<bool>(in, "b for Boolean"));
    case VarType::Byte: return Variant::byte(plain<uchar>(in, "y for Byte"));
    case VarType::StringArray: return Variant::stringArray(plain<QStringList>(in, "as for an array of strings"));
    }
    throw AutomationError::typeMismatch(QStringLiteral("unknown VARTYPE %1").arg(w.type));
}

QVariant toArgument(const Variant& v, iface::ParamType type)
{
    using iface::ParamType;
    switch (type) {
    case ParamType::Void: return {};
    case ParamType::String: return v.toText();
    case ParamType::Long: case ParamType::Enum: case ParamType::MsgBoxStyle: case ParamType::MsgBoxResult:
        return QVariant::fromValue<qint32>(v.toLong());
    case ParamType::Integer: return QVariant::fromValue<qint16>(v.toInteger());
    case ParamType::Boolean: return v.toBool();
    case ParamType::Variant: return QVariant::fromValue(encode(v));
    case ParamType::Object: return QVariant::fromValue(toWireObject(v.toObject()));
    case ParamType::StringArray: return v.toStringArray();
    }
    return {};
}

Variant fromArgument(const QVariant& arg, iface::ParamType type)
{
    using iface::ParamType;
    switch (type) {
    case ParamType::Void: return {};
    case ParamType::String: return Variant::string(plain<QString>(arg, "s"));
    case ParamType::Long: case ParamType::Enum: case ParamType::MsgBoxStyle: case ParamType::MsgBoxResult:
        return Variant::longValue(plain<qint32>(arg, "i"));
    case ParamType::Integer: return Variant::integer(plain<qint16>(arg, "n"));
    case ParamType::Boolean: return Variant::boolean(plain<bool>(arg, "b"));
    case ParamType::Variant: return variantFromArgument(arg);
    case ParamType::Object: return Variant::object(fromWireObject(objectFromArgument(arg)));
    case ParamType::StringArray: return Variant::stringArray(plain<QStringList>(arg, "as"));
    }
    return {};
}

Variant variantFromArgument(const QVariant& arg)
{
    if (arg.metaType() == QMetaType::fromType<WireVariant>())
        return decode(arg.value<WireVariant>());
    if (!isDBusArgument(arg) || arg.value<QDBusArgument>().currentSignature() != QLatin1String("(qv)"))
        mismatch(QStringLiteral("a variant (qv)"), arg);
    return decode(qdbus_cast<WireVariant>(arg.value<QDBusArgument>()));
}

QList<Variant> variantListFromArgument(const QVariant& arg)
{
    WireVariantList list;
    if (arg.metaType() == QMetaType::fromType<WireVariantList>()) {
        list = arg.value<WireVariantList>();
    } else {
        if (!isDBusArgument(arg) || arg.value<QDBusArgument>().currentSignature() != QLatin1String("a(qv)"))
            mismatch(QStringLiteral("an array of variants a(qv)"), arg);
        list = qdbus_cast<WireVariantList>(arg.value<QDBusArgument>());
    }
    QList<Variant> out;
    out.reserve(list.size());
    for (const WireVariant& w : list)
        out.append(decode(w));
    return out;
}

QVariant variantListToArgument(const QList<Variant>& values)
{
    WireVariantList list;
    list.reserve(values.size());
    for (const Variant& v : values)
        list.append(encode(v));
    return QVariant::fromValue(list);
}

}  // namespace qv::wire
