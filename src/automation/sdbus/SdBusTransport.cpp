/*
 * Serves and places calls over sd-bus, with one Link per connection: the session bus, or a peer
 * accepted by the listener. Each Link pairs a BusPump with a message filter. onMessage picks out
 * method calls for the served tree. handle() decodes them, names caller objects for peers, and
 * passes each one to the handler as an SdIncomingCall, whose answer goes back through the same
 * pump. Outgoing calls and signals pick their link by destination: "peer:" names go to that peer,
 * everything else to the bus. Clients that leave are reported through NameOwnerChanged matches on
 * the bus, or through the pump's closed callback for peers.
 */
#include "automation/sdbus/SdBusTransport.h"

#include "automation/BusNames.h"
#include "automation/sdbus/BusPump.h"
#include "automation/sdbus/CallerObjects.h"
#include "automation/sdbus/PeerListener.h"
#include "automation/sdbus/SdCalls.h"
#include "automation/sdbus/SdWire.h"
#include "automation/sdbus/TransportLog.h"
#include "core/AutomationError.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <malloc.h>
#include <unistd.h>
#include <utility>

namespace qv::sdbus {

namespace {

// Peer names are this prefix plus a running count, such as "peer:1". The colon keeps them apart
// from well-known bus names, which may not contain one.
constexpr QLatin1String kPeerPrefix{"peer:"};

bool isPeerName(const QString& name) { return name.startsWith(kPeerPrefix); }

// The variable overrides the default only when it parses as a positive integer; 0, a negative
// value or text all give kPeerAuthTimeoutMs.
int peerAuthTimeoutMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QV_PEER_AUTH_TIMEOUT_MS", &ok);
    return ok && ms > 0 ? ms : kPeerAuthTimeoutMs;
}

QString tooLarge()
{
    return QStringLiteral("a message of more than %1 bytes is not read").arg(kMaxMessageBytes);
}

// Wraps one received call. It holds its own reference on the sd-bus message, plus the decoded
// copy, for as long as the handler keeps the shared object.
class SdIncomingCall : public wire::IncomingCall {
public:
    SdIncomingCall(sd_bus_message* call, BusPump* pump, wire::BusMessage converted)
        : call_(sd_bus_message_ref(call)), pump_(pump), converted_(std::move(converted))
    {
    }
    ~SdIncomingCall() override { sd_bus_message_unref(call_); }
    SdIncomingCall(const SdIncomingCall&) = delete;
    SdIncomingCall& operator=(const SdIncomingCall&) = delete;

    const wire::BusMessage& message() const override { return converted_; }
    bool wantsReply() const override { return sd_bus_message_get_expect_reply(call_) > 0; }
    void answer(const wire::BusMessage& answer) override
    {
        // At most one answer is sent, and none to a call flagged as expecting no reply. answered_
        // is set even when the connection has gone, so later answers stay no-ops.
        if (answered_ || !wantsReply())
            return;
        answered_ = true;
        // The QPointer turns null once the pump is deleted, so an answer given after its peer
        // closed is dropped.
        if (!pump_)
            return;  // the connection has ended
        // newAnswer may give null; sd_bus_message_unref accepts null, so the unref below is
        // unconditional.
        sd_bus_message* reply = newAnswer(call_, answer);
        if (reply)
            pump_->send(reply);
        sd_bus_message_unref(reply);
    }

private:
    sd_bus_message* call_;
    QPointer<BusPump> pump_;
    wire::BusMessage converted_;
    bool answered_ = false;
};

}  // namespace

// One connection the server serves: the session bus or one peer.
struct SdBusTransport::Link {
    SdBusTransport* transport = nullptr;
    QString peerName;  // empty for the bus
    BusPump* pump = nullptr;
    sd_bus_slot* filter = nullptr;

    // The filter slot is released before the pump, whose destructor closes and drops the
    // connection the slot belongs to.
    ~Link()
    {
        sd_bus_slot_unref(filter);
        delete pump;
    }
};

SdBusTransport::SdBusTransport(const QString& peerFolder, std::function<void()> afterReading, QObject* parent)
    : QObject(parent), authTimeoutMs_(peerAuthTimeoutMs()), afterReading_(std::move(afterReading))
{
    sd_bus* bus = nullptr;
    const int r = sd_bus_open_user(&bus);
    // Without the bus there is no Link and no listener; error_ says why. Methods that need the bus
    // return early, or report failure, on the null bus_.
    if (r < 0) {
        error_ = QStringLiteral("cannot connect to the session bus: %1").arg(errnoText(r));
        return;
    }
    bus_ = link(bus, QString());
    listener_ = std::make_unique<PeerListener>(peerFolder, [this](int fd) { acceptPeer(fd); });
}

SdBusTransport::~SdBusTransport()
{
    for (sd_bus_slot* slot : std::as_const(nameMatches_))
        sd_bus_slot_unref(slot);
    peers_.clear();
}

std::unique_ptr<SdBusTransport::Link> SdBusTransport::link(sd_bus* bus, const QString& peerName)
{
    auto l = std::make_unique<Link>();
    l->transport = this;
    l->peerName = peerName;
    // When the bus connection ends, the end is only logged; when a peer ends, peerClosed runs with
    // the name captured here.
    l->pump = new BusPump(bus, peerName.isEmpty() ? std::function<void()>([] {
        qCCritical(lcTransport) << "the session bus connection has ended";
    })
                                                    : std::function<void()>([this, peerName] { peerClosed(peerName); }));
    // The Link's address is the filter's userdata, so a Link must stay at one place on the heap
    // for as long as its filter exists.
    sd_bus_add_filter(bus, &l->filter, &SdBusTransport::onMessage, l.get());
    // afterReading_ runs after each processing step that did something, outside sd-bus's own
    // dispatch.
    if (afterReading_)
        l->pump->setAfterProcess(afterReading_);
    // The daemon reads what we send it; a peer might not.
    if (!peerName.isEmpty())
        l->pump->boundUnwritten(kPeerPauseAt, kPeerDropAt);
    return l;
}

bool SdBusTransport::isConnected() const { return bus_ && bus_->pump->isOpen(); }

QString SdBusTransport::lastError() const { return error_; }

QString SdBusTransport::uniqueName() const
{
    const char* name = nullptr;
    if (!bus_ || sd_bus_get_unique_name(bus_->pump->bus(), &name) < 0)
        return {};
    return QString::fromUtf8(name);
}

QString SdBusTransport::peerAddress() const { return listener_ ? listener_->address() : QString(); }

bool SdBusTransport::serve(const QString& rootPath, CallHandler handler)
{
    // serve() only stores the UTF-8 prefix and the handler; calls reach the handler through the
    // filters that link() installed.
    rootPrefix_ = rootPath.toUtf8();
    handler_ = std::move(handler);
    return true;
}

bool SdBusTransport::isServed(const char* path) const
{
    if (!path || rootPrefix_.isEmpty())
        return false;
    const size_t n = size_t(rootPrefix_.size());
    // With root "/qv": "/qv" and "/qv/a" match, but "/qvx" does not, because the character after
    // the prefix must end the string or be '/'.
    return std::strncmp(path, rootPrefix_.constData(), n) == 0 && (path[n] == '\0' || path[n] == '/');
}

bool SdBusTransport::isAboveRoot(const char* path) const
{
    if (!path || rootPrefix_.isEmpty())
        return false;
    const size_t n = std::strlen(path);
    if (n == 1 && path[0] == '/')
        return true;
    // With root "/qv/app": "/" and "/qv" are above it. "/q" is not, because rootPrefix_[2] is 'v',
    // not '/'. "/qv/app" itself is not either, since n must be shorter.
    return n < size_t(rootPrefix_.size()) && std::strncmp(path, rootPrefix_.constData(), n) == 0 && rootPrefix_[qsizetype(n)] == '/';
}

int SdBusTransport::onMessage(sd_bus_message* m, void* userdata, sd_bus_error*)
{
    auto* l = static_cast<Link*>(userdata);
    const char* path = sd_bus_message_get_path(m);
    const bool ours = l->transport->isServed(path) ||
                      (l->transport->isAboveRoot(path) && sd_bus_message_is_method_call(m, "org.freedesktop.DBus.Introspectable", "Introspect"));
    // Returning 0 leaves the message to sd-bus's own dispatch: signals, replies and paths outside
    // the tree all go that way.
    if (!sd_bus_message_is_method_call(m, nullptr, nullptr) || !ours || sd_bus_message_is_method_call(m, "org.freedesktop.DBus.Peer", nullptr))
        return 0;  // sd-bus answers the rest (Peer on every path, unknown objects)
    l->transport->handle(*l, m);
    // Returning 1 ends sd-bus's dispatch for the call: from here the handler owns the answer.
    return 1;
}

void SdBusTransport::handle(Link& l, sd_bus_message* m)
{
    // Decoded, a message takes several times its size; sd-bus has read it
    // whole already, but no more is made of it.
    if (argumentBytes(m, kMaxMessageBytes) > kMaxMessageBytes) {
        refuse(l, m, buserror::LimitsExceeded, tooLarge());
        // Its memory is free once sd-bus lets go of it, after this handler.
        QTimer::singleShot(0, this, [] { malloc_trim(0); });
        return;
    }
    wire::BusMessage converted;
    try {
        // readMessage throws for values the wire types cannot hold; the call is refused below.
        converted = readMessage(m, l.peerName);
    } catch (const AutomationError& e) {
        // An argument our values cannot hold: refused before any work.
        refuse(l, m, buserror::InvalidArgs, e.description());
        return;
    }
    // Only peers name their own objects with an empty name; callers on the bus have real names.
    if (!l.peerName.isEmpty())
        nameCallerObjects(converted.args, l.peerName);
    // Shared ownership lets the handler keep the call and answer later, on another turn of the
    // loop.
    handler_(std::make_shared<SdIncomingCall>(m, l.pump, std::move(converted)));
}

void SdBusTransport::refuse(Link& l, sd_bus_message* m, const QString& errorName, const QString& text)
{
    // A throwaway incoming call with an empty message reuses the answer path, including its check
    // for calls that expect no reply.
    SdIncomingCall refused(m, l.pump, {});
    refused.answer(wire::BusMessage::error(errorName, text));
}

void SdBusTransport::acceptPeer(int fd)
{
    // At kMaxPeers, a new connection is closed at once. The warning is given once, until
    // peerClosed clears refusingPeers_.
    if (peers_.size() >= kMaxPeers) {
        if (!std::exchange(refusingPeers_, true))
            qCWarning(lcTransport) << "serving" << kMaxPeers << "direct connections: more are refused until one ends";
        close(fd);
        return;
    }
    sd_bus* bus = startPeer(fd);
    if (!bus)
        return;
    // peerCount_ only rises, so this transport never gives out the same name twice, even after the
    // peer it named has gone.
    const QString name = kPeerPrefix + QString::number(++peerCount_);
    std::unique_ptr<Link> l = link(bus, name);
    BusPump* pump = l->pump;
    peers_.insert(name, std::move(l));
    // The descriptor of a connection that never says who it is would be
    // missed by the ones that do.
    QTimer::singleShot(authTimeoutMs_, pump, [pump] {
        // The pump is the timer's context object, so the check never runs on a deleted pump; a
        // peer that became ready in time is left alone.
        if (!pump->isReady())
            pump->close();
    });
}

sd_bus* SdBusTransport::startPeer(int fd)
{
    sd_bus* bus = nullptr;
    sd_id128_t id{};
    if (sd_bus_new(&bus) < 0) {
        // sd-bus never took the descriptor here, so it is closed here.
        close(fd);
        return nullptr;
    }
    sd_id128_randomize(&id);
    // The socket is both input and output, so the same descriptor is given twice; the random id is
    // the server id sd-bus offers during authentication.
    int r = sd_bus_set_fd(bus, fd, fd);
    if (r >= 0)
        r = sd_bus_set_server(bus, 1, id);
    if (r >= 0)
        r = sd_bus_start(bus);
    if (r < 0) {
        qCWarning(lcTransport) << "a direct connection could not start:" << errnoText(r);
        sd_bus_unref(bus);  // closes fd
        return nullptr;
    }
    return bus;
}

void SdBusTransport::peerClosed(const QString& name)
{
    // The link goes on the next turn: this runs inside its own pump.
    std::shared_ptr<Link> closing = peers_.take(name);
    // The empty lambda holds the last reference; when it is destroyed after running, the Link and
    // its pump are deleted.
    QTimer::singleShot(0, this, [closing] {});
    refusingPeers_ = false;
    // Its descriptor is free: a listener that ran out of them may go on.
    if (listener_)
        listener_->resume();
    // Anyone watching this peer's name is told it left.
    clientLeft(name);
}

SdBusTransport::Link* SdBusTransport::linkFor(const QString& destination)
{
    // A peer name that is no longer in peers_ gives null. Any other destination, even an empty
    // one, goes to the bus link, which may itself be null.
    if (isPeerName(destination)) {
        const auto it = peers_.constFind(destination);
        return it == peers_.constEnd() ? nullptr : it->get();
    }
    return bus_.get();
}

void SdBusTransport::call(const wire::BusMessage& call, int timeoutMs, ReplyHandler done)
{
    Link* l = linkFor(call.destination);
    // Failures reach done on a later turn, never from inside call(). done is moved into the timer,
    // so each use of fail is followed by a return.
    auto fail = [this, &done](const QString& name, const QString& text) {
        QTimer::singleShot(0, this, [done = std::move(done), reply = wire::BusMessage::error(name, text)] { done(reply); });
    };
    if (!l) {
        fail(buserror::Disconnected, QStringLiteral("%1 has left").arg(call.destination));
        return;
    }
    sd_bus_message* m = nullptr;
    try {
        const QByteArray destination = call.destination.toUtf8();
        // Peers get no destination header: a direct connection has no bus to route by name.
        m = newMethodCall(l->pump->bus(), l->peerName.isEmpty() ? destination.constData() : nullptr, call);
    } catch (const AutomationError& e) {
        fail(buserror::InvalidArgs, e.description());
        return;
    }
    // -1 means no limit (UINT64_MAX). 0 becomes 1 µs, so that sd-bus does not read it as "use the
    // default". 250 ms becomes 250000 µs.
    const std::uint64_t usec = timeoutMs < 0 ? UINT64_MAX : std::max<std::uint64_t>(1, std::uint64_t(timeoutMs) * 1000u);
    // `done` stays ours when sd-bus refuses the call.
    auto shared = std::make_shared<ReplyHandler>(std::move(done));
    const int r = callAsync(l->pump->bus(), m, usec, l->peerName, [shared](const wire::BusMessage& reply) { (*shared)(reply); },
                            kMaxMessageBytes);
    sd_bus_message_unref(m);
    if (r < 0) {
        // On refusal, the handler is taken back out of the shared holder so that fail can post it.
        done = std::move(*shared);
        fail(buserror::Disconnected, errnoText(r));
        return;
    }
    // wrote() watches until the call is written, and arms the pump's deadline for the reply's
    // timeout.
    l->pump->wrote();
}

void SdBusTransport::emitSignal(const wire::BusMessage& signal)
{
    // An empty destination sends on the bus with no destination header. A peer name sends only to
    // that peer. An unknown peer or a closed link drops the signal without a word.
    Link* l = signal.destination.isEmpty() ? bus_.get() : linkFor(signal.destination);
    if (!l || !l->pump->isOpen())
        return;
    sd_bus_message* m = nullptr;
    int r = sd_bus_message_new_signal(l->pump->bus(), &m, signal.path.toUtf8().constData(), signal.interface.toUtf8().constData(),
                                      signal.member.toUtf8().constData());
    // Only a bus signal gets a destination header; a peer link already has exactly one recipient.
    if (r >= 0 && !signal.destination.isEmpty() && l->peerName.isEmpty())
        r = sd_bus_message_set_destination(m, signal.destination.toUtf8().constData());
    if (r < 0) {
        qCWarning(lcTransport) << "cannot make the signal" << signal.interface << signal.member << errnoText(r);
        sd_bus_message_unref(m);
        return;
    }
    // appendArguments may throw; either way, the message is unreferenced once below.
    try {
        appendArguments(m, signal.args);
        r = l->pump->send(m);
        if (r < 0)
            qCWarning(lcTransport) << "cannot send the signal" << signal.interface << signal.member << errnoText(r);
    } catch (const AutomationError& e) {
        qCWarning(lcTransport) << "the signal" << signal.interface << signal.member << "has a value D-Bus refuses:" << e.description();
    }
    sd_bus_message_unref(m);
}

void SdBusTransport::watchClient(const QString& client, ClientGone gone)
{
    // Callbacks for one client pile up, but the match or the peer check is set up only for the
    // first. Later calls just join the list until clientLeft takes it.
    const bool first = !watched_.contains(client);
    watched_[client].push_back(std::move(gone));
    if (!first)
        return;
    if (isPeerName(client)) {
        // A peer already gone is reported on the next turn, so the callback never runs inside
        // watchClient.
        if (!peers_.contains(client))
            QTimer::singleShot(0, this, [this, client] { clientLeft(client); });
        return;
    }
    watchBusName(client);
}

void SdBusTransport::watchBusName(const QString& client)
{
    if (!bus_)
        return;
    sd_bus* bus = bus_->pump->bus();
    // Only NameOwnerChanged from the daemon whose first argument equals this client's name is
    // matched.
    const QByteArray rule = QStringLiteral("type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                           "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='%1'")
                                .arg(client)
                                .toUtf8();
    sd_bus_slot* slot = nullptr;
    sd_bus_add_match_async(bus, &slot, rule.constData(), &SdBusTransport::onNameOwnerChanged, nullptr, this);
    // One slot per client; clientLeft drops it.
    nameMatches_.insert(client, slot);
    // The daemon handles our messages in order: when the client has an owner
    // after the match is in place, its leaving will be signalled.
    sd_bus_slot* query = nullptr;
    // The NameQuery passes to sd-bus only when the call was queued; otherwise unique_ptr frees it
    // here.
    auto asked = std::make_unique<NameQuery>(NameQuery{this, client});
    if (sd_bus_call_method_async(bus, &query, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "GetNameOwner", &SdBusTransport::onNameOwner, asked.get(), "s",
                                 client.toUtf8().constData()) >= 0) {
        asked.release();
        // As a floating slot, the query belongs to the bus; its destroy callback frees the
        // NameQuery when the slot goes.
        sd_bus_slot_set_destroy_callback(query, [](void* q) { delete static_cast<NameQuery*>(q); });
        sd_bus_slot_set_floating(query, 1);
        sd_bus_slot_unref(query);
    }
    bus_->pump->wrote();
}

int SdBusTransport::onNameOwnerChanged(sd_bus_message* m, void* userdata, sd_bus_error*)
{
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    // An empty new owner means the name now has no owner. A name that only changes owner is not a
    // departure.
    if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) >= 0 && newOwner[0] == '\0')
        static_cast<SdBusTransport*>(userdata)->clientLeft(QString::fromUtf8(name));
    return 0;
}

int SdBusTransport::onNameOwner(sd_bus_message* m, void* userdata, sd_bus_error*)
{
    auto* query = static_cast<NameQuery*>(userdata);
    // An error reply means the name had no owner when the daemon got the query, so the client had
    // already left. A normal reply needs nothing: the match reports a later departure.
    if (sd_bus_message_is_method_error(m, nullptr))
        query->transport->clientLeft(query->name);
    return 0;
}

void SdBusTransport::clientLeft(const QString& client)
{
    if (sd_bus_slot* slot = nameMatches_.take(client))
        sd_bus_slot_unref(slot);
    // Taking the entries means a second report for the same client finds nothing, so each callback
    // runs once.
    const auto callbacks = watched_.take(client);
    for (const ClientGone& gone : callbacks)
        gone(client);
}

bool SdBusTransport::ownName(const QString& name)
{
    if (!bus_)
        return false;
    // This call blocks until the daemon answers; -EALREADY, meaning the name is already ours,
    // counts as owning it.
    const int r = sd_bus_request_name(bus_->pump->bus(), name.toUtf8().constData(), 0);
    // Messages read while waiting are handled on the next turn.
    bus_->pump->readAhead();
    return r > 0 || r == -EALREADY;
}

void SdBusTransport::releaseName(const QString& name)
{
    if (!bus_)
        return;
    sd_bus_release_name(bus_->pump->bus(), name.toUtf8().constData());
    bus_->pump->readAhead();
}

void SdBusTransport::roundTrip()
{
    if (!bus_)
        return;
    // GetId blocks until the daemon answers. Because the daemon handles this connection's messages
    // in order, all that was sent before has reached it.
    sd_bus_call_method(bus_->pump->bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "GetId", nullptr, nullptr, "");
    bus_->pump->readAhead();
}

}  // namespace qv::sdbus
