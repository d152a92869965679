/*
 * Serves qv_Meter progress meters. Each MeterState owns a ProgressMeter built from a new meter
 * window, settings over the server state, and the server's meter list. Most properties bind to
 * ProgressMeter getter and setter pairs through small factories that wrap member pointers.
 * AllgmeterStart writes the possibly changed caption back into the caller's argument. When the
 * meter calls its cancel callback, the served object raises its Abbruch event with no arguments.
 */
#include "automation/classes/Classes.h"

#include "automation/server/AutomationObject.h"
#include "automation/server/EventRaiser.h"
#include "automation/server/Services.h"
#include "core/AutomationError.h"
#include "meter/ProgressMeter.h"

#include <memory>
#include <optional>

namespace qv {

namespace {

struct MeterState : ServedObject {
    // The cancel callback captures self and s by reference, so both must outlive the meter. The
    // event is raised on the served object, not on the state.
    MeterState(AutomationObject& self, Services& s)
        : meter(s.makeMeterWindow(), MeterSettings(*s.state), *s.meters,
                [&self, &s] {
                    // Abbruch carries no arguments, so raise gets an empty list.
                    std::vector<Variant> none;
                    s.events->raise(self, "Abbruch", none);
                })
    {
    }
    ProgressMeter meter;
};

using enum iface::SlotKind;
using Fn = std::function<Variant(MeterState&, CallContext&)>;

// The client's window handle: a number, or nothing usable (then neither
// an owner is set nor the window made top-most).
std::optional<std::int32_t> windowHandleOf(const Variant& v)
{
    try {
        // A value that toLong cannot convert throws AutomationError here, and this becomes nullopt
        // instead of failing the whole call.
        return v.toLong();
    } catch (const AutomationError&) {
        return std::nullopt;
    }
}

// Each factory below wraps one ProgressMeter member pointer into a slot function, so a property
// line only has to name the member. Getters wrap the result in a Variant, and setters answer with
// an empty Variant.
Fn longGetter(std::int32_t (ProgressMeter::*get)())
{
    return [get](MeterState& m, CallContext&) { return Variant::longValue((m.meter.*get)()); };
}

Fn longSetter(void (ProgressMeter::*set)(std::int32_t))
{
    return [set](MeterState& m, CallContext& c) {
        (m.meter.*set)(c.arg(0).toLong());
        return Variant();
    };
}

Fn textGetter(QString (ProgressMeter::*get)())
{
    return [get](MeterState& m, CallContext&) { return Variant::string((m.meter.*get)()); };
}

Fn textSetter(void (ProgressMeter::*set)(const QString&))
{
    return [set](MeterState& m, CallContext& c) {
        (m.meter.*set)(c.arg(0).toText());
        return Variant();
    };
}

// Used for members that take no argument and give no result, such as Show, Hide and AllgmeterEnd.
Fn action(void (ProgressMeter::*op)())
{
    return [op](MeterState& m, CallContext&) {
        (m.meter.*op)();
        return Variant();
    };
}

// Builds a slot that accepts the call and returns an empty value without touching the meter.
// AllgmeterInit and AllgmeterLoop use it.
Fn nothing()
{
    return [](MeterState&, CallContext&) { return Variant(); };
}

}  // namespace

ClassDef meterClass()
{
    ClassDef def(*iface::findClassInterface(QStringLiteral("qv_Meter")),
                 [](AutomationObject& self, Services& s) { return std::make_unique<MeterState>(self, s); });
    // sProgKey goes through the settings' getter and setProgKey, while sParentApp is a plain field
    // of the same settings that is read and written directly.
    def.on<MeterState>("sProgKey", PropertyGet, Fn([](MeterState& m, CallContext&) { return Variant::string(m.meter.settings().sProgKey()); }))
        .on<MeterState>("sProgKey", PropertyPut, Fn([](MeterState& m, CallContext& c) {
            m.meter.settings().setProgKey(c.arg(0).toText());
            return Variant();
        }))
        .on<MeterState>("sParentApp", PropertyGet, Fn([](MeterState& m, CallContext&) { return Variant::string(m.meter.settings().sParentApp); }))
        .on<MeterState>("sParentApp", PropertyPut, Fn([](MeterState& m, CallContext& c) {
            m.meter.settings().sParentApp = c.arg(0).toText();
            return Variant();
        }))
        .on<MeterState>("lStart", PropertyGet, longGetter(&ProgressMeter::lStart))
        .on<MeterState>("lStart", PropertyPut, longSetter(&ProgressMeter::setLStart))
        .on<MeterState>("lEnd", PropertyGet, longGetter(&ProgressMeter::lEnd))
        .on<MeterState>("lEnd", PropertyPut, longSetter(&ProgressMeter::setLEnd))
        .on<MeterState>("lAktwert", PropertyGet, longGetter(&ProgressMeter::lAktwert))
        .on<MeterState>("lAktwert", PropertyPut, longSetter(&ProgressMeter::setLAktwert))
        .on<MeterState>("lHwnd", PropertyGet, longGetter(&ProgressMeter::lHwnd))
        .on<MeterState>("lHwnd", PropertyPut, longSetter(&ProgressMeter::setLHwnd))
        .on<MeterState>("lLeft", PropertyGet, longGetter(&ProgressMeter::lLeft))
        .on<MeterState>("lLeft", PropertyPut, longSetter(&ProgressMeter::setLLeft))
        .on<MeterState>("lTop", PropertyGet, longGetter(&ProgressMeter::lTop))
        .on<MeterState>("lTop", PropertyPut, longSetter(&ProgressMeter::setLTop))
        .on<MeterState>("sBeschreibung", PropertyGet, textGetter(&ProgressMeter::sBeschreibung))
        .on<MeterState>("sBeschreibung", PropertyPut, textSetter(&ProgressMeter::setSBeschreibung))
        .on<MeterState>("sCaption", PropertyGet, textGetter(&ProgressMeter::sCaption))
        .on<MeterState>("sCaption", PropertyPut, textSetter(&ProgressMeter::setSCaption))
        .on<MeterState>("bCancelVisible", PropertyGet, Fn([](MeterState& m, CallContext&) { return Variant::boolean(m.meter.bCancelVisible()); }))
        .on<MeterState>("bCancelVisible", PropertyPut, Fn([](MeterState& m, CallContext& c) {
            m.meter.setBCancelVisible(c.arg(0).toBool());
            return Variant();
        }))
        .on<MeterState>("AllgmeterStart", Method, Fn([](MeterState& m, CallContext& c) {
            // caption is a mutable copy because AllgmeterStart may change it. The write-back below
            // returns it through argument 1, and argument 0 is only ever read as a window handle.
            QString caption = c.arg(1).toText();
            const bool ok = m.meter.AllgmeterStart(windowHandleOf(c.arg(0)), caption, c.arg(2).toText(), c.arg(3).toLong(),
                                                   c.arg(4).toLong(), c.arg(5).toInteger());
            c.arg(1) = Variant::string(caption);  // the caller's variable gets the default caption
            return Variant::boolean(ok);
        }))
        .on<MeterState>("AllgmeterUpdate", Method, Fn([](MeterState& m, CallContext& c) {
            return Variant::boolean(m.meter.AllgmeterUpdate(c.arg(0).toLong()));
        }))
        .on<MeterState>("AllgMeterUpdateMitLabel", Method, Fn([](MeterState& m, CallContext& c) {
            // Unlike AllgmeterUpdate, this slot answers with an integer rather than a boolean.
            return Variant::integer(m.meter.AllgMeterUpdateMitLabel(c.arg(0).toLong(), c.arg(1).toText(), c.arg(2).toText()));
        }))
        .on<MeterState>("AllgmeterEnd", Method, action(&ProgressMeter::AllgmeterEnd))
        .on<MeterState>("AllgmeterInit", Method, nothing())
        .on<MeterState>("AllgmeterLoop", Method, nothing())
        .on<MeterState>("Show", Method, action(&ProgressMeter::Show))
        .on<MeterState>("Hide", Method, action(&ProgressMeter::Hide))
        .on<MeterState>("bHide", Method, Fn([](MeterState& m, CallContext&) { return Variant::boolean(m.meter.bHide()); }))
        .on<MeterState>("Animation", Method, Fn([](MeterState& m, CallContext& c) {
            m.meter.Animation(c.arg(0).toLong());
            return Variant();
        }));
    return def;
}

}  // namespace qv
