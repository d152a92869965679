#pragma once
// A private session bus per test: its own dbus-daemon whose service directory
// activates the qv_Runtime of this build, with the server's settings in a
// temporary folder. Clients are in-process connections (each its own bus
// client) or real qvctl processes.

#include "qv/Connection.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class BusFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // Lets a fixture change what the activated server sees (DISPLAY...).
    virtual void prepareServerEnvironment(QProcessEnvironment&) {}
    // How the clients of client() reach the server: directly, as the
    // client library does by default, unless a fixture wants the bus.
    virtual qv::client::Connection::Route route() const { return qv::client::Connection::Route::Direct; }
    void TearDown() override;

    // A new client (its own connections: a separate unique name on the bus,
    // and its own connection straight to the server).
    qv::client::Connection client();
    // A client in another session of the same user: a second dbus-daemon
    // whose server sees the same environment (settings folder, registry
    // store) as the first one's. Each call starts one more session.
    qv::client::Connection clientOfAnotherSession();
    // The registry store the servers were started with (QV_REGISTRY).
    QString registryFile() const { return winDir_.filePath(QStringLiteral("registry.sqlite")); }
    QDBusConnection& bus() { return *firstBus_; }

    // The runtime folder the server was started with (XDG_RUNTIME_DIR): its
    // socket for direct connections is in qv_Runtime/ below it.
    QString runtimeDir() const { return runtimeDir_.path(); }
    // The settings folder the server was started with (QV_WINDIR).
    QString windowsDir() const { return winDir_.path(); }
    QString settingsFile() const { return winDir_.filePath(QStringLiteral("ZELscript.INI")); }
    void writeSettings(const QByteArray& content, const QString& name = QStringLiteral("ZELscript.INI"));
    // What an installation writes into the settings file: the program
    // directory (clips, style files) is the one of the server of this build.
    // Every test starts with it; a test that writes its own file adds it
    // when the server's windows are used.
    static QByteArray installedSettings();
    QByteArray readSettings(const QString& name = QStringLiteral("ZELscript.INI")) const;

    // The process id of the server owning qv_Runtime.Server, or 0 when none.
    qint64 serverPid();
    // How often the bus has started a server so far (its daemon logs every
    // activation), whether or not that server still runs.
    int activationCount();
    // Waits (serving events) until the process is gone; false on timeout.
    bool waitForExit(qint64 pid, int timeoutMs = 10000);
    // Serves events until `done` holds; false on timeout.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

    // Starts qvctl with the bus address; stdout is read line by line.
    QProcess* startQvctl(const QStringList& args);
    // Runs qvctl to its end; returns exit code, stdout in `out`. A qvctl
    // that has not ended after 30 s fails the test and gives -1.
    int runQvctl(const QStringList& args, QString* out = nullptr, QString* err = nullptr);
    // Waits for a line of `p` containing `text`; returns it (empty on timeout).
    QString waitForLine(QProcess* p, const QString& text, int timeoutMs = 10000);

    // Starts a typed call without waiting for its reply (a message box
    // holds it back); the arguments go in the types the slot table declares.
    qv::client::PendingCall startCall(qv::client::Connection& c, const qv::client::ObjectHandle& h, const QString& method,
                                      const std::vector<qv::Variant>& args);
    // The reply of a started call once it came, serving events meanwhile (the
    // test's exported objects among them); an empty message on timeout.
    qv::wire::BusMessage replyOf(const qv::client::PendingCall& call, int timeoutMs = 10000);

    QString address_;

private:
    void endOtherSessions();

    QTemporaryDir winDir_;
    QTemporaryDir rootDir_;
    QTemporaryDir runtimeDir_;
    QProcess daemon_;
    // What the daemon (and the servers it started) wrote to standard error.
    QByteArray daemonLog();
    QByteArray daemonLog_;
    std::unique_ptr<QDBusConnection> firstBus_;
    std::vector<QString> connectionNames_;
    std::vector<std::unique_ptr<QProcess>> processes_;
    std::map<QProcess*, QStringList> pendingLines_;
    QProcessEnvironment serverEnvironment_;
    std::vector<std::unique_ptr<QProcess>> otherDaemons_;
    std::vector<QString> otherConnectionNames_;
};
