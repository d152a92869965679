/*
 * Delivers an event of an object as one D-Bus method call per advised sink, one after another,
 * each waited for without a time bound. The values a sink's reply gives back for by-reference
 * parameters are written into args before the next sink is called, so later sinks and the raiser
 * see them. A sink whose client has gone is dropped; any other failing sink is logged and skipped.
 */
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

// True when the error name says the called peer no longer exists.
bool clientHasLeft(const wire::BusMessage& reply) { return buserror::peerIsGone(reply.errorName); }

}  // namespace

EventRaiser::EventRaiser(wire::Transport& transport, ObjectTable& objects) : transport_(transport), objects_(objects) {}

void EventRaiser::raise(AutomationObject& obj, const char* eventName, std::vector<Variant>& args)
{
    const iface::Interface* itf = obj.classDef().events();
    const iface::Slot* slot = itf ? iface::findSlot(*itf, QLatin1String(eventName), iface::SlotKind::Method) : nullptr;
    // An event name not declared on the class's event interface is a programming error, so it
    // throws std::logic_error, not an AutomationError for a client.
    if (!slot)
        throw std::logic_error("unknown event");

    // One guard spans all sinks, because each call suspends this task and other calls run in
    // between.
    ObjectCallGuard guard(&objects_, obj);
    const QString member = QLatin1String(eventName);
    for (const EventSink& sink : obj.sinks()) {
        QList<wire::BusValue> wireArgs;
        wireArgs.reserve(qsizetype(slot->params.size()));
        // Arguments are encoded again for every sink, so each one receives the by-reference values
        // the previous sink sent back.
        for (std::size_t i = 0; i < slot->params.size(); ++i)
            wireArgs << wire::toArgument(args[i], slot->params[i].type);
        const auto call = wire::BusMessage::methodCall(sink.client, sink.path, itf->busName(), member, std::move(wireArgs));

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
        // Only a successful reply can update the by-reference arguments.
        takeByRefValues(*slot, reply, eventName, sink, args);
    }
}

// The reply carries the final values of the by-reference parameters; all of
// them or, when it is malformed, none.
void EventRaiser::takeByRefValues(const iface::Slot& slot, const wire::BusMessage& reply, const char* eventName,
                                  const EventSink& sink, std::vector<Variant>& args)
{
    // Reply values are matched in order to the by-reference parameters only: with parameters (a
    // by-ref, b, c by-ref) and a reply [x, y], a gets x and c gets y; extra values are ignored.
    const QList<wire::BusValue>& out = reply.args;
    std::vector<std::pair<std::size_t, Variant>> updated;
    updated.reserve(slot.params.size());
    try {
        qsizetype k = 0;
        for (std::size_t i = 0; i < slot.params.size(); ++i) {
            if (!slot.params[i].byRef)
                continue;
            if (k >= out.size())
                throw AutomationError(vberr::WrongArgumentCount, QStringLiteral("sink reply has too few values"));
            updated.emplace_back(i, wire::fromArgument(out[k++], slot.params[i].type));
        }
    } catch (const AutomationError& e) {
        // Too few values, or one the conversion rejects, leaves every argument as it was.
        qCWarning(lcEvents) << "event" << eventName << "sink" << sink.client << "sent a malformed reply:" << e.description();
        return;
    }
    // Arguments are written only after all values have converted, which gives the all-or-none
    // rule.
    for (auto& [i, value] : updated)
        args[i] = std::move(value);
}

}  // namespace qv
