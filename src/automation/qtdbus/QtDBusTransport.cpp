/*
 * Carries automation calls over D-Bus with Qt. Root, registered as a virtual object under a path,
 * turns each incoming method call into a wire::BusMessage and hands it, wrapped in a
 * QtIncomingCall, to the handler that answers it. Outgoing calls go out asynchronously and report
 * their converted reply through a pending-call watcher. A service watcher reports clients that
 * leave the bus and runs the callbacks registered for each one once.
 */
#include "automation/qtdbus/QtDBusTransport.h"

#include "automation/qtdbus/QtWire.h"
#include "core/AutomationError.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QTimer>

#include <limits>

namespace qv::qtdbus {

namespace {

class QtIncomingCall : public wire::IncomingCall {
public:
    QtIncomingCall(QDBusMessage message, QDBusConnection bus, wire::BusMessage converted)
        : message_(std::move(message)), bus_(std::move(bus)), converted_(std::move(converted))
    {
    }

    const wire::BusMessage& message() const override { return converted_; }
    bool wantsReply() const override { return message_.isReplyRequired(); }
    void answer(const wire::BusMessage& answer) override
    {
        // A second answer, or any answer to a call that wants no reply, is dropped, so at most one
        // reply is ever sent.
        if (answered_ || !message_.isReplyRequired())
            return;
        answered_ = true;
        bus_.send(toAnswer(message_, answer));
    }

private:
    QDBusMessage message_;
    QDBusConnection bus_;
    wire::BusMessage converted_;
    bool answered_ = false;
};

}  // namespace

class QtDBusTransport::Root : public QDBusVirtualObject {
public:
    explicit Root(CallHandler handler) : handler_(std::move(handler)) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false leaves signals and other messages that are not method calls to Qt.
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        wire::BusMessage converted;
        try {
            converted = fromMessage(message);
        } catch (const AutomationError& e) {
            // An argument our values cannot hold: refused before any work.
            if (message.isReplyRequired())
                QDBusConnection(connection).send(
                    message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), e.description()));
            // The message counts as handled even though it was refused, with an error reply if one
            // was wanted.
            return true;
        }
        // The call is shared so the handler may keep it and answer later, after this function has
        // returned.
        handler_(std::make_shared<QtIncomingCall>(message, connection, std::move(converted)));
        return true;
    }
    // Introspect is answered by the handler, like every other call.
    QString introspect(const QString&) const override { return {}; }

private:
    CallHandler handler_;
};

QtDBusTransport::QtDBusTransport(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), watcher_(new QDBusServiceWatcher(this))
{
    registerTypes();
    watcher_->setConnection(bus_);
    watcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &QtDBusTransport::clientLeft);
}

QtDBusTransport::~QtDBusTransport() = default;

bool QtDBusTransport::isConnected() const { return bus_.isConnected(); }

QString QtDBusTransport::lastError() const { return bus_.lastError().message(); }

QString QtDBusTransport::uniqueName() const { return bus_.baseService(); }

bool QtDBusTransport::serve(const QString& rootPath, CallHandler handler)
{
    root_ = std::make_unique<Root>(std::move(handler));
    // root_ keeps the virtual object alive while the bus may call into it. SubPath lets it receive
    // calls for every path beneath rootPath as well.
    return bus_.registerVirtualObject(rootPath, root_.get(), QDBusConnection::SubPath);
}

void QtDBusTransport::call(const wire::BusMessage& call, int timeoutMs, ReplyHandler done)
{
    const QDBusPendingCall pending =
        bus_.asyncCall(toMethodCall(call), timeoutMs < 0 ? std::numeric_limits<int>::max() : timeoutMs);
    // The watcher reports a call that finished at once from the event loop too.
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* w) {
        // The watcher is still emitting its own signal, so it is deleted later rather than at
        // once.
        w->deleteLater();
        wire::BusMessage reply;
        try {
            reply = fromMessage(w->reply());
        } catch (const AutomationError& e) {
            // A reply that cannot be converted reaches done as an InvalidArgs error message
            // instead of as an exception.
            reply = wire::BusMessage::error(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), e.description());
        }
        done(reply);
    });
}

void QtDBusTransport::watchClient(const QString& client, ClientGone gone)
{
    // Several callbacks can wait on one client, but only the first one registers the client with
    // the service watcher.
    const bool first = !watched_.contains(client);
    watched_[client].push_back(std::move(gone));
    if (!first)
        return;
    watcher_->addWatchedService(client);
    // A client that left before the watch was set would never be reported.
    if (!bus_.interface()->isServiceRegistered(client).value())
        QTimer::singleShot(0, this, [this, client] { clientLeft(client); });
}

void QtDBusTransport::clientLeft(const QString& client)
{
    // take removes the entry, so each callback runs only once and a later watch on the same client
    // starts afresh.
    const auto callbacks = watched_.take(client);
    watcher_->removeWatchedService(client);
    for (const ClientGone& gone : callbacks)
        gone(client);
}

bool QtDBusTransport::ownName(const QString& name)
{
    const auto owner = bus_.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                         QDBusConnectionInterface::DontAllowReplacement);
    // This fails when the name is already owned, because the request neither queues nor replaces
    // the current owner.
    return owner.value() == QDBusConnectionInterface::ServiceRegistered;
}

void QtDBusTransport::releaseName(const QString& name) { bus_.unregisterService(name); }

// Blocks on one synchronous call to the bus daemon and ignores the answer.
void QtDBusTransport::roundTrip() { bus_.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")); }

}  // namespace qv::qtdbus
