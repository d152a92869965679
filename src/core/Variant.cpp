#include "core/Variant.h"

#include "core/AutomationError.h"
#include "core/InvariantNumber.h"
#include "core/OleDate.h"

#include <cmath>
#include <limits>

namespace qv {

Variant Variant::null() { return Variant(VarType::Null, std::monostate{}); }
// A missing argument is an Error variant holding kErrParamNotFound, which is the exact pair
// isMissing() tests for.
Variant Variant::missing() { return error(kErrParamNotFound); }
Variant Variant::integer(std::int16_t v) { return Variant(VarType::Integer, v); }
Variant Variant::longValue(std::int32_t v) { return Variant(VarType::Long, v); }
Variant Variant::single(float v) { return Variant(VarType::Single, v); }
Variant Variant::dbl(double v) { return Variant(VarType::Double, v); }
Variant Variant::date(double oleDate) { return Variant(VarType::Date, oleDate); }
Variant Variant::string(const QString& v) { return Variant(VarType::String, v); }
Variant Variant::boolean(bool v) { return Variant(VarType::Boolean, v); }
Variant Variant::byte(std::uint8_t v) { return Variant(VarType::Byte, v); }
Variant Variant::object(const ObjectRef& v) { return Variant(VarType::Object, v); }
Variant Variant::error(std::int32_t scode) { return Variant(VarType::Error, scode); }
Variant Variant::stringArray(const QStringList& v) { return Variant(VarType::StringArray, v); }

// Boolean counts as numeric because it converts to -1 or 0; String does not, even when its text is
// a number.
bool Variant::isNumeric() const
{
    switch (type_) {
    case VarType::Integer: case VarType::Long: case VarType::Single: case VarType::Double:
    case VarType::Date: case VarType::Byte: case VarType::Boolean:
        return true;
    default:
        return false;
    }
}

// Gives the stored number without any range check, so a NaN, an infinity or an out-of-range Date
// passes through unchanged. Empty is 0 and Boolean true is -1; the text " true " (trimmed, any
// case) also gives -1, "1E400" throws Overflow and "abc" throws Type mismatch.
double Variant::toDouble() const
{
    switch (type_) {
    case VarType::Empty: return 0;
    case VarType::Integer: return std::get<std::int16_t>(value_);
    case VarType::Long: return std::get<std::int32_t>(value_);
    case VarType::Single: return std::get<float>(value_);
    case VarType::Double: case VarType::Date: return std::get<double>(value_);
    case VarType::Boolean: return std::get<bool>(value_) ? -1 : 0;
    case VarType::Byte: return std::get<std::uint8_t>(value_);
    case VarType::String: {
        const QString s = std::get<QString>(value_);
        const QString t = s.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return -1;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0;
        double d = 0;
        switch (readStrictNumber(s, d)) {
        case StrictNumber::Number: return d;
        // Only the first 40 characters of the text go into the message, so a huge string does not
        // swell the error description.
        case StrictNumber::TooLarge: throw AutomationError::overflow(QStringLiteral("\"%1\" is too large").arg(s.left(40)));
        case StrictNumber::NotNumber: break;
        }
        throw AutomationError::typeMismatch(QStringLiteral("\"%1\" is not a number").arg(s.left(40)));
    }
    // Null, Error, Object and StringArray reach this branch and raise Type mismatch.
    default:
        throw AutomationError::typeMismatch(varTypeName(type_) + QStringLiteral(" is not a number"));
    }
}

namespace {

// d as a Date; Overflow when it lies outside the date range (a client's Date
// variable cannot hold it: 1E+300 is no day).
double dateNumber(double d)
{
    if (!platform::isOleDateInRange(d))
        throw AutomationError::overflow(QStringLiteral("%1 is no date between the years 100 and 9999").arg(numberToText(d)));
    return d;
}

}  // namespace

bool Variant::holdsConvertibleNumber() const
{
    const double d = toDouble();
    return std::isfinite(d) && (type_ != VarType::Date || platform::isOleDateInRange(d));
}

double Variant::finiteNumber() const
{
    const double d = toDouble();
    // NaN and the infinities are no value a client's variable can hold; a
    // conversion refuses them rather than store "0" or "INF".
    if (!std::isfinite(d))
        throw AutomationError::overflow(QStringLiteral("%1 holds no finite number").arg(varTypeName(type_)));
    // Nor is a Date beyond the date range (the bus can send one).
    return type_ == VarType::Date ? dateNumber(d) : d;
}

namespace {
// Banker's rounding, as the automation integer conversions do.
double roundHalfEven(double v) { return std::nearbyint(v); }

template <typename T>
T toIntegral(double d, const char* name)
{
    // std::nearbyint follows the current floating-point rounding mode, round-to-nearest-even by
    // default: 2.5 gives 2 and 3.5 gives 4.
    const double r = roundHalfEven(d);
    if (r < static_cast<double>(std::numeric_limits<T>::min())
        || r > static_cast<double>(std::numeric_limits<T>::max()))
        throw AutomationError::overflow(QStringLiteral("%1 does not fit into %2").arg(numberToText(d), QLatin1String(name)));
    return static_cast<T>(r);
}
}  // namespace

std::int32_t Variant::toLong() const
{
    // A stored Long is returned as it is; every other type goes through finiteNumber(), so a NaN
    // Double or the text "abc" throws here.
    if (type_ == VarType::Long)
        return std::get<std::int32_t>(value_);
    return toIntegral<std::int32_t>(finiteNumber(), "Long");
}

std::int16_t Variant::toInteger() const
{
    if (type_ == VarType::Integer)
        return std::get<std::int16_t>(value_);
    return toIntegral<std::int16_t>(finiteNumber(), "Integer");
}

// There is no shortcut for a stored Byte: it goes through double and back, which is exact for 0 to
// 255.
std::uint8_t Variant::toByte() const { return toIntegral<std::uint8_t>(finiteNumber(), "Byte"); }

bool Variant::toBool() const
{
    if (type_ == VarType::Boolean)
        return std::get<bool>(value_);
    return finiteNumber() != 0;
}

QString Variant::toText() const
{
    switch (type_) {
    case VarType::Empty: return {};
    case VarType::String: return std::get<QString>(value_);
    case VarType::Boolean: return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Single: return numberToText(finiteNumber(), true);
    case VarType::Integer: case VarType::Long: case VarType::Double: case VarType::Date: case VarType::Byte:
        // These go through finiteNumber(), so a NaN Double or a Date beyond the year 9999 throws
        // Overflow instead of producing text.
        return numberToText(finiteNumber());
    case VarType::Null:
        // Null is kept out of the default branch so it raises its own error number, 94, rather
        // than Type mismatch.
        throw AutomationError(94, QStringLiteral("Invalid use of Null"));
    default:
        throw AutomationError::typeMismatch(varTypeName(type_) + QStringLiteral(" cannot be converted to text"));
    }
}

ObjectRef Variant::toObject() const
{
    if (type_ == VarType::Object)
        return std::get<ObjectRef>(value_);
    // Empty converts to Nothing: a default ObjectRef with an empty service and the path "/".
    if (type_ == VarType::Empty)
        return ObjectRef{};
    throw AutomationError::typeMismatch(varTypeName(type_) + QStringLiteral(" is not an object"));
}

QStringList Variant::toStringArray() const
{
    if (type_ == VarType::StringArray)
        return std::get<QStringList>(value_);
    if (type_ == VarType::Empty)
        return {};
    throw AutomationError::typeMismatch(varTypeName(type_) + QStringLiteral(" is not an array of strings"));
}

Variant Variant::convertedTo(VarType target) const
{
    // The same type comes back unchanged without any checks, so a Double holding NaN converted to
    // Double stays NaN, while converting it to Single or Long throws Overflow.
    if (target == type_)
        return *this;
    switch (target) {
    case VarType::Empty: return Variant();
    case VarType::Integer: return integer(toInteger());
    case VarType::Long: return longValue(toLong());
    case VarType::Single: {
        const double d = finiteNumber();
        // The range is checked before narrowing: 1E+39 exceeds the largest float and raises
        // Overflow instead of becoming an infinity.
        if (std::fabs(d) > std::numeric_limits<float>::max())
            throw AutomationError::overflow(QStringLiteral("%1 does not fit into Single").arg(numberToText(d)));
        return single(static_cast<float>(d));
    }
    case VarType::Double: return dbl(finiteNumber());
    // finiteNumber() checks the date range only when the source is already a Date; dateNumber()
    // covers every other source, so the Double 1E+300 converted to Date raises Overflow.
    case VarType::Date: return date(dateNumber(finiteNumber()));
    case VarType::String: return string(toText());
    case VarType::Boolean: return boolean(toBool());
    case VarType::Byte: return byte(toByte());
    case VarType::Object: return object(toObject());
    case VarType::StringArray: return stringArray(toStringArray());
    // Null and Error are not conversion targets and end here with Type mismatch.
    default:
        throw AutomationError::typeMismatch(QStringLiteral("cannot convert %1 to %2").arg(varTypeName(type_), varTypeName(target)));
    }
}

QString Variant::debugText() const
{
    QString v;
    switch (type_) {
    case VarType::Empty: case VarType::Null: break;
    case VarType::String: v = QLatin1Char('"') + stringValue() + QLatin1Char('"'); break;
    case VarType::Object: v = objectValue().service + QLatin1Char(' ') + objectValue().path; break;
    // The unsigned cast prints a negative SCODE as eight hex digits, so a missing argument shows
    // as Error(0x80020004).
    case VarType::Error: v = QStringLiteral("0x%1").arg(static_cast<quint32>(errorValue()), 8, 16, QLatin1Char('0')); break;
    case VarType::StringArray: v = stringArrayValue().join(QLatin1Char(',')); break;
    default:
        // A trace must not fail on a number the conversions refuse (NaN, an
        // infinity, a Date out of range).
        v = holdsConvertibleNumber() ? toText() : QString::number(toDouble());
        break;
    }
    return varTypeName(type_) + QLatin1Char('(') + v + QLatin1Char(')');
}

QString varTypeName(VarType t)
{
    switch (t) {
    case VarType::Empty: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::Integer: return QStringLiteral("Integer");
    case VarType::Long: return QStringLiteral("Long");
    case VarType::Single: return QStringLiteral("Single");
    case VarType::Double: return QStringLiteral("Double");
    case VarType::Date: return QStringLiteral("Date");
    case VarType::String: return QStringLiteral("String");
    case VarType::Object: return QStringLiteral("Object");
    case VarType::Error: return QStringLiteral("Error");
    case VarType::Boolean: return QStringLiteral("Boolean");
    case VarType::Byte: return QStringLiteral("Byte");
    case VarType::StringArray: return QStringLiteral("String()");
    }
    // Reached for a number that names no enumerator, such as 6, which gives "VarType 6".
    return QStringLiteral("VarType %1").arg(static_cast<int>(t));
}

AutomationError AutomationError::typeMismatch(const QString& what)
{
    // An empty what gives the bare "Type mismatch"; otherwise the detail follows a colon, and
    // overflow() below builds its text the same way.
    return AutomationError(vberr::TypeMismatch, what.isEmpty() ? QStringLiteral("Type mismatch") : QStringLiteral("Type mismatch: ") + what);
}

AutomationError AutomationError::overflow(const QString& what)
{
    return AutomationError(vberr::Overflow, what.isEmpty() ? QStringLiteral("Overflow") : QStringLiteral("Overflow: ") + what);
}

}  // namespace qv
