#pragma once
// The server's narrow seam to the bus: everything above it (routing, the
// classes, events, reads of client objects, the server's lifetime) talks to
// the bus only through these two interfaces, in BusMessage terms; exactly
// one adapter (automation/sdbus/) knows the D-Bus library underneath.

#include "automation/BusMessage.h"

#include <functional>
#include <memory>

namespace qv::wire {

// An incoming method call, answered now or later, at most once. Answers to
// a client that has left the bus go nowhere.
class IncomingCall {
public:
    virtual ~IncomingCall() = default;
    virtual const BusMessage& message() const = 0;
    // False when the caller asked for no reply.
    virtual bool wantsReply() const = 0;
    // Sends `answer` (a Reply or an Error message); later answers are ignored.
    virtual void answer(const BusMessage& answer) = 0;
};

class Transport {
public:
    using CallHandler = std::function<void(const std::shared_ptr<IncomingCall>& call)>;
    using ReplyHandler = std::function<void(const BusMessage& reply)>;
    using ClientGone = std::function<void(const QString& client)>;

    virtual ~Transport() = default;

    virtual bool isConnected() const = 0;
    // The transport's reason when it is not connected.
    virtual QString lastError() const = 0;
    // The server's own unique name on the bus (":1.42"); clients name the
    // server's objects with it or with the well-known name.
    virtual QString uniqueName() const = 0;
    // The D-Bus address on which processes of this user reach the server
    // directly ("unix:path=..."); empty when it offers none.
    virtual QString peerAddress() const = 0;

    // Hands every method call to rootPath and the paths below it to handler,
    // and the Introspect calls of the paths above it (so a browser of the
    // bus finds the way down from "/"). False when the path is taken.
    virtual bool serve(const QString& rootPath, CallHandler handler) = 0;

    // Sends a method call; `done` gets the reply, or an Error message when
    // the call failed, the peer left or timeoutMs passed (negative: no
    // bound). `done` runs from the event loop, never inside call().
    virtual void call(const BusMessage& call, int timeoutMs, ReplyHandler done) = 0;

    // Broadcasts a signal (path, interface, member, arguments of `signal`)
    // on the session bus, to whoever listens there; direct connections get
    // none, as nobody on them asked for it. A signal with a destination goes
    // to that client alone, on the bus or its direct connection.
    virtual void emitSignal(const BusMessage& signal) = 0;

    // `gone(client)` runs once when `client` leaves the bus (soon, when it
    // has left already).
    virtual void watchClient(const QString& client, ClientGone gone) = 0;

    // Takes the well-known name; false when another connection has it.
    virtual bool ownName(const QString& name) = 0;
    virtual void releaseName(const QString& name) = 0;
    // A round trip through the bus: every message routed to us before it
    // returns is in our queue when it does.
    virtual void roundTrip() = 0;
};

}  // namespace qv::wire
