#include "qv/Connection.h"

#include "ClientLink.h"
#include "automation/BusNames.h"
#include "qv/ClientError.h"

#include <QThread>

#include <algorithm>
#include <utility>

namespace qv::client {

struct ConnectionData {
    QString busAddress;
    Connection::Route preferred;
    std::shared_ptr<ExportedObjects> exported = std::make_shared<ExportedObjects>();
    std::shared_ptr<ClientLink> bus;
    std::shared_ptr<ClientLink> peer;
    // Asked the server for its direct address since the last failure: a
    // server that offers none is not asked before every call.
    bool askedForPeer = false;
    bool unattended = false;
    std::vector<AnsweredBox> answeredBoxes;
};

namespace {

// Errors of a CreateObject that reached a server at an unlucky moment: it
// was ending (it had given up the bus name), it was starting, or it died
// before it answered. None of them created an object, so asking again is
// safe; the bus then starts a new server if none runs.
bool worthAskingAgain(const QString& errorName)
{
    return errorName == buserror::ServerEnding || errorName == buserror::UnknownObject || errorName == buserror::NoReply
        || errorName == buserror::Disconnected || errorName.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

wire::BusMessage factoryCall(const QString& member, QList<wire::BusValue> args = {})
{
    return wire::BusMessage::methodCall(busname::Service, busname::RootPath, busname::FactoryInterface, member, std::move(args));
}

wire::BusMessage checked(wire::BusMessage reply)
{
    if (reply.isError())
        throw ClientError::of(reply);
    return reply;
}

// Tells the server on this connection whether anybody watches its calls;
// the boxes it answers unseen for this client are reported to it.
void declareUnattended(ClientLink& l, bool unattended, const std::shared_ptr<ConnectionData>& d)
{
    l.setSignalHandler([weak = std::weak_ptr<ConnectionData>(d)](const wire::BusMessage& s) {
        const std::shared_ptr<ConnectionData> data = weak.lock();
        if (!data || s.member != QLatin1String("BoxAnswered") || s.signature() != QLatin1String("ssii"))
            return;
        data->answeredBoxes.push_back(
            {s.args[0].text(), s.args[1].text(), int(s.args[2].toInt64()), int(s.args[3].toInt64())});
    });
    l.call(factoryCall(QStringLiteral("SetUnattended"), {wire::BusValue::boolean(unattended)}));
}

bool busOnlyByEnvironment() { return qEnvironmentVariable("QV_RUNTIME_ROUTE").compare(QLatin1String("bus"), Qt::CaseInsensitive) == 0; }

}  // namespace

Connection::Connection(const QString& busAddress, Route preferred) : d_(std::make_shared<ConnectionData>())
{
    d_->busAddress = busAddress;
    d_->preferred = busOnlyByEnvironment() ? Route::Bus : preferred;
}

std::shared_ptr<ClientLink> Connection::link()
{
    ConnectionData& d = *d_;
    if (d.peer && d.peer->isOpen())
        return d.peer;
    if (d.peer) {
        // The server it went to has ended: the next one is asked anew.
        d.peer.reset();
        d.askedForPeer = false;
    }
    if (!d.bus || !d.bus->isOpen()) {
        QString why;
        d.bus = ClientLink::open(ClientLink::Kind::Bus, d.busAddress, d.exported, &why);
        if (!d.bus)
            throw ClientError(buserror::Disconnected, QStringLiteral("no session bus: ") + why);
        if (d.unattended)
            declareUnattended(*d.bus, true, d_);
    }
    if (d.preferred != Route::Direct || d.askedForPeer)
        return d.bus;
    // Asking also starts the server. A server that offers no direct way (or
    // cannot be reached on it) is served through the bus.
    d.askedForPeer = true;
    const wire::BusMessage offered = d.bus->call(factoryCall(QStringLiteral("GetPeerAddress")));
    const QString address = offered.isError() ? QString() : offered.args.value(0).text();
    if (address.isEmpty())
        return d.bus;
    QString why;
    d.peer = ClientLink::open(ClientLink::Kind::Peer, address, d.exported, &why);
    if (!d.peer)
        return d.bus;
    if (d.unattended)
        declareUnattended(*d.peer, true, d_);
    return d.peer;
}

Connection::Route Connection::route() const
{
    return d_->peer && d_->peer->isOpen() ? Route::Direct : Route::Bus;
}

ObjectHandle Connection::create(const QString& className)
{
    QString name = className;
    if (name.startsWith(busname::ProgIdPrefix, Qt::CaseInsensitive))
        name = name.mid(busname::ProgIdPrefix.size());
    const wire::BusMessage call = factoryCall(QStringLiteral("CreateObject"), {wire::BusValue::string(busname::ProgIdPrefix + name)});
    constexpr int kAttempts = 20;
    for (int attempt = 1;; ++attempt) {
        const std::shared_ptr<ClientLink> l = link();
        const wire::BusMessage reply = l->call(call);
        if (!reply.isError()) {
            const bool direct = l->kind() == ClientLink::Kind::Peer;
            // Later calls go to the process that made the object: by its
            // unique name on the bus, on this very connection directly.
            return ObjectHandle(l, direct ? QString(busname::Service) : reply.sender, reply.args.value(0).text(),
                                iface::findClassInterface(name));
        }
        if (attempt == kAttempts || !worthAskingAgain(reply.errorName))
            throw ClientError::of(reply);
        // A server that is ending keeps its direct connections a moment
        // longer: ask the bus again for the server that serves on.
        if (l == d_->peer) {
            d_->peer.reset();
            d_->askedForPeer = false;
        }
        // A new server takes a moment to start; give it that, growing.
        QThread::msleep(static_cast<unsigned long>(std::min(10 * attempt, 100)));
    }
}

void Connection::setUnattended(bool unattended)
{
    d_->unattended = unattended;
    // The connections open now are told at once, later ones when they open.
    for (const std::shared_ptr<ClientLink>& l : {d_->bus, d_->peer})
        if (l && l->isOpen())
            declareUnattended(*l, unattended, d_);
}

std::vector<AnsweredBox> Connection::takeAnsweredBoxes() { return std::exchange(d_->answeredBoxes, {}); }

wire::BusMessage Connection::callAndWait(const wire::BusMessage& call) { return checked(link()->call(call)); }

PendingCall Connection::start(const wire::BusMessage& call)
{
    PendingCall pending;
    link()->callLater(call, [state = pending.state_](const wire::BusMessage& reply) { *state = reply; });
    return pending;
}

void Connection::send(const wire::BusMessage& call) { link()->send(call); }

void Connection::exportObject(const QString& path, ObjectServer server)
{
    exportObject(path, [server = std::move(server)](const wire::BusMessage& call, Replier reply) { reply(server(call)); });
}

void Connection::exportObject(const QString& path, DeferredServer server)
{
    if (d_->exported->contains(path))
        throw ClientError(QString(buserror::Failed), QStringLiteral("cannot export the object at ") + path);
    d_->exported->insert(path, std::move(server));
}

void Connection::unexport(const QString& path) { d_->exported->remove(path); }

QString Connection::ownName() { return link()->uniqueName(); }

}  // namespace qv::client
