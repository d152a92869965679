#include "automation/classes/Classes.h"

#include "automation/server/ClientAppObject.h"
#include "automation/server/Services.h"
#include "config/DirectoryLookup.h"
#include "config/Settings.h"
#include "dialogs/About.h"
#include "dialogs/BootInfo.h"

#include <optional>

namespace qv {

namespace {

// bBootInfoShown of the object: a released object that still owes
// BootInfo_Unload unloads the splash in its terminator.
struct MiscState : ServedObject {
    explicit MiscState(Services& s) : bootInfo(*s.splash) {}
    BootInfo bootInfo;
};

using enum iface::SlotKind;
using Fn = std::function<Variant(MiscState&, CallContext&)>;

// The arguments BootInfo_Show and AppInfo_Show share: objApp, then the
// optional lAppID (0) and sAppname ("").
struct AppArgs {
    ObjectRef objApp;
    std::int32_t lAppID;
    QString sAppname;
};

AppArgs appArgs(CallContext& c)
{
    return {c.arg(0).toObject(), c.argOr(1, Variant::longValue(0)).toLong(), c.argOr(2, Variant::string({})).toText()};
}

}  // namespace

ClassDef miscClass()
{
    ClassDef def(*iface::findClassInterface(QStringLiteral("qv_Misc")),
                 [](AutomationObject&, Services& s) { return std::make_unique<MiscState>(s); });
    def.on<MiscState>("Vestwin_Eintrag", Method, Fn([](MiscState&, CallContext& c) {
           return c.services.settings->Vestwin_Eintrag(c.arg(0).toText(), c.arg(1).toText(), c.arg(2));
       }))
        .on<MiscState>("Vestwin_Schreiben", Method, Fn([](MiscState&, CallContext& c) {
            return Variant::integer(c.services.settings->Vestwin_Schreiben(c.arg(0).toText(), c.arg(1).toText(), c.arg(2)));
        }))
        .on<MiscState>("WinPfad", Method, Fn([](MiscState&, CallContext& c) {
            return Variant::string(WinPfad(*c.services.settings, *c.services.messageBox, c.arg(0).toText()));
        }))
        .on<MiscState>("BootInfo_Show", Method, Fn([](MiscState& m, CallContext& c) {
            const AppArgs a = appArgs(c);
            m.bootInfo.BootInfo_Show(!a.objApp.isNothing(), a.lAppID, a.sAppname);
            return Variant();
        }))
        .on<MiscState>("BootInfo_Unload", Method, Fn([](MiscState& m, CallContext&) {
            m.bootInfo.BootInfo_Unload();
            return Variant();
        }))
        .on<MiscState>("AppInfo_Show", Method, Fn([](MiscState&, CallContext& c) {
            const AppArgs a = appArgs(c);
            std::optional<ClientAppObject> objApp;
            if (!a.objApp.isNothing())
                objApp.emplace(*c.services.clientObjects, a.objApp);
            c.services.about->AppInfo_Show(objApp ? &*objApp : nullptr, a.lAppID, a.sAppname);
            return Variant();
        }))
        .on<MiscState>("AppInfo_Unload", Method, Fn([](MiscState&, CallContext& c) {
            c.services.about->AppInfo_Unload();
            return Variant();
        }));
    return def;
}

}  // namespace qv
