#pragma once
// Ends the process when no client holds an object and no window of the
// server is loaded, once that has lasted a grace period: a client that asks
// for an object right after the last one went (the next application of a
// session, a script's next command) finds the server serving instead of
// ending, and a create in that time cancels the ending. Once it has decided
// to end it creates no more objects
// and gives up the bus name: a CreateObject routed to it just before is
// refused (the client asks again and reaches, or starts, the next server),
// one routed after reaches the next server. So there is never a second
// server serving objects beside the one that owns the name, and never an
// exit while a client holds an object. It also ends the process when the
// connection to the bus is lost (the session ended, the bus daemon died),
// whatever is loaded.

#include <QObject>

class QTimer;

namespace qv {

class BusEndpoint;
class ObjectTable;
class LoadedWindows;
namespace wire {
class Transport;
}

class ServerLifetime : public QObject {
    Q_OBJECT
public:
    // `startupGraceMs`: how long a server that was started but never asked
    // for an object waits before it ends; `idleGraceMs`: how long it lingers
    // after the last object went and the last window closed.
    ServerLifetime(wire::Transport& transport, QString serviceName, BusEndpoint& endpoint, ObjectTable& objects,
                   LoadedWindows& windows, int startupGraceMs, int idleGraceMs, QObject* parent = nullptr);

    bool isIdle() const;

    // How often the bus connection is looked at.
    static constexpr int kConnectionCheckMs = 250;

signals:
    void finished();

private:
    void idleChanged();
    void endIfIdle();

    wire::Transport& transport_;
    QString serviceName_;
    BusEndpoint& endpoint_;
    ObjectTable& objects_;
    LoadedWindows& windows_;
    QTimer* idleGrace_;
    bool ending_ = false;
};

}  // namespace qv
