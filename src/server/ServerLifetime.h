#pragma once
// Ends the process when no client holds an object and no window of the
// server is loaded. Before it ends it gives up the bus name, so a client that
// asks just then starts a new server instead of talking to a dying one. It
// also ends it when the connection to the bus is lost (the session ended,
// the bus daemon died), whatever is loaded.

#include <QObject>

class QTimer;

namespace qv {

class ObjectTable;
class LoadedWindows;
namespace wire {
class Transport;
}

class ServerLifetime : public QObject {
    Q_OBJECT
public:
    // `startupGraceMs`: how long a server that was started but never asked
    // for an object waits before it ends.
    ServerLifetime(wire::Transport& transport, QString serviceName, ObjectTable& objects, LoadedWindows& windows,
                   int startupGraceMs, QObject* parent = nullptr);

    bool isIdle() const;

    // How often the bus connection is looked at.
    static constexpr int kConnectionCheckMs = 250;

signals:
    void finished();

private:
    void scheduleCheck();
    void endIfIdle();

    wire::Transport& transport_;
    QString serviceName_;
    ObjectTable& objects_;
    LoadedWindows& windows_;
    bool ending_ = false;
};

}  // namespace qv
