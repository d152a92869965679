/*
 * Serves qv_User objects as views of the server's single current-user record. Every property and
 * SetUser reads or writes c.services.user, so a value put through one object is seen by all the
 * others. The password can be read and written but is left out of GetAll.
 */
#include "automation/classes/Classes.h"

#include "automation/server/Services.h"
#include "system/CurrentUser.h"

namespace qv {

namespace {

// Every qv_User object of every client reads and writes the one record.
struct UserState : ServedObject {};

using enum iface::SlotKind;
using Fn = std::function<Variant(UserState&, CallContext&)>;

}  // namespace

ClassDef userClass()
{
    ClassDef def(*iface::findClassInterface(QStringLiteral("qv_User")),
                 [](AutomationObject&, Services&) { return std::make_unique<UserState>(); });
    def.on<UserState>("sUserName", PropertyGet, Fn([](UserState&, CallContext& c) { return Variant::string(c.services.user->sUserName); }))
        .on<UserState>("sUserName", PropertyPut, Fn([](UserState&, CallContext& c) {
            // The puts assign the record's fields directly, without going through SetUser.
            c.services.user->sUserName = c.arg(0).toText();
            return Variant();
        }))
        .on<UserState>("lUserId", PropertyGet, Fn([](UserState&, CallContext& c) { return Variant::longValue(c.services.user->lUserId); }))
        .on<UserState>("lUserId", PropertyPut, Fn([](UserState&, CallContext& c) {
            c.services.user->lUserId = c.arg(0).toLong();
            return Variant();
        }))
        .on<UserState>("sUserPasswort", PropertyGet, Fn([](UserState&, CallContext& c) { return Variant::string(c.services.user->sUserPasswort); }))
        .on<UserState>("sUserPasswort", PropertyPut, Fn([](UserState&, CallContext& c) {
            c.services.user->sUserPasswort = c.arg(0).toText();
            return Variant();
        }))
        .on<UserState>("SetUser", Method, Fn([](UserState&, CallContext& c) {
            return Variant::boolean(c.services.user->SetUser(c.arg(0).toText(), c.arg(1).toLong(), c.arg(2).toText()));
        }))
        // Tools list properties with GetAll to show them: the password stays out.
        .notInGetAll("sUserPasswort");
    return def;
}

}  // namespace qv
