#pragma once
// The automation interfaces as data. One table per class drives everything on
// the bus: the typed D-Bus interface, its properties, Invoke by dispatch id,
// GetIDsOfNames, GetTypeInfo, the introspection XML and the client proxies.

#include "core/Variant.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace qv::iface {

enum class ParamType {
    Void,          // no result
    String,        // s
    Long,          // i   32-bit
    Integer,       // n   16-bit
    Boolean,       // b
    Variant,       // (qv)
    Object,        // (so)
    StringArray,   // as
    Enum,          // i   (enumName says which)
    MsgBoxStyle,   // i
    MsgBoxResult,  // i
};

enum class SlotKind { Method, PropertyGet, PropertyPut, PropertyPutRef };

struct Param {
    const char* name;
    ParamType type;
    bool byRef = false;
    bool optional = false;
    const char* enumName = nullptr;
};

struct Slot {
    SlotKind kind;
    const char* name;
    std::vector<Param> params;
    ParamType result = ParamType::Void;
    std::uint32_t dispId = 0;
    const char* resultEnum = nullptr;
    // A slot the interface holds but its type description does not list.
    bool hidden = false;
};

struct Interface {
    const char* className;  // "qv_Meter"
    const char* name;       // "_qv_Meter" or "__qv_Meter" for an event interface
    std::vector<Slot> members;
    bool isEvent = false;

    QString busName() const { return QStringLiteral("qv_Runtime.") + QLatin1String(name); }
};

// The eight public classes in a fixed order.
const std::vector<const Interface*>& classInterfaces();
// The class's dispatch interface; nullptr for an unknown class (name compared
// without regard to case).
const Interface* findClassInterface(const QString& className);
// The class's event interface, or nullptr when it has none.
const Interface* findEventInterface(const QString& className);

// The wire signature of one value of this type ("s", "(qv)", ...).
QString signatureOf(ParamType type);
// The automation type a value of this parameter type is converted to;
// Empty for Variant (taken as it comes).
VarType varTypeOf(ParamType type);
QString typeName(ParamType type, const char* enumName = nullptr);
QString kindName(SlotKind kind);

// Convenience lookups over a table.
const Slot* findSlot(const Interface& itf, const QString& name, SlotKind kind);
// Slots with this name (case-insensitive); empty when none.
std::vector<const Slot*> slotsNamed(const Interface& itf, const QString& name);
bool isPropertySlot(const Slot& s);

}  // namespace qv::iface
