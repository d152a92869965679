#pragma once
// One value of a D-Bus message in a form of our own, so that everything
// above the transport (routing, the class bindings, events, the wire format
// of the slot tables) is written without the D-Bus library underneath: the
// transport adapter alone turns these into its library's messages and back.
//
// A value is a basic value (y b n q i u x t d s o g), a variant holding one
// value, a structure of fields, an array of items of one signature, or a
// dictionary entry (key and value, only inside an array).

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <variant>

namespace qv::wire {

class BusValue {
public:
    enum class Kind : char {
        Byte = 'y',
        Boolean = 'b',
        Int16 = 'n',
        UInt16 = 'q',
        Int32 = 'i',
        UInt32 = 'u',
        Int64 = 'x',
        UInt64 = 't',
        Double = 'd',
        String = 's',
        ObjectPath = 'o',
        Signature = 'g',
        Variant = 'v',
        Struct = '(',
        Array = 'a',
        DictEntry = '{',
    };

    BusValue() = default;  // the empty structure "()" - a placeholder only

    static BusValue byte(std::uint8_t v) { return BusValue(Kind::Byte, std::uint64_t(v)); }
    static BusValue boolean(bool v) { return BusValue(Kind::Boolean, v); }
    static BusValue int16(std::int16_t v) { return BusValue(Kind::Int16, std::int64_t(v)); }
    static BusValue uint16(std::uint16_t v) { return BusValue(Kind::UInt16, std::uint64_t(v)); }
    static BusValue int32(std::int32_t v) { return BusValue(Kind::Int32, std::int64_t(v)); }
    static BusValue uint32(std::uint32_t v) { return BusValue(Kind::UInt32, std::uint64_t(v)); }
    static BusValue int64(std::int64_t v) { return BusValue(Kind::Int64, v); }
    static BusValue uint64(std::uint64_t v) { return BusValue(Kind::UInt64, v); }
    static BusValue dbl(double v) { return BusValue(Kind::Double, v); }
    static BusValue string(const QString& v) { return BusValue(Kind::String, v); }
    static BusValue objectPath(const QString& v) { return BusValue(Kind::ObjectPath, v); }
    static BusValue signature(const QString& v) { return BusValue(Kind::Signature, v); }
    static BusValue variant(const BusValue& inner);
    static BusValue structure(QList<BusValue> fields);
    // An array of items that all have the signature elementSignature (also
    // when there are none).
    static BusValue array(const QString& elementSignature, QList<BusValue> items);
    static BusValue dictEntry(const BusValue& key, const BusValue& value);
    static BusValue stringArray(const QStringList& items);

    Kind kind() const { return kind_; }
    // The D-Bus signature of this one value ("s", "(qv)", "a{sv}" ...).
    QString signature() const;
    bool isInteger() const;  // y n q i u x t

    // Basic values. Integers of any width read as int64 (uint64 beyond it
    // saturates) or as uint64; the caller knows which it expects.
    bool toBool() const;
    std::int64_t toInt64() const;
    std::uint64_t toUInt64() const;
    double toDouble() const;
    // s, o and g.
    QString text() const;
    // v: the value inside.
    const BusValue& inner() const;
    // Struct fields, array items, or the key and value of a dictionary entry.
    const QList<BusValue>& items() const;
    // Arrays: the signature of one item.
    const QString& elementSignature() const { return elementSignature_; }

    friend bool operator==(const BusValue& a, const BusValue& b);

private:
    using Storage = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, QString,
                                 std::shared_ptr<const BusValue>, QList<BusValue>>;
    BusValue(Kind kind, Storage storage) : kind_(kind), storage_(std::move(storage)) {}

    Kind kind_ = Kind::Struct;
    Storage storage_ = QList<BusValue>{};
    QString elementSignature_;
};

// The signatures of a list of values, one after the other.
QString signatureOf(const QList<BusValue>& values);

}  // namespace qv::wire
