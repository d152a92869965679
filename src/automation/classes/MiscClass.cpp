#include "automation/classes/Classes.h"

#include "automation/server/Services.h"
#include "config/DirectoryLookup.h"
#include "config/Settings.h"
#include "dialogs/MessageForm.h"
#include "dialogs/MsgBoxExt.h"
#include "dialogs/WebShortcuts.h"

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
        }))
        .on<MiscState>("Message", Method, Fn([](MiscState&, CallContext& c) {
            const QString check = c.argOr(3, Variant::string({})).toText();
            bool checked = c.argOr(4, Variant::boolean(false)).toBool();
            const std::int16_t pressed = c.services.messageForms->MessageForm_Show(
                c.arg(0).toText(), c.arg(1).toText(), c.arg(2).toLong(), check, checked, false);
            if (!check.isEmpty() && !c.arg(4).isMissing())
                c.arg(4) = Variant::boolean(checked);
            return Variant::integer(pressed);
        }))
        .on<MiscState>("MsgBoxExt", Method, Fn([](MiscState&, CallContext& c) {
            const QString none;
            return Variant::longValue(MsgBoxExt_Intern(
                *c.services.messageBox, *c.services.messageForms, c.arg(0).toText(), c.argOr(1, Variant::longValue(0)).toLong(),
                c.argOr(2, Variant::string(none)).toText(), c.argOr(3, Variant::string(none)).toText(),
                c.argOr(4, Variant::string(none)).toText(), c.argOr(5, Variant::boolean(false)).toBool()));
        }))
        .on<MiscState>("GoToWeb", Method, Fn([](MiscState&, CallContext& c) {
            c.services.web->StartInternetBrowser(c.arg(0).toLong(), c.argOr(1, Variant::string({})).toText());
            return Variant();
        }));
    return def;
}

}  // namespace qv
