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

#include <functional>
#include <memory>
#include <vector>

namespace qv::sdbus {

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
    void peerClosed(const QString& name);
    void handle(Link& link, sd_bus_message* m);
    bool isServed(const char* path) const;
    void watchBusName(const QString& client);
    void clientLeft(const QString& client);
    Link* linkFor(const QString& destination);

    QString error_;
    std::unique_ptr<Link> bus_;
    std::unique_ptr<PeerListener> listener_;
    QHash<QString, std::shared_ptr<Link>> peers_;  // shared: a closing one outlives its entry briefly
    quint64 peerCount_ = 0;
    QHash<QString, std::vector<ClientGone>> watched_;
    QHash<QString, sd_bus_slot*> nameMatches_;
    QByteArray rootPrefix_;
    CallHandler handler_;
    std::function<void()> afterReading_;
};

}  // namespace qv::sdbus
