/*
 * Serves qv_SystemInfo objects, whose eleven read-only properties each call one const member of
 * the server's SystemInfo at the moment of the call. The objects hold no state, so every object of
 * every client sees the same values. reads builds each getter from a member pointer, which keeps
 * the binding list down to one line per property.
 */
#include "automation/classes/Classes.h"

#include "automation/server/Services.h"
#include "locale/SystemInfo.h"

namespace qv {

namespace {

// Every object reads the system's locale afresh at each call: no state.
struct SystemInfoState : ServedObject {};

using enum iface::SlotKind;
using Fn = std::function<Variant(SystemInfoState&, CallContext&)>;

// A read-only property answered by one member of the system's locale information.
template <typename Result>
Fn reads(Result (SystemInfo::*property)() const)
{
    // A member that already returns a Variant passes through unchanged. Any other result type is
    // wrapped with Variant::string, so it must be a type that Variant::string accepts, or the
    // template fails to compile.
    return [property](SystemInfoState&, CallContext& c) {
        if constexpr (std::is_same_v<Result, Variant>)
            return (c.services.systemInfo->*property)();
        else
            return Variant::string((c.services.systemInfo->*property)());
    };
}

}  // namespace

ClassDef systemInfoClass()
{
    ClassDef def(*iface::findClassInterface(QStringLiteral("qv_SystemInfo")),
                 [](AutomationObject&, Services&) { return std::make_unique<SystemInfoState>(); });
    def.on<SystemInfoState>("Zeitformat", PropertyGet, reads(&SystemInfo::Zeitformat))
        .on<SystemInfoState>("ZeitFormatTrennzeichen", PropertyGet, reads(&SystemInfo::ZeitFormatTrennzeichen))
        .on<SystemInfoState>("DatumLangesDatumsformat", PropertyGet, reads(&SystemInfo::DatumLangesDatumsformat))
        .on<SystemInfoState>("DatumKurzesDatumsformat", PropertyGet, reads(&SystemInfo::DatumKurzesDatumsformat))
        .on<SystemInfoState>("DatumTrennzeichen", PropertyGet, reads(&SystemInfo::DatumTrennzeichen))
        .on<SystemInfoState>("WaerungStellenZifferngruppierung", PropertyGet, reads(&SystemInfo::WaerungStellenZifferngruppierung))
        .on<SystemInfoState>("WaerungNachkommastellen", PropertyGet, reads(&SystemInfo::WaerungNachkommastellen))
        .on<SystemInfoState>("WaerungTausenderTrennzeichen", PropertyGet, reads(&SystemInfo::WaerungTausenderTrennzeichen))
        .on<SystemInfoState>("WaerungDezimalTrennzeichen", PropertyGet, reads(&SystemInfo::WaerungDezimalTrennzeichen))
        .on<SystemInfoState>("WaerungseinheitNational", PropertyGet, reads(&SystemInfo::WaerungseinheitNational))
        .on<SystemInfoState>("WaerungseinheitInternational", PropertyGet, reads(&SystemInfo::WaerungseinheitInternational));
    return def;
}

}  // namespace qv
