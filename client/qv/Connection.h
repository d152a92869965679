#pragma once
// The client's connection to the qv_Runtime server. It reaches the server
// straight through the server's own socket when the server offers one
// (GetPeerAddress), and through the session bus otherwise; the bus also
// starts the server when none runs. Calls block the caller but keep serving
// incoming calls (event sinks, the client's own objects) while they wait,
// so a sender receives its own events. Needs a QCoreApplication: all work
// runs on the thread's Qt event loop, no thread of its own.

#include "automation/BusMessage.h"
#include "automation/BusNames.h"
#include "qv/ObjectHandle.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv::client {

class ClientLink;
struct ConnectionData;

// Answers the calls to one object the client exports.
using ObjectServer = std::function<wire::BusMessage(const wire::BusMessage& call)>;
// The same for an object that may answer later (or never): `reply` sends
// the answer, once, whenever it is called.
using Replier = std::function<void(const wire::BusMessage& answer)>;
using DeferredServer = std::function<void(const wire::BusMessage& call, Replier reply)>;

// A box of this client's calls that the server answered unseen because the
// client is unattended (Connection::setUnattended): what it said and the
// button (qv::mb::ResultOk ...) that answered it.
struct AnsweredBox {
    QString title;
    QString text;
    int style = 0;
    int answer = 0;
};

// A call whose answer comes later.
class PendingCall {
public:
    bool isFinished() const { return state_->has_value(); }
    // The reply or error message; an empty message before it came.
    wire::BusMessage reply() const { return state_->value_or(wire::BusMessage()); }
    bool isError() const { return isFinished() && (*state_)->isError(); }

private:
    friend class Connection;
    std::shared_ptr<std::optional<wire::BusMessage>> state_ = std::make_shared<std::optional<wire::BusMessage>>();
};

class Connection {
public:
    static constexpr QLatin1String kServiceName = busname::Service;
    enum class Route { Direct, Bus };

    // The server of the session bus at `busAddress` (empty: the user's
    // session bus), directly when `preferred` is Direct and it offers that.
    // The environment variable QV_RUNTIME_ROUTE=bus keeps every client on
    // the bus.
    explicit Connection(const QString& busAddress = {}, Route preferred = Route::Direct);

    // Creates an object of a public class ("qv_Misc" or "qv_Runtime.qv_Misc").
    // The server is started by the bus when none runs. A server that is
    // just ending (or starting, or gone before it answered) is asked again,
    // a few times, briefly. Throws ClientError.
    ObjectHandle create(const QString& className);

    // How calls reach the server now (after the first create()).
    Route route() const;

    // Nobody watches this client (a script, a cron job, a CI run): every
    // box its calls raise is answered at once with its default button
    // (Cancel or Abort where that is Retry) and logged by the server, as
    // without a display, and the call returns what that answer gives. Holds
    // for every later call, on every route; false restores the boxes.
    void setUnattended(bool unattended);
    // The boxes answered so since the last time this was asked, oldest
    // first: a script shows what nobody saw (a box arrives before the reply
    // of the call that raised it).
    std::vector<AnsweredBox> takeAnsweredBoxes();

    // Calls beyond the proxies, in the bus's own terms. The destination is
    // the server (kServiceName) or a name it gave; straight to the server
    // it is not needed. callAndWait throws ClientError for an error reply.
    wire::BusMessage callAndWait(const wire::BusMessage& call);
    PendingCall start(const wire::BusMessage& call);
    void send(const wire::BusMessage& call);

    // Exports an object at `path` until unexport(); the server reaches it
    // by ownName() and the path. Throws ClientError when the path is taken.
    void exportObject(const QString& path, ObjectServer server);
    void exportObject(const QString& path, DeferredServer server);
    void unexport(const QString& path);
    // The name the server knows this client's objects by: its unique bus
    // name, or "" straight to the server.
    QString ownName();

private:
    friend class ObjectHandle;
    std::shared_ptr<ClientLink> link();
    std::shared_ptr<ConnectionData> d_;
};

}  // namespace qv::client
