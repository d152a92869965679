#pragma once
// A private session bus for one benchmark run: its own dbus-daemon, listening
// on a socket in a temporary folder, whose service directory activates the
// given qv_Runtime. The server's settings, drive root and registry lie in the
// same temporary folder, so a run never touches the user's files; so is the
// runtime folder where the server listens for direct connections.

#include "qv/Connection.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace bench {

class PrivateBus {
public:
    // Writes the bus configuration and the activation file for serverPath and
    // starts the daemon. Throws std::runtime_error when it cannot. The server
    // draws off screen, or on the X display `display` when one is given.
    explicit PrivateBus(const QString& serverPath, const QString& display = {});
    // Ends the server this bus started (if one still runs) and the daemon.
    // When an exception is on its way, prints what they wrote to stderr.
    ~PrivateBus();

    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address() const { return address_; }
    // The file system path of the bus socket (for a relay in front of it).
    QString socketPath() const;
    // The servers' XDG_RUNTIME_DIR (mode 0700), where qv_Runtime listens for
    // direct connections; a benchmark may put sockets of its own there.
    QString runtimeDir() const;
    // The server's settings file (ZELscript.INI in its settings folder).
    QString settingsFile() const;
    // What the daemon and the servers it started wrote to stderr.
    QString logPath() const;
    // A new client connection to this bus under a name of its own.
    QDBusConnection connect(const QString& connectionName);
    // A client of the client library on this bus (straight to the server
    // unless `route` says the bus).
    qv::client::Connection client(qv::client::Connection::Route route = qv::client::Connection::Route::Direct)
    {
        return qv::client::Connection(address_, route);
    }
    // Prints where the run takes place: "<benchmark>: private dbus-daemon at
    // <address>", and the server (with `more` after it) on the next line.
    void printHeading(const char* benchmark, const QString& more = {}) const;
    // The daemon's process id.
    qint64 daemonPid() const { return daemon_.processId(); }

    // Starts `program args` as a client of this bus and waits until it
    // prints a line starting with "ready". Throws std::runtime_error.
    std::unique_ptr<QProcess> startClient(const QString& program, const QStringList& args, int timeoutMs = 30000);
    // Closes the client's standard input and waits for it to end; returns
    // everything it printed after "ready".
    static QString finishClient(QProcess& client, int timeoutMs = 10000);

    // The process id of the connection owning qv_Runtime.Server, 0 when none
    // (org.freedesktop.DBus.GetConnectionUnixProcessID).
    qint64 serverPid();
    // Whether the process with this id runs (a zombie has ended).
    static bool processAlive(qint64 pid);
    // Serves events until the process has ended; false after timeoutMs.
    static bool waitForExit(qint64 pid, int timeoutMs);

private:
    QTemporaryDir dir_;
    QString serverPath_;
    QProcess daemon_;
    QString address_;
    QString controlName_;
    qint64 lastServerPid_ = 0;
};

}  // namespace bench
