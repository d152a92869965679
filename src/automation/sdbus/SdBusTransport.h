#pragma once
// The transport on sd-bus: the session bus and the direct connections of
// peers, all on the thread of the event loop. Each peer connection is a
// client of its own, named "peer:<n>" (a name no bus client can have and no
// server holder either), so everything above the seam treats both kinds
// alike: references, sinks, client objects, leaving.

#include "automation/Transport.h"

#include <QHash>
#include <QObject>

#include <systemd/sd-bus.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qv::sdbus {

// What the clients can make the server hold. Direct connections each take a
// descriptor, and the server needs some for its own files: more than
// kMaxPeers at once are closed unanswered, and one that has not
// authenticated within kPeerAuthTimeoutMs (QV_PEER_AUTH_TIMEOUT_MS in the
// environment, for tests) is closed.
inline constexpr int kMaxPeers = 256;
inline constexpr int kPeerAuthTimeoutMs = 5000;
// A peer that leaves kPeerPauseAt answers unread gets no more of its calls
// read until it reads; one that leaves kPeerDropAt messages unread (events
// on top) is closed.
inline constexpr std::uint64_t kPeerPauseAt = 64;
inline constexpr std::uint64_t kPeerDropAt = 4096;
// The largest message read, from the bus or a peer: many times the largest
// argument a member takes (an ID list of 32767 record IDs is about half a
// MB; settings texts and post fields are smaller).
inline constexpr std::size_t kMaxMessageBytes = 4u << 20;

class BusPump;
class PeerListener;

class SdBusTransport : public QObject, public wire::Transport {
public:
    // Connects to the session bus; `peerFolder` is where the socket for
    // direct connections goes (none when empty). `afterReading` runs from the
    // event loop each time a connection has handled what it read: work that
    // the answers it delivered let go on can continue there at once, instead
    // of on a later turn of the loop.
    explicit SdBusTransport(const QString& peerFolder, std::function<void()> afterReading = {}, QObject* parent = nullptr);
    ~SdBusTransport() override;

    bool isConnected() const override;
    QString lastError() const override;
    QString uniqueName() const override;
    QString peerAddress() const override;
    bool serve(const QString& rootPath, CallHandler handler) override;
    void call(const wire::BusMessage& call, int timeoutMs, ReplyHandler done) override;
    void emitSignal(const wire::BusMessage& signal) override;
    void watchClient(const QString& client, ClientGone gone) override;
    bool ownName(const QString& name) override;
    void releaseName(const QString& name) override;
    void roundTrip() override;

private:
    struct Link;
    struct NameQuery {
        SdBusTransport* transport;
        QString name;
    };
    static int onMessage(sd_bus_message* m, void* userdata, sd_bus_error* error);
    static int onNameOwnerChanged(sd_bus_message* m, void* userdata, sd_bus_error* error);
    static int onNameOwner(sd_bus_message* m, void* userdata, sd_bus_error* error);

    std::unique_ptr<Link> link(sd_bus* bus, const QString& peerName);
    void acceptPeer(int fd);
    sd_bus* startPeer(int fd);
    void peerClosed(const QString& name);
    void handle(Link& link, sd_bus_message* m);
    void refuse(Link& link, sd_bus_message* m, const QString& errorName, const QString& text);
    bool isServed(const char* path) const;
    bool isAboveRoot(const char* path) const;
    void watchBusName(const QString& client);
    void clientLeft(const QString& client);
    Link* linkFor(const QString& destination);

    QString error_;
    std::unique_ptr<Link> bus_;
    std::unique_ptr<PeerListener> listener_;
    QHash<QString, std::shared_ptr<Link>> peers_;  // shared: a closing one outlives its entry briefly
    quint64 peerCount_ = 0;
    int authTimeoutMs_ = kPeerAuthTimeoutMs;
    bool refusingPeers_ = false;  // said once per time the limit is reached
    QHash<QString, std::vector<ClientGone>> watched_;
    QHash<QString, sd_bus_slot*> nameMatches_;
    QByteArray rootPrefix_;
    CallHandler handler_;
    std::function<void()> afterReading_;
};

}  // namespace qv::sdbus
