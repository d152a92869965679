#include "automation/classes/Classes.h"

#include "meter/MeterSettings.h"
#include "server/ProcessState.h"

#include <cmath>

namespace qv {

namespace {

struct MeterState : ServedObject {
    MeterSettings settings{processState()};
    BarRange bar;
};

using enum iface::SlotKind;
using Fn = std::function<Variant(MeterState&, CallContext&)>;

// Bar values are floating point; the properties read them rounded half to even.
Variant rounded(double v) { return Variant::dbl(std::nearbyint(v)).convertedTo(VarType::Long); }

}  // namespace

ClassDef meterClass()
{
    ClassDef def(*iface::findClassInterface(QStringLiteral("qv_Meter")),
                 [](AutomationObject&, Services&) { return std::make_unique<MeterState>(); });
    def.on<MeterState>("sProgKey", PropertyGet, Fn([](MeterState& m, CallContext&) { return Variant::string(m.settings.sProgKey()); }))
        .on<MeterState>("sProgKey", PropertyPut, Fn([](MeterState& m, CallContext& c) {
            m.settings.setProgKey(c.arg(0).toText());
            return Variant();
        }))
        .on<MeterState>("sParentApp", PropertyGet, Fn([](MeterState& m, CallContext&) { return Variant::string(m.settings.sParentApp); }))
        .on<MeterState>("sParentApp", PropertyPut, Fn([](MeterState& m, CallContext& c) {
            m.settings.sParentApp = c.arg(0).toText();
            return Variant();
        }))
        .on<MeterState>("lStart", PropertyGet, Fn([](MeterState& m, CallContext&) { return rounded(m.bar.lower); }))
        .on<MeterState>("lStart", PropertyPut, Fn([](MeterState& m, CallContext& c) {
            m.bar.lower = c.arg(0).toLong();
            return Variant();
        }))
        .on<MeterState>("lEnd", PropertyGet, Fn([](MeterState& m, CallContext&) { return rounded(m.bar.upper); }))
        .on<MeterState>("lEnd", PropertyPut, Fn([](MeterState& m, CallContext& c) {
            m.bar.upper = c.arg(0).toLong();
            return Variant();
        }));
    return def;
}

}  // namespace qv
