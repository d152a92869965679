#pragma once
// The server's face on the bus: every call to /qv_Runtime and below comes
// here from the transport. Each call runs as a task of its client: it checks
// the caller, routes to the factory, the object interfaces, Dispatch, the
// typed interface or Properties, and answers when the work is done, also
// when it had to wait. Errors reach clients under standard names from this
// one place.

#include "automation/BusMessage.h"
#include "automation/server/SessionObject.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace qv {

class AutomationError;
class AutomationObject;
class ClassDef;
class ObjectTable;
struct Services;
namespace wire {
class Transport;
class IncomingCall;
}  // namespace wire

class BusEndpoint : public QObject {
    Q_OBJECT
public:
    // Calls of one client that may wait at the same time, and calls (tasks)
    // of the whole server: more are refused (automation error 28) until some
    // are answered. Each waiting call holds a fiber stack; the bound in all
    // keeps many clients, each within its own bound, from taking every
    // stack the process may map.
    static constexpr int kMaxWaitingCallsPerClient = 64;
    static constexpr int kMaxWaitingCalls = 4096;

    BusEndpoint(wire::Transport& transport, ObjectTable& objects, Services& services, QObject* parent = nullptr);

    // Starts serving the object tree; false when the path is taken.
    bool serve();
    // From now on CreateObject is refused (the server is about to end): a
    // client that reached us just before we gave up the bus name asks again
    // and reaches the next server, so no object lives on in a server
    // without the name.
    void stopCreating() { creating_ = false; }

private:
    // Why a call finds no room to wait.
    enum class NoRoom { ClientWaits, ServerWaits, NoStack };

    void accept(const std::shared_ptr<wire::IncomingCall>& call);
    static std::optional<NoRoom> noRoomFor(const QString& client);
    static AutomationError noRoomToWait(NoRoom why);
    wire::BusMessage answerOf(const wire::BusMessage& call);
    wire::BusMessage route(const wire::BusMessage& msg);
    wire::BusMessage factoryCall(const wire::BusMessage& msg);
    wire::BusMessage objectCall(AutomationObject& obj, const wire::BusMessage& msg);
    wire::BusMessage referenceCall(AutomationObject& obj, const wire::BusMessage& msg);
    wire::BusMessage sessionCall(const wire::BusMessage& msg);
    // SetUnattended(b), on the factory or the session object: the boxes of
    // the caller's calls are answered unseen until it says otherwise or leaves.
    wire::BusMessage declareUnattended(const wire::BusMessage& msg);
    wire::BusMessage introspectReply(const wire::BusMessage& msg) const;
    // What the caller may see below /qv_Runtime: the session object and the
    // folders of the classes it holds objects of, or in a class's folder the
    // numbers of its own objects. Never another client's.
    QStringList rootChildren(const QString& caller) const;
    QStringList ownObjectNumbers(const ClassDef& def, const QString& caller) const;
    void watchClient(const QString& client);
    void forgetClient(const QString& client);
    void releaseObjectsOf(const QString& client);
    QStringList classNames() const;

    wire::Transport& transport_;
    ObjectTable& objects_;
    Services& services_;
    SessionObject session_;
    bool creating_ = true;
};

}  // namespace qv
