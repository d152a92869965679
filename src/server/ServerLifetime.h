#pragma once
// Ends the process when no client holds an object and no window of the
// server is loaded. Before it ends it gives up the bus name, so a client that
// asks just then starts a new server instead of talking to a dying one.

#include <QDBusConnection>
#include <QObject>

class QTimer;

namespace qv {

class ObjectTable;

class ServerLifetime : public QObject {
    Q_OBJECT
public:
    // `startupGraceMs`: how long a server that was started but never asked
    // for an object waits before it ends.
    ServerLifetime(QDBusConnection connection, QString serviceName, ObjectTable& objects, int startupGraceMs, QObject* parent = nullptr);

    void windowLoaded();
    void windowUnloaded();
    bool isIdle() const;

signals:
    void finished();

private:
    void scheduleCheck();
    void endIfIdle();

    QDBusConnection connection_;
    QString serviceName_;
    ObjectTable& objects_;
    int windowsLoaded_ = 0;
    bool ending_ = false;
};

}  // namespace qv
