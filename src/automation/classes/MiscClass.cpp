#include "automation/classes/Classes.h"

#include "automation/server/Services.h"
#include "config/DirectoryLookup.h"
#include "config/Settings.h"

namespace qv {

namespace {

struct MiscState : ServedObject {};

using enum iface::SlotKind;
using Fn = std::function<Variant(MiscState&, CallContext&)>;

}  // namespace

ClassDef miscClass()
{
    ClassDef def(*iface::findClassInterface(QStringLiteral("qv_Misc")),
                 [](AutomationObject&, Services&) { return std::make_unique<MiscState>(); });
    def.on<MiscState>("Vestwin_Eintrag", Method, Fn([](MiscState&, CallContext& c) {
           return c.services.settings->Vestwin_Eintrag(c.arg(0).toText(), c.arg(1).toText(), c.arg(2));
       }))
        .on<MiscState>("Vestwin_Schreiben", Method, Fn([](MiscState&, CallContext& c) {
            return Variant::integer(c.services.settings->Vestwin_Schreiben(c.arg(0).toText(), c.arg(1).toText(), c.arg(2)));
        }))
        .on<MiscState>("WinPfad", Method, Fn([](MiscState&, CallContext& c) {
            return Variant::string(WinPfad(*c.services.settings, *c.services.messageBox, c.arg(0).toText()));
        }));
    return def;
}

}  // namespace qv
