#pragma once
// The transport on QtDBus: the only part of the server that knows the D-Bus
// library. Incoming calls come from a virtual object over the whole tree
// below the root path; outgoing calls are asynchronous with a callback; a
// service watcher reports clients that leave.

#include "automation/Transport.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <vector>

class QDBusServiceWatcher;

namespace qv::qtdbus {

class QtDBusTransport : public QObject, public wire::Transport {
public:
    explicit QtDBusTransport(QDBusConnection bus, QObject* parent = nullptr);
    ~QtDBusTransport() override;

    bool isConnected() const override;
    QString lastError() const override;
    QString uniqueName() const override;
    bool serve(const QString& rootPath, CallHandler handler) override;
    void call(const wire::BusMessage& call, int timeoutMs, ReplyHandler done) override;
    void watchClient(const QString& client, ClientGone gone) override;
    bool ownName(const QString& name) override;
    void releaseName(const QString& name) override;
    void roundTrip() override;

private:
    class Root;
    void clientLeft(const QString& client);

    QDBusConnection bus_;
    std::unique_ptr<Root> root_;
    QDBusServiceWatcher* watcher_;
    QHash<QString, std::vector<ClientGone>> watched_;
};

}  // namespace qv::qtdbus
