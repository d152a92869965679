#include "automation/classes/Classes.h"

#include "automation/PostFields.h"
#include "automation/server/AutomationObject.h"
#include "automation/server/EventRaiser.h"
#include "automation/server/Services.h"
#include "core/Tasks.h"
#include "post/PostBus.h"

#include <memory>

namespace qv {

namespace {

using enum iface::SlotKind;

struct PostState : ServedObject {
    PostState(AutomationObject& self, Services& s)
        : object(*s.post, [&self, &s](PostMessage& msg) {
              std::vector<Variant> args = postMessageToArgs(msg);
              s.events->raise(self, "PostReceive", args);
              msg = postMessageFromArgs(args);
          })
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
            PostMessage msg = postMessageFromArgs(c.args);
            const bool receiveOff = c.argOr(14, Variant::boolean(false)).toBool();
            p.object.PostSend(msg, receiveOff);
            // Passive listeners on the bus see every message that passed; one
            // whose sender left during the send did not.
            if (c.services.posted && !tasks::isCancelled())
                c.services.posted(msg);
            // The fields are the sender's variables: they come back as the
            // receivers left them.
            const std::vector<Variant> out = postMessageToArgs(msg);
            for (std::size_t i = 0; i < out.size(); ++i)
                c.args[i] = out[i];
            return Variant();
        }))
        // Reading it hands out a new ID, so listings must not read it.
        .notInGetAll("GetNewObjectID");
    return def;
}

}  // namespace qv
