/*
 * Turns each bus call the transport delivers into one reply. accept checks the caller's and the
 * server's bounds on waiting calls, then runs the call as a task owned by the caller; inside it
 * answerOf routes the message and turns any thrown error into an error reply. route sends
 * Introspect and Ping on any path to their own answers, the root path to the factory, the session
 * path to the session object, and any other path to an object the caller holds. Clients reported
 * by the object table are watched: when one leaves, its tasks are cancelled and its objects are
 * released in a separate task. Introspection lists only the caller's own objects.
 */
#include "automation/server/BusEndpoint.h"

#include "automation/BusNames.h"
#include "automation/Introspection.h"
#include "automation/Transport.h"
#include "automation/server/AutomationObject.h"
#include "automation/server/BusLog.h"
#include "automation/server/ObjectCalls.h"
#include "automation/server/ObjectTable.h"
#include "automation/server/Replies.h"
#include "automation/server/Services.h"
#include "automation/server/VersionProperty.h"
#include "core/AutomationError.h"
#include "core/Tasks.h"
#include "dialogs/UnattendedCallers.h"

#include <QTimer>

#include <new>

namespace qv {

namespace {

// The parts of the root's and the class folders' documents that never change.
const QString& rootInterfacesXml()
{
    // Built on first use and shared by every later Introspect of the root; only the list of
    // children differs between callers.
    static const QString xml = iface::factoryInterfaceXml() + iface::standardInterfacesXml(true);
    return xml;
}

const QString& folderInterfacesXml()
{
    // Class folders and the nodes above the root carry the standard interfaces only, built with
    // the flag false instead of true.
    static const QString xml = iface::standardInterfacesXml(false);
    return xml;
}

// The next node on the way from `path` down to the root ("qv_Runtime" from
// "/"), so a browser of the bus finds the service; empty below the root.
QString childTowardRoot(const QString& path)
{
    const QString root = busname::RootPath;
    // A trailing slash is added only when missing, so "/" stays "/" rather than becoming "//".
    const QString prefix = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    // The root itself gives an empty result, because the root plus "/" is longer than the root. So
    // does any path below the root or beside it.
    if (!root.startsWith(prefix))
        return {};
    // Only the first segment of what remains is returned: for a root /a/b/c and a path /a, the
    // prefix is /a/, the rest is b/c, and the result is b.
    return root.mid(prefix.size()).section(QLatin1Char('/'), 0, 0);
}

}  // namespace

BusEndpoint::BusEndpoint(wire::Transport& transport, ObjectTable& objects, Services& services, QObject* parent)
    : QObject(parent), transport_(transport), objects_(objects), services_(services), session_(objects, services)
{
    // Every client the table announces gets a transport watch, so its leaving reaches
    // forgetClient.
    connect(&objects_, &ObjectTable::clientAppeared, this, &BusEndpoint::watchClient);
}

bool BusEndpoint::serve()
{
    // Every incoming call for the served tree enters through accept; false is passed on unchanged.
    return transport_.serve(busname::RootPath, [this](const std::shared_ptr<wire::IncomingCall>& call) { accept(call); });
}

void BusEndpoint::watchClient(const QString& client)
{
    // The transport reports the departed client's name, which is then forgotten.
    transport_.watchClient(client, [this](const QString& gone) { forgetClient(gone); });
}

void BusEndpoint::forgetClient(const QString& client)
{
    // Its waiting calls end now and answer nobody; releasing its objects runs
    // their terminators, which may wait themselves (a placement to save).
    tasks::cancelOwnedBy(client);
    // This comes after the cancellation, so the cancelled calls stop answering before the objects
    // they were using are released.
    releaseObjectsOf(client);
}

void BusEndpoint::releaseObjectsOf(const QString& client)
{
    // Its objects must go even when there is no room for the task now (they
    // would keep the server alive for nobody): the calls just cancelled give
    // back their stacks in a moment.
    constexpr int kRetryMs = 100;
    // The task has an empty owner, so it is neither cancelled by cancelOwnedBy nor counted against
    // the departed client. When spawn fails, the release is retried every 100 ms until a task
    // starts. The timer is bound to this endpoint and stops if the endpoint is destroyed.
    if (!tasks::spawn(QString(), [this, client] { objects_.clientGone(client); }))
        QTimer::singleShot(kRetryMs, this, [this, client] { releaseObjectsOf(client); });
}

void BusEndpoint::accept(const std::shared_ptr<wire::IncomingCall>& call)
{
    const QString client = call->message().sender;
    // A refused call is answered directly, without a task, so a refusal costs no stack.
    if (const std::optional<NoRoom> full = noRoomFor(client)) {
        call->answer(reply::automationError(call->message(), noRoomToWait(*full)));
        return;
    }
    // Every call is a task of its client: it is answered when it is done,
    // also when it had to wait, and never when its client left meanwhile.
    const bool started = tasks::spawn(client, [this, call] {
        // answerOf may suspend the task, for example while a client is called, so cancellation can
        // happen during it.
        const wire::BusMessage answer = answerOf(call->message());
        // A cancelled call computes its answer but drops it, because its client has left.
        if (!tasks::isCancelled())
            call->answer(answer);
    });
    // Spawn fails when no stack can be had even though the counted bounds allowed the call. The
    // call then gets the NoStack error, and the log records how many calls are waiting.
    if (!started) {
        const wire::BusMessage& msg = call->message();
        qCWarning(lcBus) << "no stack for" << msg.path << msg.member << "of" << client << "with" << tasks::count()
                         << "calls waiting";
        call->answer(reply::automationError(msg, noRoomToWait(NoRoom::NoStack)));
    }
}

std::optional<BusEndpoint::NoRoom> BusEndpoint::noRoomFor(const QString& client)
{
    // The client's own bound is checked first, so a client at 64 waiting calls gets ClientWaits
    // even when the server is also full. With 63 waiting the next call is accepted; with 64 it is
    // refused.
    if (tasks::countOwnedBy(client) >= kMaxWaitingCallsPerClient)
        return NoRoom::ClientWaits;
    if (tasks::count() >= kMaxWaitingCalls)
        return NoRoom::ServerWaits;
    return std::nullopt;
}

AutomationError BusEndpoint::noRoomToWait(NoRoom why)
{
    QString reason;
    switch (why) {
    case NoRoom::ClientWaits:
        reason = QStringLiteral("%1 calls of this client are waiting already").arg(kMaxWaitingCallsPerClient);
        break;
    case NoRoom::ServerWaits:
        reason = QStringLiteral("%1 calls of all clients are waiting already").arg(kMaxWaitingCalls);
        break;
    case NoRoom::NoStack:
        reason = QStringLiteral("the server has no memory left for another call");
        break;
    }
    // Every reason shares one error number and one wording. For ClientWaits the text reads "Out of
    // stack space: 64 calls of this client are waiting already; try again …".
    return AutomationError(vberr::OutOfStackSpace,
                           QStringLiteral("Out of stack space: %1; try again when waiting calls (for event handlers, message "
                                          "boxes or the settings lock) are answered")
                               .arg(reason));
}

wire::BusMessage BusEndpoint::answerOf(const wire::BusMessage& message)
{
    // The handlers are ordered from most to least specific. An AutomationError keeps its number
    // and text for the client. bad_alloc has to come before std::exception, which it derives from.
    try {
        return route(message);
    } catch (const AutomationError& e) {
        return reply::automationError(message, e);
    } catch (const std::bad_alloc&) {
        qCCritical(lcBus) << "out of memory in" << message.path << message.member;
        return reply::internalFailure(message);
    } catch (const std::exception& e) {
        // The text is the server's own business: it goes to the log, the
        // client learns that the call failed inside the server.
        qCCritical(lcBus) << "internal error in" << message.path << message.interface << message.member << e.what();
        return reply::internalFailure(message);
    }
}

wire::BusMessage BusEndpoint::route(const wire::BusMessage& msg)
{
    // Introspect and Ping are matched before the path, so they reach root, session, folder and
    // object paths alike.
    if (msg.interface == busname::Introspectable && msg.member == QLatin1String("Introspect"))
        return introspectReply(msg);
    // Ping gets an empty success reply without any lookup.
    if (msg.interface == busname::Peer && msg.member == QLatin1String("Ping"))
        return wire::BusMessage::reply();
    if (msg.path == busname::RootPath)
        return factoryCall(msg);
    if (msg.path == session::Path)
        return sessionCall(msg);

    // An object path must name a live object, and only a holder of that object may call it;
    // otherwise the reply is unknownObject or accessDenied.
    AutomationObject* obj = objects_.find(msg.path);
    if (!obj)
        return reply::unknownObject(msg);
    // Only a client that holds a reference may use an object.
    if (!obj->isHeldBy(msg.sender))
        return reply::accessDenied(msg);
    return objectCall(*obj, msg);
}

QStringList BusEndpoint::classNames() const
{
    QStringList names;
    // Lists the progIds that can be created, for the classNotRegistered reply.
    for (const auto& c : objects_.classes())
        names << c->className();
    return names;
}

wire::BusMessage BusEndpoint::factoryCall(const wire::BusMessage& msg)
{
    // Properties on the root serve the version properties of the factory interface.
    if (msg.interface == busname::Properties)
        return versionProperties(msg, busname::RootPath, busname::FactoryInterface);
    // An empty interface name is taken as the factory interface.
    if (msg.interface != busname::FactoryInterface && !msg.interface.isEmpty())
        return reply::unknownInterface(msg, msg.interface);
    // GetPeerAddress takes no arguments and answers with the transport's peer address as one
    // string.
    if (msg.member == QLatin1String("GetPeerAddress") && msg.signature().isEmpty())
        return wire::BusMessage::reply({wire::BusValue::string(transport_.peerAddress())});
    if (msg.member == QLatin1String("SetUnattended") && msg.signature() == QLatin1String("b"))
        return declareUnattended(msg);
    // Anything else, including CreateObject with a wrong signature, gets unknownMethod naming the
    // three methods.
    if (msg.member != QLatin1String("CreateObject") || msg.signature() != QLatin1String("s"))
        return reply::unknownMethod(msg, QStringLiteral("qv_Runtime.Factory has CreateObject(s progId), GetPeerAddress() and "
                                                        "SetUnattended(b unattended), not %1(%2)")
                                             .arg(msg.member, msg.signature()));
    // This is checked after the signature, so once stopCreating has run only a well-formed
    // CreateObject gets serverEnding.
    if (!creating_)
        return reply::serverEnding(msg);
    // The signature check above guarantees one string argument here.
    const QString progId = msg.args.value(0).text();
    const ClassDef* def = objects_.findClass(progId);
    if (!def)
        return reply::classNotRegistered(msg, progId, classNames());
    // The new object is registered as held by the caller, and its path is the reply.
    AutomationObject& obj = objects_.create(*def, msg.sender);
    return wire::BusMessage::reply({wire::BusValue::objectPath(obj.path())});
}

wire::BusMessage BusEndpoint::sessionCall(const wire::BusMessage& msg)
{
    const bool ownInterface = msg.interface == session::Interface || msg.interface.isEmpty();
    // SetUnattended is handled here for the session path too, when the interface is the session's
    // own or empty. Every other session call goes to the session object.
    if (ownInterface && msg.member == QLatin1String("SetUnattended") && msg.signature() == QLatin1String("b"))
        return declareUnattended(msg);
    return session_.call(msg);
}

wire::BusMessage BusEndpoint::declareUnattended(const wire::BusMessage& msg)
{
    UnattendedCallers* callers = services_.unattendedCallers;
    const QString client = msg.sender;
    // Without the unattended-callers service, or without a sender name, the call succeeds and
    // changes nothing.
    if (!callers || client.isEmpty())
        return wire::BusMessage::reply();
    const bool unattended = msg.args.value(0).toBool();
    // A watch is added only when a client newly turns on unattended mode, so repeated declarations
    // add no further watches. When the client leaves, the watch removes it from the callers.
    if (unattended && !callers->contains(client))
        transport_.watchClient(client, [callers](const QString& gone) { callers->forget(gone); });
    // Declaring false is recorded too, through the same declare call.
    callers->declare(client, unattended);
    return wire::BusMessage::reply();
}

wire::BusMessage BusEndpoint::objectCall(AutomationObject& obj, const wire::BusMessage& msg)
{
    // The object lives until the whole call is answered: a call may run
    // several handlers (GetAll) and use the object between them, and any of
    // them may wait while its last reference goes.
    ObjectCallGuard guard(&objects_, obj);
    const QString itf = msg.interface;
    if (itf == busname::ObjectInterface)
        return referenceCall(obj, msg);
    if (itf == busname::DispatchInterface)
        return calls::dispatch(obj, msg, services_);
    if (itf == busname::Properties)
        return calls::properties(obj, msg, services_);
    // The class's typed bus interface, or no interface at all, selects a typed method call.
    if (itf == obj.classDef().busName() || itf.isEmpty())
        return calls::typedMethod(obj, msg, services_);
    return reply::unknownInterface(msg, QStringLiteral("%1 does not implement %2").arg(obj.path(), itf));
}

wire::BusMessage BusEndpoint::referenceCall(AutomationObject& obj, const wire::BusMessage& msg)
{
    const QString m = msg.member;
    const QString sig = msg.signature();
    const QString client = msg.sender;
    // AddRef and Release take no arguments and are counted per client by the object table.
    if (m == QLatin1String("AddRef") && sig.isEmpty()) {
        objects_.addRef(obj, client);
        return wire::BusMessage::reply();
    }
    if (m == QLatin1String("Release") && sig.isEmpty()) {
        objects_.release(obj, client);  // the last one: the object goes once this call is answered
        return wire::BusMessage::reply();
    }
    // Advise(o) registers the client's sink path and answers with a uint32 cookie.
    if (m == QLatin1String("Advise") && sig == QLatin1String("o")) {
        // The error thrown for a class without events becomes an error reply in answerOf.
        if (!obj.classDef().events())
            throw AutomationError(vberr::InvalidProcedureCall, obj.classDef().className() + QStringLiteral(" raises no events"));
        const QString sinkPath = msg.args.value(0).text();
        return wire::BusMessage::reply({wire::BusValue::uint32(obj.advise(client, sinkPath))});
    }
    if (m == QLatin1String("Unadvise") && sig == QLatin1String("u")) {
        // The cookie travels as a u, is read as a 64-bit value and narrowed back to 32 bits. A
        // cookie the client does not own throws.
        if (!obj.unadvise(client, static_cast<quint32>(msg.args.value(0).toUInt64())))
            throw AutomationError(vberr::InvalidProcedureCall, QStringLiteral("no such advise cookie of this client"));
        return wire::BusMessage::reply();
    }
    return reply::unknownMethod(msg, QStringLiteral("qv_Runtime.Object has no %1(%2)").arg(m, sig));
}

wire::BusMessage BusEndpoint::introspectReply(const wire::BusMessage& msg) const
{
    const QString path = msg.path;
    auto document = [](const QString& xml) { return wire::BusMessage::reply({wire::BusValue::string(xml)}); };
    // Live objects come first: an object's path answers with its class's document.
    if (const AutomationObject* obj = objects_.find(path))
        return document(obj->classDef().introspectionXml());
    if (path == busname::RootPath)
        return document(iface::nodeXml(rootInterfacesXml(), rootChildren(msg.sender)));
    if (path == session::Path)
        return document(SessionObject::introspectionXml());
    // A class folder is a path with exactly two slashes whose third segment is a class name: for
    // "/r/C", the segments are "", "r" and "C". Its children are the caller's own object numbers.
    if (const ClassDef* def = objects_.findClass(path.section(QLatin1Char('/'), 2, 2)); def && path.count(QLatin1Char('/')) == 2)
        return document(iface::nodeXml(folderInterfacesXml(), ownObjectNumbers(*def, msg.sender)));
    // Nodes above the root list one child, the next step down, so a bus browser can walk to the
    // service.
    if (const QString child = childTowardRoot(path); !child.isEmpty())
        return document(iface::nodeXml(folderInterfacesXml(), {child}));
    return reply::unknownObject(msg);
}

QStringList BusEndpoint::rootChildren(const QString& caller) const
{
    // The session node is listed for every caller. A class folder is listed only when the caller
    // holds an object of that class, so other clients' objects stay out of sight.
    QStringList children{session::NodeName};
    for (const auto& c : objects_.classes())
        if (!ownObjectNumbers(*c, caller).isEmpty())
            children << c->className();
    return children;
}

QStringList BusEndpoint::ownObjectNumbers(const ClassDef& def, const QString& caller) const
{
    QStringList numbers;
    for (const QString& p : objects_.pathsOf(def))
        if (const AutomationObject* obj = objects_.find(p); obj && obj->isHeldBy(caller))
            numbers << p.section(QLatin1Char('/'), -1);
    return numbers;
}

}  // namespace qv
