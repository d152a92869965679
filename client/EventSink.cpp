#include "EventSink.h"

#include "automation/BusNames.h"
#include "automation/Introspection.h"
#include "automation/qtdbus/QtWire.h"
#include "core/AutomationError.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace qv::client {

EventSink::EventSink(const iface::Interface& events, Handler handler, QObject* parent)
    : QDBusVirtualObject(parent), events_(events), handler_(std::move(handler))
{
}

QString EventSink::introspect(const QString&) const { return iface::interfaceXml(events_); }

bool EventSink::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const iface::Slot* slot = iface::findSlot(events_, message.member(), iface::SlotKind::Method);
    if (message.interface() != events_.busName() || !slot) {
        connection.send(message.createErrorReply(buserror::UnknownMethod, message.member()));
        return true;
    }
    try {
        std::vector<Variant> args;
        const QList<QVariant> in = message.arguments();
        if (in.size() != static_cast<qsizetype>(slot->params.size()))
            throw AutomationError(vberr::WrongArgumentCount, QStringLiteral("wrong number of event arguments"));
        for (std::size_t i = 0; i < slot->params.size(); ++i)
            args.push_back(qtdbus::fromArgument(in[static_cast<int>(i)], slot->params[i].type));
        handler_(message.member(), args);
        QList<QVariant> out;
        for (std::size_t i = 0; i < slot->params.size(); ++i)
            if (slot->params[i].byRef)
                out << qtdbus::toArgument(args[i], slot->params[i].type);
        connection.send(message.createReply(out));
    } catch (const AutomationError& e) {
        connection.send(message.createErrorReply(buserror::Automation, e.busMessage()));
    }
    return true;
}

}  // namespace qv::client
