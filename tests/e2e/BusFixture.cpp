/*
 * Runs each end-to-end test against a private dbus-daemon whose activated servers get an
 * environment built for the test: temporary settings, root and runtime directories, a registry
 * path, the offscreen Qt platform, no DISPLAY and an idle grace of 0. SetUp writes the settings
 * file, starts the daemon and opens the first named connection. The helpers start qvctl clients,
 * extra sessions with their own daemons and raw bus calls, and they wait through serveUntil so the
 * test's own connections keep being served. TearDown kills the clients, the other sessions, the
 * server found by its bus name and then the daemon, and prints their error output when the test
 * failed.
 */
#include "BusFixture.h"

#include "XvfbDisplay.h"

#include "automation/Wire.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>

#include <csignal>
#include <cstdio>

namespace {

// An environment variable overrides the built-in path of the bus configuration and of the qvctl
// binary.
QString busConfig() { return qEnvironmentVariable("QV_BUS_CONFIG", QStringLiteral(QV_BUS_CONFIG_DEFAULT)); }
QString qvctlPath() { return qEnvironmentVariable("QVCTL", QStringLiteral(QVCTL_DEFAULT)); }

// Starts a private bus whose activated servers see `e`; its address, or ""
// (with a failure of the test) when it did not start.
QString startDaemon(QProcess& daemon, const QProcessEnvironment& e)
{
    daemon.setProcessEnvironment(e);
    endWithTheTest(daemon);
    // --nofork keeps the daemon as this QProcess's own child, so terminate reaches it.
    // --print-address=1 writes the bus address to standard output, and that is the first line read
    // below.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--config-file=") + busConfig(), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    EXPECT_TRUE(daemon.waitForStarted(10000));
    EXPECT_TRUE(daemon.waitForReadyRead(10000)) << "dbus-daemon printed no address";
    // "" when the daemon printed nothing before the timeout; SetUp asserts on that.
    return QString::fromUtf8(daemon.readLine()).trimmed();
}


}  // namespace

void BusFixture::SetUp()
{
    // Each temporary directory must exist; an ASSERT failure here ends SetUp before anything is
    // started.
    ASSERT_TRUE(winDir_.isValid());
    ASSERT_TRUE(rootDir_.isValid());
    ASSERT_TRUE(runtimeDir_.isValid());
    // Written before the daemon starts, so the first server activated already finds the settings
    // file.
    writeSettings(installedSettings());
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Activated servers inherit the daemon's environment.
    e.insert(QStringLiteral("QV_WINDIR"), winDir_.path());
    e.insert(QStringLiteral("QV_SYSTEM_ROOT"), rootDir_.path());
    e.insert(QStringLiteral("QV_REGISTRY"), registryFile());
    // The machine's installed defaults (/etc/xdg/qv_Runtime) stay out of the
    // test: only what the test writes counts.
    e.insert(QStringLiteral("XDG_CONFIG_DIRS"), rootDir_.filePath(QStringLiteral("etc/xdg")));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
    // Offscreen without DISPLAY keeps activated servers off any real display; a display fixture
    // can supply its own values.
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.remove(QStringLiteral("DISPLAY"));
    // The server ends as soon as it is idle, so every test sees its end
    // path; a fixture that wants the grace of a desktop sets its own.
    e.insert(QStringLiteral("QV_RUNTIME_IDLE_GRACE_MS"), QStringLiteral("0"));
    // Runs after the defaults, so a variable it inserts replaces the value set above.
    prepareServerEnvironment(e);
    // Kept so that clientOfAnotherSession gives its daemons' servers the same environment.
    serverEnvironment_ = e;
    address_ = startDaemon(daemon_, e);
    ASSERT_FALSE(address_.isEmpty());
    // A named connection; each name is recorded so that TearDown can disconnectFromBus it.
    firstBus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("qvtest-main")));
    connectionNames_.push_back(QStringLiteral("qvtest-main"));
    ASSERT_TRUE(firstBus_->isConnected()) << qPrintable(firstBus_->lastError().message());
}

void BusFixture::TearDown()
{
    // Clients are killed first, each given up to 5 s to finish.
    for (auto& p : processes_) {
        const bool running = p->state() != QProcess::NotRunning;
        if (running) {
            p->kill();
            p->waitForFinished(5000);
        }
        // What a client said is the first thing to read when a test failed.
        if (HasFailure())
            std::fprintf(stderr, "qvctl %s: %s, exit code %d; its standard error:\n%s\n",
                         qPrintable(p->arguments().join(QLatin1Char(' '))), running ? "killed at the end" : "ended",
                         p->exitCode(), p->readAllStandardError().constData());
    }
    processes_.clear();
    endOtherSessions();
    // The server's pid is read before firstBus_ is reset, because servicePid needs that
    // connection; without a connection it stays 0 and nothing is killed.
    const qint64 pid = firstBus_ && firstBus_->isConnected() ? serverPid() : 0;
    firstBus_.reset();
    for (const QString& n : connectionNames_)
        QDBusConnection::disconnectFromBus(n);
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    daemon_.terminate();
    daemon_.waitForFinished(5000);
    // The activated server writes to the daemon's standard error.
    if (HasFailure())
        std::fprintf(stderr, "dbus-daemon and the servers it started, standard error:\n%s\n", daemonLog().constData());
}

// Each call starts a further daemon with the stored server environment. Its connection name
// carries the count of earlier ones, for example qvtest-other-0 and then qvtest-other-1.
qv::client::Connection BusFixture::clientOfAnotherSession()
{
    auto daemon = std::make_unique<QProcess>();
    const QString address = startDaemon(*daemon, serverEnvironment_);
    otherDaemons_.push_back(std::move(daemon));
    // Its server is ended by name at the end of the test.
    const QString name = QStringLiteral("qvtest-other-%1").arg(otherConnectionNames_.size());
    otherConnectionNames_.push_back(name);
    // The named connection is kept so that endOtherSessions can ask this bus which process owns
    // the server's name. The returned client gets only the address and no route, unlike client().
    EXPECT_TRUE(QDBusConnection::connectToBus(address, name).isConnected());
    return qv::client::Connection(address);
}

void BusFixture::endOtherSessions()
{
    for (const QString& name : otherConnectionNames_) {
        QDBusConnection c(name);
        // The reply is invalid when the connection is gone or no server was activated on that bus,
        // and then nothing is killed.
        const auto reply = c.isConnected() ? c.interface()->servicePid(QStringLiteral("qv_Runtime.Server"))
                                           : QDBusReply<uint>();
        QDBusConnection::disconnectFromBus(name);
        if (reply.isValid())
            ::kill(static_cast<pid_t>(reply.value()), SIGKILL);
    }
    otherConnectionNames_.clear();
    for (auto& d : otherDaemons_) {
        d->terminate();
        d->waitForFinished(5000);
    }
    otherDaemons_.clear();
}

// A client of the first bus using this fixture's route.
qv::client::Connection BusFixture::client() { return qv::client::Connection(address_, route()); }

QByteArray BusFixture::installedSettings()
{
    // CRLF-ended INI text whose PROGRAMM key names the server directory, QV_SERVER_DIR.
    return QByteArray("[Datei Verzeichnisse]\r\nPROGRAMM=") + QV_SERVER_DIR + "\r\n";
}

void BusFixture::writeSettings(const QByteArray& content, const QString& name)
{
    // Truncates an existing file; an open failure fails the test and writes nothing.
    QFile f(winDir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray BusFixture::readSettings(const QString& name) const
{
    QFile f(winDir_.filePath(name));
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 BusFixture::serverPid()
{
    const auto reply = firstBus_->interface()->servicePid(QStringLiteral("qv_Runtime.Server"));
    // 0 when nothing owns the server's name on the first bus.
    return reply.isValid() ? static_cast<qint64>(reply.value()) : 0;
}

QByteArray BusFixture::daemonLog()
{
    // What the daemon wrote is read when the loop serves its pipe.
    QCoreApplication::processEvents();
    daemonLog_ += daemon_.readAllStandardError();
    return daemonLog_;
}

// Counts every activation of the server since the daemon started, e.g. 2 after one server ended
// idle and a later call started another.
int BusFixture::activationCount() { return int(daemonLog().count("Activating service name='qv_Runtime.Server'")); }

bool BusFixture::waitUntil(const std::function<bool()>& done, int timeoutMs) { return serveUntil(done, timeoutMs); }

bool BusFixture::waitForExit(qint64 pid, int timeoutMs)
{
    // The activated server is handed to init, which may reap it only seconds
    // later: a zombie has ended too.
    return waitUntil(
        [pid] {
            // A status file that cannot be opened means the process is gone and reaped, which
            // counts as ended.
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            if (!status.open(QIODevice::ReadOnly))
                return true;
            for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
                if (line.startsWith("State:"))
                    return line.contains("Z (zombie)") || line.contains("X (dead)");
            return false;
        },
        timeoutMs);
}

QProcess* BusFixture::startQvctl(const QStringList& args)
{
    // The environment points qvctl at the private bus. processes_ owns the process, so the
    // returned pointer stays valid until TearDown kills and frees it.
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    p->setProcessEnvironment(e);
    endWithTheTest(*p);
    p->start(qvctlPath(), args);
    EXPECT_TRUE(p->waitForStarted(10000));
    processes_.push_back(std::move(p));
    return processes_.back().get();
}

int BusFixture::runQvctl(const QStringList& args, QString* out, QString* err)
{
    QProcess* p = startQvctl(args);
    // Serve our own connections meanwhile: qvctl may trigger events to them.
    if (!waitUntil([p] { return p->state() == QProcess::NotRunning; }, 30000)) {
        // A hang is a failure, whatever the caller checks of the exit code.
        ADD_FAILURE() << "qvctl " << qPrintable(args.join(QLatin1Char(' '))) << " did not end within 30 s";
        p->kill();
        p->waitForFinished(5000);
        return -1;
    }
    // A binary that could not be started gives -1 before any output is read.
    if (p->error() == QProcess::FailedToStart)
        return -1;
    if (out)
        *out = QString::fromUtf8(p->readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(p->readAllStandardError());
    // A crash or kill also gives -1, so -1 is no exit code qvctl returned itself.
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
}

QString BusFixture::waitForLine(QProcess* p, const QString& text, int timeoutMs)
{
    // pendingLines_ keeps, per process, lines already read but not yet matched, so a later wait
    // still sees them. With lines "a", "b x", "c" and text "x", the result is "b x" and only "c"
    // is kept. A timeout gives "".
    QStringList& lines = pendingLines_[p];
    QString found;
    waitUntil(
        [&] {
            while (p->canReadLine())
                lines << QString::fromUtf8(p->readLine()).trimmed();
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines[i].contains(text)) {
                    found = lines[i];
                    lines.remove(0, i + 1);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

qv::client::PendingCall BusFixture::startCall(qv::client::Connection& c, const qv::client::ObjectHandle& h,
                                             const QString& method, const std::vector<qv::Variant>& args)
{
    // A method not found, or an argument count that differs, fails the test, but the call is still
    // sent with the arguments that fit.
    const qv::iface::Slot* slot = qv::iface::findSlot(h.interface(), method, qv::iface::SlotKind::Method);
    EXPECT_TRUE(slot && slot->params.size() == args.size()) << qPrintable(method);
    QList<qv::wire::BusValue> wireArgs;
    for (std::size_t i = 0; slot && i < args.size() && i < slot->params.size(); ++i) {
        const qv::iface::ParamType t = slot->params[i].type;
        // A Variant parameter is passed as given; any other is first converted to the parameter's
        // type.
        wireArgs << qv::wire::toArgument(t == qv::iface::ParamType::Variant ? args[i] : args[i].convertedTo(qv::iface::varTypeOf(t)), t);
    }
    return c.start(qv::wire::BusMessage::methodCall(h.service(), h.path(), h.interface().busName(), method, wireArgs));
}

qv::wire::BusMessage BusFixture::replyOf(const qv::client::PendingCall& call, int timeoutMs)
{
    // An empty BusMessage when no reply arrived within the timeout.
    return waitUntil([&] { return call.isFinished(); }, timeoutMs) ? call.reply() : qv::wire::BusMessage();
}
