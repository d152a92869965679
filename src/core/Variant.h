#pragma once
// The automation Variant: the one value type that crosses the automation
// boundary and that the settings code converts to and from text.
//
// The type codes are the COM VARTYPE numbers, because clients on the bus send
// and receive them as such: (q vartype, v value).

#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>

namespace qv {

enum class VarType : std::uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,   // 16-bit signed
    Long = 3,      // 32-bit signed
    Single = 4,
    Double = 5,
    Date = 7,      // OLE date (days since 1899-12-30)
    String = 8,
    Object = 9,
    Error = 10,    // SCODE; 0x80020004 marks a missing optional argument
    Boolean = 11,  // true is -1 on the automation side
    Byte = 17,
    StringArray = 0x2008,
};

// A reference to an automation object: the bus name of the process that
// serves it and its object path. "Nothing" is ("", "/").
struct ObjectRef {
    QString service;
    QString path = QStringLiteral("/");
    bool isNothing() const { return service.isEmpty() && (path.isEmpty() || path == QLatin1String("/")); }
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

constexpr std::int32_t kErrParamNotFound = static_cast<std::int32_t>(0x80020004u);

class Variant {
public:
    Variant() = default;  // Empty
    static Variant null();
    static Variant missing();  // Error 0x80020004: an optional argument left out
    static Variant integer(std::int16_t v);
    static Variant longValue(std::int32_t v);
    static Variant single(float v);
    static Variant dbl(double v);
    static Variant date(double oleDate);
    static Variant string(const QString& v);
    static Variant boolean(bool v);
    static Variant byte(std::uint8_t v);
    static Variant object(const ObjectRef& v);
    static Variant error(std::int32_t scode);
    static Variant stringArray(const QStringList& v);

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == VarType::Empty; }
    bool isNull() const { return type_ == VarType::Null; }
    bool isString() const { return type_ == VarType::String; }
    bool isMissing() const { return type_ == VarType::Error && std::get<std::int32_t>(value_) == kErrParamNotFound; }
    bool isNumeric() const;  // Integer, Long, Single, Double, Date, Byte, Boolean

    // Raw access; the caller must know the type.
    QString stringValue() const { return std::get<QString>(value_); }
    QStringList stringArrayValue() const { return std::get<QStringList>(value_); }
    ObjectRef objectValue() const { return std::get<ObjectRef>(value_); }
    bool boolValue() const { return std::get<bool>(value_); }
    std::int32_t errorValue() const { return std::get<std::int32_t>(value_); }

    // Coercions with the automation rules (VariantChangeType): strings are read
    // with the strict invariant conversion, numbers are rounded half to even,
    // out of range raises Overflow (6), impossible conversions raise Type
    // mismatch (13). A text whose number does not fit ("1E400",
    // "&H123456789") is Overflow; one that is no number ("&H", "abc") Type
    // mismatch. Each throws AutomationError.
    //
    // A Single, Double or Date may carry NaN or an infinity, a Date a number
    // outside the date range (1 January 100 .. 31 December 9999, see
    // core/OleDate.h); the bus can send them, a client's own variables never
    // hold them. toDouble() gives such a number as it is, so it can travel
    // back unchanged; every other conversion, to text included, refuses it
    // with Overflow, as does converting such a number to a Date.
    double toDouble() const;
    std::int32_t toLong() const;
    std::int16_t toInteger() const;
    std::uint8_t toByte() const;
    bool toBool() const;
    QString toText() const;  // invariant text: numbers as "Str" without the sign blank, Booleans "True"/"False"
    ObjectRef toObject() const;
    QStringList toStringArray() const;

    // Converts to the given type with the rules above (throws AutomationError).
    Variant convertedTo(VarType target) const;

    friend bool operator==(const Variant&, const Variant&) = default;

    // For tests and traces: "Long(5)", "String(\"x\")".
    QString debugText() const;

private:
    // toDouble(), refusing NaN, the infinities and a Date out of range with
    // Overflow.
    double finiteNumber() const;
    // Whether finiteNumber() gives a number rather than throwing.
    bool holdsConvertibleNumber() const;

    using Value = std::variant<std::monostate, std::int16_t, std::int32_t, float, double, QString, bool,
                               std::uint8_t, ObjectRef, QStringList>;
    Variant(VarType t, Value v) : type_(t), value_(std::move(v)) {}
    VarType type_ = VarType::Empty;
    Value value_;
};

QString varTypeName(VarType t);

}  // namespace qv
