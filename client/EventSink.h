#pragma once
// A client-side sink object: the server calls the event interface's method
// on it; the handler sees the arguments and the reply carries back the
// by-reference ones. Exported at a path of its own while it lives.

#include "automation/BusMessage.h"
#include "automation/SlotTable.h"
#include "core/Variant.h"

#include <functional>
#include <memory>

namespace qv::client {

class ClientLink;

class EventSink {
public:
    using Handler = std::function<void(const QString& event, std::vector<Variant>& args)>;

    EventSink(std::shared_ptr<ClientLink> link, const iface::Interface& events, Handler handler);
    ~EventSink();
    EventSink(const EventSink&) = delete;
    EventSink& operator=(const EventSink&) = delete;

    const QString& path() const { return path_; }

private:
    wire::BusMessage answer(const wire::BusMessage& call);

    std::shared_ptr<ClientLink> link_;
    const iface::Interface& events_;
    Handler handler_;
    QString path_;
};

}  // namespace qv::client
