#include "automation/server/EventRaiser.h"

#include "automation/BusNames.h"
#include "automation/server/BusLog.h"
#include "automation/server/AutomationObject.h"
#include "automation/server/ClientCall.h"
#include "automation/server/ObjectTable.h"
#include "automation/Transport.h"
#include "automation/Wire.h"
#include "core/AutomationError.h"


namespace qv {

namespace {

bool clientHasLeft(const wire::BusMessage& reply) { return buserror::peerIsGone(reply.errorName); }

}  // namespace

EventRaiser::EventRaiser(wire::Transport& transport, ObjectTable& objects) : transport_(transport), objects_(objects) {}

void EventRaiser::raise(AutomationObject& obj, const char* eventName, std::vector<Variant>& args)
{
    const iface::Interface* itf = obj.classDef().events();
    const iface::Slot* slot = itf ? iface::findSlot(*itf, QLatin1String(eventName), iface::SlotKind::Method) : nullptr;
    if (!slot)
        throw std::logic_error("unknown event");

    ObjectCallGuard guard(&objects_, obj);
    for (const EventSink& sink : obj.sinks()) {
        QList<wire::BusValue> wireArgs;
        for (std::size_t i = 0; i < slot->params.size(); ++i)
            wireArgs << wire::toArgument(args[i], slot->params[i].type);
        const auto call = wire::BusMessage::methodCall(sink.client, sink.path, itf->busName(), QLatin1String(eventName),
                                                       std::move(wireArgs));

        // No bound: a handler may show its own windows and wait for the user.
        const wire::BusMessage reply = callClient(transport_, call, -1);
        if (reply.errorName == buserror::CallAbandoned)
            return;  // the client whose call raised the event has left
        if (reply.isError()) {
            if (clientHasLeft(reply)) {
                obj.dropSink(sink.cookie);
            } else {
                // Failure style: skip the failing sink, note it, go on with the next.
                qCWarning(lcEvents) << "event" << eventName << "sink" << sink.client << sink.path
                                    << "failed:" << reply.errorName << clientText(reply.errorText());
            }
            continue;
        }
        // The reply carries the final values of the by-reference parameters.
        const QList<wire::BusValue>& out = reply.args;
        std::size_t k = 0;
        try {
            std::vector<Variant> updated = args;
            for (std::size_t i = 0; i < slot->params.size(); ++i) {
                if (!slot->params[i].byRef)
                    continue;
                if (k >= static_cast<std::size_t>(out.size()))
                    throw AutomationError(vberr::WrongArgumentCount, QStringLiteral("sink reply has too few values"));
                updated[i] = wire::fromArgument(out[static_cast<int>(k++)], slot->params[i].type);
            }
            args = std::move(updated);
        } catch (const AutomationError& e) {
            qCWarning(lcEvents) << "event" << eventName << "sink" << sink.client << "sent a malformed reply:" << e.description();
        }
    }
}

}  // namespace qv
