#include "automation/classes/Classes.h"

#include "automation/PostFields.h"
#include "automation/server/AutomationObject.h"
#include "automation/server/EventRaiser.h"
#include "automation/server/Services.h"
#include "post/PostBus.h"

#include <memory>

namespace qv {

namespace {

using enum iface::SlotKind;

struct PostState : ServedObject {
    PostState(AutomationObject& self, Services& s)
        : object(*s.post, [&self, &s](PostFields& fields) { s.events->raise(self, "PostReceive", fields); })
    {
    }
    PostObject object;
};

using Fn = std::function<Variant(PostState&, CallContext&)>;

}  // namespace

ClassDef postClass()
{
    ClassDef def(*iface::findClassInterface(QStringLiteral("qv_Post")),
                 [](AutomationObject& self, Services& s) { return std::make_unique<PostState>(self, s); });
    def.on<PostState>("GetNewObjectID", PropertyGet, Fn([](PostState&, CallContext& c) {
           return Variant::longValue(c.services.post->GetNewObjectID());
       }))
        .on<PostState>("PostReceiveOff", PropertyGet, Fn([](PostState& p, CallContext&) { return Variant::boolean(p.object.PostReceiveOff); }))
        .on<PostState>("PostReceiveOff", PropertyPut, Fn([](PostState& p, CallContext& c) {
            p.object.setPostReceiveOff(c.arg(0).toBool());
            return Variant();
        }))
        .on<PostState>("PostSend", Method, Fn([](PostState& p, CallContext& c) {
            // Left-out fields get their defaults here, once; the list then
            // passes through every receiver as it is.
            PostFields fields = postMessageToArgs(postMessageFromArgs(c.args));
            const bool receiveOff = c.argOr(postfield::count, Variant::boolean(false)).toBool();
            p.object.PostSend(fields, receiveOff);
            // The fields are the sender's variables: they come back as the
            // receivers left them.
            for (std::size_t i = 0; i < fields.size(); ++i)
                c.args[i] = std::move(fields[i]);
            return Variant();
        }))
        // Reading it hands out a new ID, so listings must not read it.
        .notInGetAll("GetNewObjectID");
    return def;
}

}  // namespace qv
