/*
 * Serves qv_Clip objects. Each ClipState wraps a ClipObject built on the server's clip areas and
 * keeps a reference to the server-wide keeper of server objects. Text slots map onto ClipFields
 * members through member pointers, and long slots map onto ClipObject members. oObject passes
 * object references through the keeper, so each client holds references of its own. objectsHeld
 * reports the stored server object to the object table so that reference cycles can be released.
 */
#include "automation/classes/Classes.h"

#include "automation/server/ServerObjectKeeper.h"
#include "automation/server/Services.h"
#include "clip/ClipObject.h"

namespace qv {

namespace {

struct ClipState : ServedObject {
    // Both members come from server-wide services. The keeper is held by reference, so the
    // Services must outlive every ClipState.
    explicit ClipState(Services& s) : clip(*s.clipAreas), keeper(*s.clipKeeper) {}
    // oObject holds a server object with a reference of the server's own,
    // maybe this object itself: the object table must see it to let such
    // a cycle go.
    std::vector<AutomationObject*> objectsHeld() const override
    {
        // When the keeper finds no server object for the stored reference, the list stays empty
        // and the table sees nothing held.
        if (AutomationObject* held = keeper.serverObject(clip.fields.oObject.ref()))
            return {held};
        return {};
    }
    clip::ClipObject clip;
    const ServerObjectKeeper& keeper;
};

using enum iface::SlotKind;
using Fn = std::function<Variant(ClipState&, CallContext&)>;
using Field = QString clip::ClipFields::*;

// Binds a get slot and a put slot of the same name to one QString member of ClipFields, and the
// put converts its first argument with toText. For example, a put of "x" to sTag stores "x" in
// clip.fields.sTag.
void bindText(ClassDef& def, const char* name, Field field)
{
    def.on<ClipState>(name, PropertyGet, Fn([field](ClipState& s, CallContext&) { return Variant::string(s.clip.fields.*field); }))
        .on<ClipState>(name, PropertyPut, Fn([field](ClipState& s, CallContext& c) {
            s.clip.fields.*field = c.arg(0).toText();
            return Variant();
        }));
}

// Works like bindText, but for std::int32_t members of ClipObject itself rather than of its
// fields, and converts with toLong.
void bindLong(ClassDef& def, const char* name, std::int32_t clip::ClipObject::*field)
{
    def.on<ClipState>(name, PropertyGet, Fn([field](ClipState& s, CallContext&) { return Variant::longValue(s.clip.*field); }))
        .on<ClipState>(name, PropertyPut, Fn([field](ClipState& s, CallContext& c) {
            s.clip.*field = c.arg(0).toLong();
            return Variant();
        }));
}

}  // namespace

ClassDef clipClass()
{
    ClassDef def(*iface::findClassInterface(QStringLiteral("qv_Clip")),
                 [](AutomationObject&, Services& s) { return std::make_unique<ClipState>(s); });
    bindLong(def, "eAction", &clip::ClipObject::eAction);
    bindText(def, "sModul", &clip::ClipFields::sModul);
    bindText(def, "sIDList", &clip::ClipFields::sIDList);
    bindText(def, "sSQL", &clip::ClipFields::sSQL);
    bindText(def, "sFile", &clip::ClipFields::sFile);
    bindText(def, "sTag", &clip::ClipFields::sTag);
    bindLong(def, "lIDCount", &clip::ClipObject::lIDCount);
    // The object passes by reference: a server object fetched by another
    // client gives that client its own reference to it.
    def.on<ClipState>("oObject", PropertyGet, Fn([](ClipState& s, CallContext& c) {
           // handedTo is given the calling client, so the reference that goes out is counted to
           // that client and not to the object's owner.
           return Variant::object(c.services.clipKeeper->handedTo(c.caller, s.clip.fields.oObject.ref()));
       }))
        .on<ClipState>("oObject", PropertyPutRef, Fn([](ClipState& s, CallContext& c) {
            // This slot is PutRef, not Put, because the argument is an object. It is accepted from
            // this caller through the keeper before setOObject stores it.
            s.clip.setOObject(c.services.clipKeeper->acceptedFrom(c.caller, c.arg(0).toObject()));
            return Variant();
        }))
        .on<ClipState>("Clear", Method, Fn([](ClipState& s, CallContext& c) {
            s.clip.Clear(c.arg(0).toLong());
            return Variant();
        }))
        .on<ClipState>("SetData", Method, Fn([](ClipState& s, CallContext& c) {
            s.clip.SetData(c.arg(0).toLong());
            return Variant();
        }))
        .on<ClipState>("GetData", Method, Fn([](ClipState& s, CallContext& c) { return Variant::string(s.clip.GetData(c.arg(0).toLong())); }))
        .on<ClipState>("GetIDCount", Method,
                       Fn([](ClipState& s, CallContext& c) { return Variant::longValue(s.clip.GetIDCount(c.arg(0).toText())); }))
        .on<ClipState>("PlainText", Method, Fn([](ClipState& s, CallContext& c) {
            s.clip.PlainText(c.arg(0).toText());
            return Variant();
        }))
        .on<ClipState>("IsPlainTextLikeClipboard", Method,
                       Fn([](ClipState& s, CallContext&) { return Variant::boolean(s.clip.IsPlainTextLikeClipboard()); }))
        // Reading oObject hands out a reference: tools listing the values
        // with GetAll must not collect references on the way.
        .notInGetAll("oObject");
    return def;
}

}  // namespace qv
