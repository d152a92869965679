#pragma once
// One connection of the client: to the session bus, or straight to the
// server's peer socket. It runs on the thread's Qt event loop (no thread of
// its own), serves the client's exported objects, and waits for replies
// while serving everything else of the process: the client's other
// connections, its event sinks, its late-bound objects.

#include "automation/BusMessage.h"

#include <QHash>
#include <QString>

#include <systemd/sd-bus.h>

#include <deque>
#include <functional>
#include <memory>

namespace qv::sdbus {
class BusPump;
}

namespace qv::client {

// What answers calls to one exported object of the client: it gets the
// call and a function that sends the answer, now or later.
using Replier = std::function<void(const wire::BusMessage& answer)>;
using DeferredServer = std::function<void(const wire::BusMessage& call, Replier reply)>;
// The client's exported objects by path, shared by its connections.
using ExportedObjects = QHash<QString, DeferredServer>;

class ClientLink : public std::enable_shared_from_this<ClientLink> {
public:
    enum class Kind { Bus, Peer };

    // Opens a connection to `address`, or to the session bus when it is
    // empty (Kind::Bus). Null, with the reason in `error`, when it fails.
    static std::shared_ptr<ClientLink> open(Kind kind, const QString& address, std::shared_ptr<ExportedObjects> exported,
                                            QString* error);
    ~ClientLink();
    ClientLink(const ClientLink&) = delete;
    ClientLink& operator=(const ClientLink&) = delete;

    Kind kind() const { return kind_; }
    bool isOpen() const;
    // The client's unique name on the bus; empty on a peer connection.
    QString uniqueName() const;

    // Sends `m` and waits for its answer without a timeout, serving
    // incoming calls meanwhile; the reply or error message.
    wire::BusMessage call(const wire::BusMessage& m);
    // Sends `m`; `done` gets the answer later, from the event loop.
    void callLater(const wire::BusMessage& m, std::function<void(const wire::BusMessage&)> done);
    // Sends `m` without asking for an answer.
    void send(const wire::BusMessage& m);

    // The client's exported objects (shared with its other connections).
    ExportedObjects& exported() { return *exported_; }
    // Gets the signals the server sends this client (BoxAnswered).
    void setSignalHandler(std::function<void(const wire::BusMessage& signal)> handler) { signals_ = std::move(handler); }

private:
    ClientLink(Kind kind, sd_bus* bus, std::shared_ptr<ExportedObjects> exported);
    static int onMessage(sd_bus_message* m, void* userdata, sd_bus_error* error);
    sd_bus_message* newCall(const wire::BusMessage& m) const;
    void serveQueued();
    void serve(sd_bus_message* call);
    Replier replierFor(sd_bus_message* call);

    Kind kind_;
    sd_bus* bus_;  // owned by the pump
    std::unique_ptr<sdbus::BusPump> pump_;
    sd_bus_slot* filter_ = nullptr;
    std::shared_ptr<ExportedObjects> exported_;
    std::deque<sd_bus_message*> incoming_;
    std::function<void(const wire::BusMessage&)> signals_;
};

}  // namespace qv::client
