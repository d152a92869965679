#pragma once
// The server's face on the bus: every message to /qv_Runtime and below comes
// here. It checks the caller, routes to the factory, the object interfaces,
// Dispatch, the typed interface or Properties, and sends the reply or the
// error. Errors reach clients under standard names from this one place.

#include <QDBusConnection>
#include <QDBusVirtualObject>

class QDBusServiceWatcher;

namespace qv {

class AutomationError;
class AutomationObject;
class ObjectTable;
struct Services;

class BusEndpoint : public QDBusVirtualObject {
    Q_OBJECT
public:
    // Calls of one client that may wait at the same time; more are refused
    // (automation error 28) until some are answered.
    static constexpr int kMaxWaitingCallsPerClient = 64;

    BusEndpoint(QDBusConnection connection, ObjectTable& objects, Services& services, QObject* parent = nullptr);

    // Registers the object tree; false when the path is taken.
    bool registerOnBus();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    static AutomationError tooManyWaitingCalls();
    QDBusMessage answerOf(const QDBusMessage& message);
    QDBusMessage route(const QDBusMessage& msg);
    QDBusMessage factoryCall(const QDBusMessage& msg);
    QDBusMessage objectCall(AutomationObject& obj, const QDBusMessage& msg);
    QDBusMessage referenceCall(AutomationObject& obj, const QDBusMessage& msg);
    QDBusMessage introspectReply(const QDBusMessage& msg) const;
    void watchClient(const QString& client);
    void forgetClient(const QString& client);
    QStringList classNames() const;

    QDBusConnection connection_;
    ObjectTable& objects_;
    Services& services_;
    QDBusServiceWatcher* watcher_;
};

}  // namespace qv
