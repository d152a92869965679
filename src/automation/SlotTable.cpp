/*
 * Maps the slot tables' parameter types to wire signatures, automation value types, type names and
 * slot-kind names, and looks up slots by name in an interface table. Both lookups compare names
 * without regard to case. findSlot matches one kind and skips hidden slots. slotsNamed returns
 * every slot of that name, of any kind and hidden or not.
 */
#include "automation/SlotTable.h"

namespace qv::iface {

QString signatureOf(ParamType type)
{
    switch (type) {
    case ParamType::Void: return {};
    case ParamType::String: return QStringLiteral("s");
    // The enum-like types go on the wire as 32-bit integers, the same as Long.
    case ParamType::Long: case ParamType::Enum: case ParamType::MsgBoxStyle: case ParamType::MsgBoxResult:
        return QStringLiteral("i");
    case ParamType::Integer: return QStringLiteral("n");
    case ParamType::Boolean: return QStringLiteral("b");
    // A Variant is a structure of a 16-bit unsigned type code and a D-Bus variant; an Object is a
    // bus name followed by an object path.
    case ParamType::Variant: return QStringLiteral("(qv)");
    case ParamType::Object: return QStringLiteral("(so)");
    case ParamType::StringArray: return QStringLiteral("as");
    }
    return {};
}

VarType varTypeOf(ParamType type)
{
    switch (type) {
    case ParamType::String: return VarType::String;
    case ParamType::Long: case ParamType::Enum: case ParamType::MsgBoxStyle: case ParamType::MsgBoxResult:
        return VarType::Long;
    case ParamType::Integer: return VarType::Integer;
    case ParamType::Boolean: return VarType::Boolean;
    case ParamType::Object: return VarType::Object;
    case ParamType::StringArray: return VarType::StringArray;
    // Variant maps to Empty, which means no conversion: the value is taken in whatever type it
    // arrives.
    case ParamType::Void: case ParamType::Variant: return VarType::Empty;
    }
    return VarType::Empty;
}

QString typeName(ParamType type, const char* enumName)
{
    switch (type) {
    case ParamType::Void: return QStringLiteral("void");
    case ParamType::String: return QStringLiteral("String");
    case ParamType::Long: return QStringLiteral("Long");
    case ParamType::Integer: return QStringLiteral("Integer");
    case ParamType::Boolean: return QStringLiteral("Boolean");
    case ParamType::Variant: return QStringLiteral("Variant");
    case ParamType::Object: return QStringLiteral("Object");
    case ParamType::StringArray: return QStringLiteral("String()");
    // An Enum parameter without an enum name is shown as Long.
    case ParamType::Enum: return enumName ? QString::fromLatin1(enumName) : QStringLiteral("Long");
    case ParamType::MsgBoxStyle: return QStringLiteral("VbMsgBoxStyle");
    case ParamType::MsgBoxResult: return QStringLiteral("VbMsgBoxResult");
    }
    return {};
}

QString kindName(SlotKind kind)
{
    switch (kind) {
    case SlotKind::Method: return QStringLiteral("method");
    case SlotKind::PropertyGet: return QStringLiteral("propget");
    case SlotKind::PropertyPut: return QStringLiteral("propput");
    case SlotKind::PropertyPutRef: return QStringLiteral("propputref");
    }
    return {};
}

bool isPropertySlot(const Slot& s) { return s.kind != SlotKind::Method; }

const Slot* findSlot(const Interface& itf, const QString& name, SlotKind kind)
{
    for (const Slot& s : itf.members)
        if (s.kind == kind && !s.hidden && name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

std::vector<const Slot*> slotsNamed(const Interface& itf, const QString& name)
{
    std::vector<const Slot*> out;
    for (const Slot& s : itf.members)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            out.push_back(&s);
    return out;
}

}  // namespace qv::iface
