#include "BusLoopback.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QMutex>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace qv::fuzz {

namespace {

// Sent after each message: once it arrives, QtDBus has dealt with the one
// before (delivered or dropped it).
constexpr const char* kFlushMember = "Flush";
constexpr int kConnectAttempts = 500;
constexpr int kDeliveryTimeoutMs = 10000;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bus loopback: %s\n", what);
    std::abort();
}

}  // namespace

// Collects what QtDBus delivers, in whichever thread it delivers it, and
// wakes the main thread, which waits for it in its event loop (QtDBus needs
// that loop for new connections and may deliver through it).
class BusReceiver : public QDBusVirtualObject {
public:
    BusReceiver() { ticker_.start(kTickMs); }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        {
            QMutexLocker lock(&mutex_);
            if (message.member() == QLatin1String(kFlushMember))
                flushed_ = true;
            else
                received_ = message;
        }
        QAbstractEventDispatcher::instance(thread())->wakeUp();
        return true;
    }

    // The message delivered before the next flush; false when the flush did
    // not come in time.
    bool awaitFlush(std::optional<QDBusMessage>& message, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!takeFlush(message)) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

private:
    static constexpr int kTickMs = 5;  // how often a wait looks at its deadline

    bool takeFlush(std::optional<QDBusMessage>& message)
    {
        QMutexLocker lock(&mutex_);
        if (!flushed_)
            return false;
        message = std::move(received_);
        received_.reset();
        flushed_ = false;
        return true;
    }

    QTimer ticker_;
    QMutex mutex_;
    bool flushed_ = false;
    std::optional<QDBusMessage> received_;
};

BusLoopback::BusLoopback() : receiver_(std::make_unique<BusReceiver>())
{
    dbus_threads_init_default();
    if (!server_.isConnected())
        fail("the server does not listen");
    // Registered before the connection delivers anything.
    QObject::connect(&server_, &QDBusServer::newConnection, &server_,
                     [this](const QDBusConnection& connection) {
                         QDBusConnection(connection).registerVirtualObject(QLatin1String(kPath), receiver_.get());
                     },
                     Qt::DirectConnection);
    DBusError error;
    dbus_error_init(&error);
    client_ = dbus_connection_open_private(server_.address().toUtf8().constData(), &error);
    if (!client_)
        fail(error.message);
    dbus_connection_set_exit_on_disconnect(client_, false);
    // The first messages may come before the server registered the
    // receiver on the new connection; they are lost until it has.
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        std::optional<QDBusMessage> ignored;
        send(nullptr);
        if (receiver_->awaitFlush(ignored, 10))
            return;
    }
    fail("the receiver never got a message");
}

BusLoopback::~BusLoopback()
{
    dbus_connection_close(client_);
    dbus_connection_unref(client_);
}

void BusLoopback::send(DBusMessage* message)
{
    if (message && !dbus_connection_send(client_, message, nullptr))
        fail("out of memory");
    DBusMessage* flush = dbus_message_new_method_call(nullptr, kPath, "qv.Fuzz", kFlushMember);
    dbus_message_set_no_reply(flush, true);
    if (!dbus_connection_send(client_, flush, nullptr))
        fail("out of memory");
    dbus_message_unref(flush);
    dbus_connection_flush(client_);
    if (!dbus_connection_get_is_connected(client_))
        fail("the connection closed");
}

std::optional<QDBusMessage> BusLoopback::deliver(DBusMessage* call)
{
    send(call);
    std::optional<QDBusMessage> received;
    if (!receiver_->awaitFlush(received, kDeliveryTimeoutMs))
        fail("a message was neither delivered nor dropped");
    return received;
}

}  // namespace qv::fuzz
