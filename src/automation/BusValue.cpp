/*
 * Builds the composite D-Bus values, writes their signatures, and reads basic values back out of
 * their storage. Each integer width is stored in one of two 64-bit alternatives, signed or
 * unsigned, tagged by its Kind, so the conversions go by which alternative is held rather than by
 * kind. Signatures are written recursively into one reserved string: basic values and variants add
 * their kind's own letter, structures and dictionary entries add brackets around their fields, and
 * arrays add 'a' plus their stored element signature. The accessors for text, inner value and
 * items return an empty value when the storage holds another alternative, so callers get a valid
 * result on any kind.
 */
#include "automation/BusValue.h"

#include <QStringList>

#include <limits>

namespace qv::wire {

BusValue BusValue::variant(const BusValue& inner)
{
    // The inner value is held through a shared pointer to const, which lets a BusValue contain a
    // BusValue; copies of the variant share that one inner value.
    return BusValue(Kind::Variant, std::make_shared<const BusValue>(inner));
}

BusValue BusValue::structure(QList<BusValue> fields) { return BusValue(Kind::Struct, std::move(fields)); }

BusValue BusValue::array(const QString& elementSignature, QList<BusValue> items)
{
    BusValue v(Kind::Array, std::move(items));
    // The element signature is stored, not derived from the items, so an empty array still has a
    // full signature; the items are not checked against it.
    v.elementSignature_ = elementSignature;
    return v;
}

BusValue BusValue::dictEntry(const BusValue& key, const BusValue& value)
{
    // Key and value are kept as a two-item list, so items() yields the key first and the value
    // second.
    return BusValue(Kind::DictEntry, QList<BusValue>{key, value});
}

BusValue BusValue::stringArray(const QStringList& items)
{
    QList<BusValue> values;
    values.reserve(items.size());
    for (const QString& s : items)
        values << string(s);
    // The element signature "s" makes this array's signature "as", even when the list is empty.
    return array(QStringLiteral("s"), std::move(values));
}

namespace {

// Signatures are asked for on every call (routing, marshalling): they are
// written into one string, not put together from a string per value.
void appendSignature(QString& out, const BusValue& v);

// Appends each value's signature in list order, so an int32 followed by a string gives "is".
void appendSignatures(QString& out, const QList<BusValue>& values)
{
    for (const BusValue& v : values)
        appendSignature(out, v);
}

void appendSignature(QString& out, const BusValue& v)
{
    switch (v.kind()) {
    case BusValue::Kind::Struct:
        out += QLatin1Char('(');
        appendSignatures(out, v.items());
        out += QLatin1Char(')');
        return;
    case BusValue::Kind::Array:
        // The items are not walked: an array's signature is 'a' followed by its stored element
        // signature, whatever the items hold.
        out += QLatin1Char('a');
        out += v.elementSignature();
        return;
    case BusValue::Kind::DictEntry:
        out += QLatin1Char('{');
        appendSignatures(out, v.items());
        out += QLatin1Char('}');
        return;
    // For basic kinds and Variant the enum value is the signature letter itself, so Int32 writes
    // 'i' and Variant writes 'v'.
    default: out += QLatin1Char(char(v.kind()));
    }
}

// Room reserved up front so that typical signatures are written without the string growing.
constexpr qsizetype kUsualSignatureLength = 16;

}  // namespace

QString BusValue::signature() const
{
    QString s;
    s.reserve(kUsualSignatureLength);
    appendSignature(s, *this);
    return s;
}

bool BusValue::isInteger() const
{
    switch (kind_) {
    case Kind::Byte:
    case Kind::Int16:
    case Kind::UInt16:
    case Kind::Int32:
    case Kind::UInt32:
    case Kind::Int64:
    case Kind::UInt64: return true;
    default: return false;
    }
}

bool BusValue::toBool() const
{
    if (const bool* b = std::get_if<bool>(&storage_))
        return *b;
    // Integers are true when nonzero; any other storage (double, text, containers) reads as false.
    return isInteger() && toUInt64() != 0;
}

std::int64_t BusValue::toInt64() const
{
    if (const auto* i = std::get_if<std::int64_t>(&storage_))
        return *i;
    // Unsigned values above the int64 range saturate: 2^63 reads as 9223372036854775807.
    if (const auto* u = std::get_if<std::uint64_t>(&storage_))
        return *u > std::uint64_t(std::numeric_limits<std::int64_t>::max()) ? std::numeric_limits<std::int64_t>::max()
                                                                             : std::int64_t(*u);
    if (const bool* b = std::get_if<bool>(&storage_))
        return *b ? 1 : 0;
    return 0;
}

std::uint64_t BusValue::toUInt64() const
{
    if (const auto* u = std::get_if<std::uint64_t>(&storage_))
        return *u;
    // A negative signed value wraps, so -1 reads as 18446744073709551615.
    if (const auto* i = std::get_if<std::int64_t>(&storage_))
        return std::uint64_t(*i);
    // Only a bool is left to read here; doubles, text and containers give toBool false and so 0.
    return toBool() ? 1 : 0;
}

double BusValue::toDouble() const
{
    if (const double* d = std::get_if<double>(&storage_))
        return *d;
    // Unsigned storage is read through toUInt64 so values above the int64 range do not saturate.
    if (std::holds_alternative<std::uint64_t>(storage_))
        return double(toUInt64());
    return double(toInt64());
}

QString BusValue::text() const
{
    const QString* s = std::get_if<QString>(&storage_);
    return s ? *s : QString();
}

const BusValue& BusValue::inner() const
{
    // A static empty structure is returned by reference, so a caller gets a valid reference even
    // when this value is no variant.
    static const BusValue none;
    const auto* p = std::get_if<std::shared_ptr<const BusValue>>(&storage_);
    // Also covers a variant whose pointer is null.
    return p && *p ? **p : none;
}

const QList<BusValue>& BusValue::items() const
{
    static const QList<BusValue> none;
    const auto* l = std::get_if<QList<BusValue>>(&storage_);
    return l ? *l : none;
}

bool operator==(const BusValue& a, const BusValue& b)
{
    // The element signature is compared too, so two empty arrays with different element signatures
    // are unequal.
    if (a.kind_ != b.kind_ || a.elementSignature_ != b.elementSignature_)
        return false;
    // Variants are compared by their inner values, since comparing storage would compare shared
    // pointers and two separately built equal variants would differ.
    if (a.kind_ == BusValue::Kind::Variant)
        return a.inner() == b.inner();
    // The std::variant comparison checks the alternative and then the value; lists compare item by
    // item through this same operator.
    return a.storage_ == b.storage_;
}

QString signatureOf(const QList<BusValue>& values)
{
    QString s;
    // Same reserved single-string approach as signature(), for a whole argument list.
    s.reserve(kUsualSignatureLength);
    appendSignatures(s, values);
    return s;
}

}  // namespace qv::wire
