/*
 * Serves the calls a server makes on an event sink. The constructor exports the sink under its own
 * path in the link's shared table of exported objects, and the destructor removes it. answer
 * checks each call against the event interface's slot table, converts the arguments, and runs the
 * handler on them. It then replies with the by-reference arguments, as the handler left them.
 */
#include "EventSink.h"

#include "ClientLink.h"
#include "automation/BusNames.h"
#include "automation/Introspection.h"
#include "automation/Wire.h"
#include "core/AutomationError.h"

namespace qv::client {

EventSink::EventSink(std::shared_ptr<ClientLink> link, const iface::Interface& events, Handler handler)
    : link_(std::move(link)), events_(events), handler_(std::move(handler))
{
    // A static counter numbers sinks across the process: /qv_client/sink1, /qv_client/sink2 and so
    // on.
    static quint64 sinkCounter = 0;
    path_ = QStringLiteral("/qv_client/sink%1").arg(++sinkCounter);
    link_->exported().insert(path_, [this](const wire::BusMessage& call, const Replier& reply) { reply(answer(call)); });
}

EventSink::~EventSink() { link_->exported().remove(path_); }

wire::BusMessage EventSink::answer(const wire::BusMessage& call)
{
    if (call.interface == busname::Introspectable && call.member == QLatin1String("Introspect"))
        return wire::BusMessage::reply({wire::BusValue::string(iface::nodeXml(iface::interfaceXml(events_), {}))});
    const iface::Slot* slot = iface::findSlot(events_, call.member, iface::SlotKind::Method);
    if (call.interface != events_.busName() || !slot)
        return wire::BusMessage::error(buserror::UnknownMethod, call.member);
    try {
        std::vector<Variant> args;
        args.reserve(slot->params.size());
        // The argument count must match the slot exactly; a mismatch becomes an error reply
        // through the catch below.
        if (call.args.size() != static_cast<qsizetype>(slot->params.size()))
            throw AutomationError(vberr::WrongArgumentCount, QStringLiteral("wrong number of event arguments"));
        for (std::size_t i = 0; i < slot->params.size(); ++i)
            args.push_back(wire::fromArgument(call.args[qsizetype(i)], slot->params[i].type));
        handler_(call.member, args);
        QList<wire::BusValue> out;
        out.reserve(qsizetype(slot->params.size()));
        // The reply holds only the by-reference parameters, in parameter order. With params (a
        // ByVal, b ByRef), the reply carries just b.
        for (std::size_t i = 0; i < slot->params.size(); ++i)
            if (slot->params[i].byRef)
                out << wire::toArgument(args[i], slot->params[i].type);
        return wire::BusMessage::reply(std::move(out));
    } catch (const AutomationError& e) {
        return wire::automationError(e);
    }
}

}  // namespace qv::client
