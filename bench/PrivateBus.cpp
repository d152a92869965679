/*
 * Runs a dbus-daemon of its own for one benchmark. The constructor builds a temporary tree, writes
 * the bus configuration and an activation file naming the server, and starts the daemon with an
 * environment that activated servers inherit. It then reads the address the daemon prints and
 * opens a control connection. serverPid() asks the daemon through that connection, so the
 * destructor reads the pid before disconnecting, then kills that server and stops the daemon.
 * startClient() and finishClient() bracket a child that first prints "ready".
 */
#include "PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace bench {

namespace {

// Throws when the file cannot be opened or fewer than content.size() bytes were written, so a
// partly written file never reaches the daemon.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// %1 is the socket the daemon listens on and %2 the folder it searches for .service files. The
// default policy lets any connection own any name, and activation may take 60000 ms before the
// daemon gives up.
QByteArray busConfig(const QString& socketPath, const QString& serviceDir)
{
    return QStringLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <keep_umask/>\n"
               "  <listen>unix:path=%1</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <servicedir>%2</servicedir>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "  <limit name=\"service_start_timeout\">60000</limit>\n"
               "</busconfig>\n")
        .arg(socketPath, serviceDir)
        .toUtf8();
}

}  // namespace

PrivateBus::PrivateBus(const QString& serverPath, const QString& display) : serverPath_(serverPath)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    if (!QFile::exists(serverPath))
        throw std::runtime_error("no server at " + serverPath.toStdString());
    const QDir d(dir_.path());
    // Results are not checked here; writing into services and windows below throws when either is
    // missing.
    for (const char* sub : {"services", "windows", "root", "runtime"})
        d.mkdir(QLatin1String(sub));
    // The server's socket for direct connections goes into the runtime folder.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The daemon runs this Exec line when a client first calls qv_Runtime.Server.
    writeFile(d.filePath(QStringLiteral("services/qv_Runtime.Server.service")),
              QStringLiteral("[D-BUS Service]\nName=qv_Runtime.Server\nExec=%1\n").arg(serverPath).toUtf8());
    writeFile(d.filePath(QStringLiteral("session.conf")), busConfig(socketPath(), d.filePath(QStringLiteral("services"))));
    // What an installation records: the program directory (clips, style
    // files) is the server's own. Without it the server's windows would ask
    // the user about a broken installation.
    writeFile(settingsFile(), QByteArray("[Datei Verzeichnisse]\r\nPROGRAMM=") + QFileInfo(serverPath).absolutePath().toUtf8() + "\r\n");

    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Activated servers inherit the daemon's environment.
    e.insert(QStringLiteral("QV_WINDIR"), d.filePath(QStringLiteral("windows")));
    e.insert(QStringLiteral("QV_SYSTEM_ROOT"), d.filePath(QStringLiteral("root")));
    e.insert(QStringLiteral("QV_REGISTRY"), d.filePath(QStringLiteral("windows/registry.sqlite")));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    // Removed in both branches, so Qt uses the platform chosen below rather than a Wayland
    // session.
    e.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (display.isEmpty()) {
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.remove(QStringLiteral("DISPLAY"));
    } else {
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        e.insert(QStringLiteral("DISPLAY"), display);
    }
    daemon_.setProcessEnvironment(e);
    // The daemon and the servers it starts write their messages to a log,
    // shown only when the run fails.
    daemon_.setStandardErrorFile(logPath());
    // --nofork keeps the daemon a child of this QProcess, and --print-address=1 writes its address
    // to standard output, read as the first line below.
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + d.filePath(QStringLiteral("session.conf")),
                                                  QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(10000) || !daemon_.waitForReadyRead(10000))
        throw std::runtime_error("dbus-daemon did not start");
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty())
        throw std::runtime_error("dbus-daemon printed no address");
    // Set before connect(), because serverPid() finds this connection by that name.
    controlName_ = QStringLiteral("bench-control");
    if (!connect(controlName_).isConnected())
        throw std::runtime_error("cannot connect to the private bus");
}

PrivateBus::~PrivateBus()
{
    if (std::uncaught_exceptions() > 0) {
        QFile log(logPath());
        if (log.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "--- dbus-daemon and server messages ---\n%s", log.readAll().constData());
    }
    // Read before disconnecting, since serverPid() asks through the control connection and returns
    // 0 once it is gone.
    const qint64 pid = serverPid();
    QDBusConnection::disconnectFromBus(controlName_);
    // Only the server this bus activated: the pid came from our own daemon.
    if (pid > 0 && processAlive(pid))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    // SIGTERM first; SIGKILL only when the daemon is still there after 5 s.
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000))
        daemon_.kill();
}

QString PrivateBus::settingsFile() const { return QDir(dir_.path()).filePath(QStringLiteral("windows/ZELscript.INI")); }

QString PrivateBus::logPath() const { return QDir(dir_.path()).filePath(QStringLiteral("bus.log")); }

QString PrivateBus::runtimeDir() const { return QDir(dir_.path()).filePath(QStringLiteral("runtime")); }

QString PrivateBus::socketPath() const { return QDir(dir_.path()).filePath(QStringLiteral("bus")); }

QDBusConnection PrivateBus::connect(const QString& connectionName)
{
    return QDBusConnection::connectToBus(address_, connectionName);
}

void PrivateBus::printHeading(const char* benchmark, const QString& more) const
{
    std::printf("%s: private dbus-daemon at %s\n  server %s%s\n", benchmark, qPrintable(address_), qPrintable(serverPath_),
                more.isEmpty() ? "" : qPrintable(QStringLiteral(", ") + more));
}

// The child gets this bus as its session bus. Its stderr goes straight to ours, and its stdout is
// read here.
std::unique_ptr<QProcess> PrivateBus::startClient(const QString& program, const QStringList& args, int timeoutMs)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    p->setProcessEnvironment(e);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(program, args);
    QDeadlineTimer deadline(timeoutMs);
    // Waits for a whole line, not just some bytes. Throws when the child exits or the deadline
    // passes first.
    while (!p->canReadLine()) {
        if (p->state() == QProcess::NotRunning || deadline.hasExpired())
            throw std::runtime_error("client " + program.toStdString() + " did not get ready");
        // At least 1 ms, because a remaining time of -1 (negative timeoutMs, a deadline that never
        // expires) would make waitForReadyRead wait without limit.
        p->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    // The ready line is consumed here, so finishClient() returns only what follows it.
    const QByteArray line = p->readLine();
    if (!line.startsWith("ready"))
        throw std::runtime_error("client " + program.toStdString() + " said: " + line.toStdString());
    return p;
}

QString PrivateBus::finishClient(QProcess& client, int timeoutMs)
{
    // EOF on stdin is the client's signal to finish. A client still running after timeoutMs is
    // killed and given 1 s more, and what it printed by then is returned.
    client.closeWriteChannel();
    if (!client.waitForFinished(timeoutMs)) {
        client.kill();
        client.waitForFinished(1000);
    }
    return QString::fromUtf8(client.readAllStandardOutput());
}

qint64 PrivateBus::serverPid()
{
    // Returns 0 after the destructor disconnected this name, or when no connection owns
    // qv_Runtime.Server.
    QDBusConnection c(controlName_);
    if (!c.isConnected())
        return 0;
    const auto reply = c.interface()->servicePid(QStringLiteral("qv_Runtime.Server"));
    return reply.isValid() ? static_cast<qint64>(reply.value()) : 0;
}

bool PrivateBus::processAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    // An ended process stays a zombie until its parent reaps it. The daemon
    // starts services detached, so that parent is init, which on some
    // machines reaps only every few seconds: the zombie counts as ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name may itself contain ')', so the last one is used. The state letter follows
    // it after one space: "812 (qv_Runtime) Z 1 ..." gives Z, hence false. With no ')' found, the
    // process counts as alive.
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName < 0 || line.mid(afterName + 2, 1) != "Z";
}

bool PrivateBus::waitForExit(qint64 pid, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (processAlive(pid)) {
        if (deadline.hasExpired())
            return false;
        // Keeps this thread's events, such as D-Bus replies, served while polling; each round
        // takes roughly 1 ms plus 200 µs.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return true;
}

}  // namespace bench
