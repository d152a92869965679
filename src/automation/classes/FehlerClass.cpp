#include "automation/classes/Classes.h"

#include "automation/server/ClientErrorObject.h"
#include "automation/server/Services.h"
#include "errors/ErrorMessageService.h"

#include <memory>

namespace qv {

namespace {

using enum iface::SlotKind;

// One service per qv_Fehler object: NoVisibleNextMsg belongs to the object,
// the environment (message box, progress windows, TRT ...) to the server.
struct FehlerState : ServedObject {
    explicit FehlerState(const errors::ErrorMessageEnvironment& env) : service(env) {}
    errors::ErrorMessageService service;
};

using Fn = std::function<Variant(FehlerState&, CallContext&)>;

// The three messages share their arguments: oErr, sMsgText, sMsgTitel.
// Left-out texts are empty. Clients' calls carry no pending server error.
struct MessageArgs {
    ClientErrorObject oErr;
    QString sMsgText;
    QString sMsgTitel;
};

MessageArgs messageArgs(CallContext& c)
{
    return {ClientErrorObject(*c.services.clientObjects, c.arg(0).toObject()), c.argOr(1, Variant::string({})).toText(),
            c.argOr(2, Variant::string({})).toText()};
}

}  // namespace

ClassDef fehlerClass()
{
    ClassDef def(*iface::findClassInterface(QStringLiteral("qv_Fehler")), [](AutomationObject&, Services& s) {
        return std::make_unique<FehlerState>(*s.errorMessages);
    });
    def.on<FehlerState>("EMI", Method, Fn([](FehlerState& f, CallContext& c) {
           const MessageArgs a = messageArgs(c);
           return Variant::longValue(f.service.EMI(a.oErr, a.sMsgText, a.sMsgTitel));
       }))
        .on<FehlerState>("EMW", Method, Fn([](FehlerState& f, CallContext& c) {
            const MessageArgs a = messageArgs(c);
            return Variant::longValue(f.service.EMW(a.oErr, a.sMsgText, a.sMsgTitel));
        }))
        .on<FehlerState>("ErrorMsg", Method, Fn([](FehlerState& f, CallContext& c) {
            const MessageArgs a = messageArgs(c);
            f.service.ErrorMsg(a.oErr, a.sMsgText, a.sMsgTitel);
            return Variant();
        }))
        .on<FehlerState>("NoVisibleNextMsg", PropertyGet,
                         Fn([](FehlerState& f, CallContext&) { return Variant::boolean(f.service.NoVisibleNextMsg()); }))
        .on<FehlerState>("NoVisibleNextMsg", PropertyPut, Fn([](FehlerState& f, CallContext& c) {
            f.service.setNoVisibleNextMsg(c.arg(0).toBool());
            return Variant();
        }));
    return def;
}

}  // namespace qv
