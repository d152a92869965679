/*
 * Finds and runs the handler behind a slot of an object's interface, and does the late-bound work
 * that comes before it: mapping a name to a dispatch id, choosing a slot for an id and a set of
 * invoke flags, and coercing the passed arguments to the declared types. slotForInvoke and
 * prepareInvokeArgs feed run, which brackets the handler with an ObjectCallGuard on the object
 * table. Every failure leaves as an AutomationError that carries an automation error number and a
 * text naming the member.
 */
#include "automation/server/Dispatch.h"

#include "automation/server/AutomationObject.h"
#include "automation/server/ObjectTable.h"
#include "automation/server/Services.h"
#include "core/AutomationError.h"

namespace qv::dispatch {

namespace {

// Joins the class name and the slot name for error texts; className "X" and slot "Y" give "X.Y".
QString memberText(const iface::Interface& itf, const iface::Slot& slot)
{
    return QLatin1String(itf.className) + QLatin1Char('.') + QLatin1String(slot.name);
}

}  // namespace

Variant run(AutomationObject& obj, const iface::Slot& slot, std::vector<Variant>& args, const QString& caller, Services& services)
{
    // A declared slot can exist without a handler; that becomes the NotSupportedAction error
    // rather than a call through a null pointer.
    const Handler* h = obj.classDef().handler(slot);
    if (!h)
        throw AutomationError(vberr::NotSupportedAction,
                              QStringLiteral("Object doesn't support this action: %1 is not available in this version of qv_Runtime")
                                  .arg(memberText(obj.classDef().interface(), slot)));
    // The guard lives until the handler returns or throws, so it spans the whole call on every
    // path out.
    ObjectCallGuard guard(services.objects, obj);
    CallContext ctx{obj, args, caller, services};
    return (*h)(obj.state(), ctx);
}

const iface::Slot& slotForInvoke(const iface::Interface& itf, qint32 dispId, quint16 flags)
{
    // Slot ids are unsigned, so a negative dispatch id is compared by its bit pattern: -4 becomes
    // 0xFFFFFFFC.
    const auto id = static_cast<std::uint32_t>(dispId);
    // Among the slots with this id and kind, the first visible one wins at once; a hidden one is
    // only a fallback, and the last hidden match is the one kept.
    auto pick = [&](iface::SlotKind kind) -> const iface::Slot* {
        const iface::Slot* hiddenMatch = nullptr;
        for (const iface::Slot& s : itf.members) {
            if (s.dispId != id || s.kind != kind)
                continue;
            if (!s.hidden)
                return &s;
            hiddenMatch = &s;
        }
        return hiddenMatch;
    };
    const iface::Slot* s = nullptr;
    // Kinds are tried in a fixed order: flags 8 try PutRef then Put; flags 4 try Put then PutRef;
    // flags 1 try Method then PropertyGet; flags 2 try only PropertyGet; flags 3 try Method first.
    if (flags & kPropertyPutRef)
        s = pick(iface::SlotKind::PropertyPutRef);
    if (!s && (flags & (kPropertyPut | kPropertyPutRef)))
        s = pick(iface::SlotKind::PropertyPut);
    if (!s && (flags & kPropertyPut))
        s = pick(iface::SlotKind::PropertyPutRef);
    if (!s && (flags & kMethod))
        s = pick(iface::SlotKind::Method);
    if (!s && (flags & (kPropertyGet | kMethod)))
        s = pick(iface::SlotKind::PropertyGet);
    if (!s)
        throw AutomationError(vberr::NotSupportedMember,
                              QStringLiteral("Object doesn't support this property or method: no member with dispatch id 0x%1 and flags %2 in %3")
                                  .arg(id, 8, 16, QLatin1Char('0')).arg(flags).arg(QLatin1String(itf.name)));
    return *s;
}

std::vector<Variant> prepareInvokeArgs(const iface::Slot& slot, const QList<Variant>& given)
{
    const auto& params = slot.params;
    // More arguments than parameters is rejected before any conversion; fewer is allowed, the
    // trailing ones counting as left out.
    if (static_cast<std::size_t>(given.size()) > params.size())
        throw AutomationError(vberr::WrongArgumentCount,
                              QStringLiteral("Wrong number of arguments or invalid property assignment: %1 takes %2, got %3")
                                  .arg(QLatin1String(slot.name)).arg(params.size()).arg(given.size()));
    std::vector<Variant> args;
    args.reserve(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        const iface::Param& p = params[i];
        // An argument is left out either when the list ends before it or when it is passed
        // explicitly as missing.
        const bool leftOut = i >= static_cast<std::size_t>(given.size()) || given[static_cast<int>(i)].isMissing();
        if (leftOut) {
            if (!p.optional)
                throw AutomationError(vberr::ArgumentNotOptional,
                                      QStringLiteral("Argument not optional: %1 of %2").arg(QLatin1String(p.name), QLatin1String(slot.name)));
            // A left-out optional parameter is marked missing rather than given a default, so the
            // handler can tell it was not passed.
            args.push_back(Variant::missing());
            continue;
        }
        const Variant& v = given[static_cast<int>(i)];
        // A Variant parameter takes the value as it came, without coercion.
        if (p.type == iface::ParamType::Variant) {
            args.push_back(v);
            continue;
        }
        try {
            args.push_back(v.convertedTo(iface::varTypeOf(p.type)));
        } catch (const AutomationError& e) {
            // The conversion error keeps its number; only the text gains the parameter and slot
            // name.
            throw AutomationError(e.number(), e.description() + QStringLiteral(" (argument %1 of %2)").arg(QLatin1String(p.name), QLatin1String(slot.name)));
        }
    }
    return args;
}

qint32 idOfName(const iface::Interface& itf, const QString& name)
{
    // The name is trimmed and compared without case, so " caption " matches a member "Caption";
    // the first matching member in declaration order gives the id.
    for (const iface::Slot& s : itf.members)
        if (name.trimmed().compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return static_cast<qint32>(s.dispId);
    throw AutomationError(vberr::NotSupportedMember,
                          QStringLiteral("Object doesn't support this property or method: %1 has no member %2").arg(QLatin1String(itf.name), name));
}

}  // namespace qv::dispatch
