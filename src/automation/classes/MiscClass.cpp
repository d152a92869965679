/*
 * Serves qv_Misc objects, whose slots mostly forward to server-wide services: settings, message
 * boxes and forms, the browser launcher, the about dialog, and the registry members added at the
 * end. The splash is the only per-object state. Each MiscState owns a BootInfo, so BootInfo_Show
 * and BootInfo_Unload act on that object's own splash. Left-out optional arguments are filled with
 * argOr defaults before each call.
 */
#include "automation/classes/Classes.h"

#include "automation/classes/MiscRegistryMembers.h"
#include "automation/server/ClientAppObject.h"
#include "automation/server/Services.h"
#include "config/DirectoryLookup.h"
#include "config/Settings.h"
#include "dialogs/About.h"
#include "dialogs/BootInfo.h"
#include "dialogs/MessageForm.h"
#include "dialogs/MsgBoxExt.h"
#include "dialogs/WebShortcuts.h"

#include <optional>

namespace qv {

namespace {

// bBootInfoShown of the object: a released object that still owes
// BootInfo_Unload unloads the splash in its terminator.
struct MiscState : ServedObject {
    // The BootInfo is built on the server's shared splash service, but its shown state belongs to
    // this object.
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
           // Argument 2 is passed on as a Variant unchanged, and the Variant the settings answer
           // with is returned as it is.
           return c.services.settings->Vestwin_Eintrag(c.arg(0).toText(), c.arg(1).toText(), c.arg(2));
       }))
        .on<MiscState>("Vestwin_Schreiben", Method, Fn([](MiscState&, CallContext& c) {
            return Variant::integer(c.services.settings->Vestwin_Schreiben(c.arg(0).toText(), c.arg(1).toText(), c.arg(2)));
        }))
        .on<MiscState>("WinPfad", Method, Fn([](MiscState&, CallContext& c) {
            return Variant::string(WinPfad(*c.services.settings, *c.services.messageBox, c.arg(0).toText()));
        }))
        .on<MiscState>("Message", Method, Fn([](MiscState&, CallContext& c) {
            // Arguments 3 and 4 are optional: check defaults to empty and checked to false.
            const QString check = c.argOr(3, Variant::string({})).toText();
            bool checked = c.argOr(4, Variant::boolean(false)).toBool();
            const std::int16_t pressed = c.services.messageForms->MessageForm_Show(
                c.arg(0).toText(), c.arg(1).toText(), c.arg(2).toLong(), check, checked, false);
            // checked is written back only when a check text was given and the caller passed
            // argument 4, so a left-out argument is never assigned.
            if (!check.isEmpty() && !c.arg(4).isMissing())
                c.arg(4) = Variant::boolean(checked);
            return Variant::integer(pressed);
        }))
        .on<MiscState>("MsgBoxExt", Method, Fn([](MiscState&, CallContext& c) {
            const QString none;
            // Any of arguments 1 to 5 that is left out defaults to 0, an empty text, or false.
            return Variant::longValue(MsgBoxExt_Intern(
                *c.services.messageBox, *c.services.messageForms, c.arg(0).toText(), c.argOr(1, Variant::longValue(0)).toLong(),
                c.argOr(2, Variant::string(none)).toText(), c.argOr(3, Variant::string(none)).toText(),
                c.argOr(4, Variant::string(none)).toText(), c.argOr(5, Variant::boolean(false)).toBool()));
        }))
        .on<MiscState>("GoToWeb", Method, Fn([](MiscState&, CallContext& c) {
            c.services.web->StartInternetBrowser(c.arg(0).toLong(), c.argOr(1, Variant::string({})).toText());
            return Variant();
        }))
        .on<MiscState>("BootInfo_Show", Method, Fn([](MiscState& m, CallContext& c) {
            const AppArgs a = appArgs(c);
            // Only whether objApp is something reaches BootInfo, never the object itself.
            m.bootInfo.BootInfo_Show(!a.objApp.isNothing(), a.lAppID, a.sAppname);
            return Variant();
        }))
        .on<MiscState>("BootInfo_Unload", Method, Fn([](MiscState& m, CallContext&) {
            m.bootInfo.BootInfo_Unload();
            return Variant();
        }))
        .on<MiscState>("AppInfo_Show", Method, Fn([](MiscState&, CallContext& c) {
            const AppArgs a = appArgs(c);
            // AppInfo_Show, unlike BootInfo_Show, wraps a given object in a ClientAppObject over
            // the client objects. An object that is Nothing passes as a null pointer.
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
    // The registry members are bound last, into the same class definition.
    bindMiscRegistryMembers(def);
    return def;
}

}  // namespace qv
