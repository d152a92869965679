/*
 * Makes the per-user Unix socket for direct connections and accepts on it. The constructor makes
 * the folder private, binds a socket named after this process's id and arms a read notifier.
 * acceptAll then drains every pending connection: it closes those whose peer runs as another user
 * and hands the rest to the accepted callback. When accept4 fails for lack of descriptors, the
 * notifier is switched off until the retry timer fires or resume() is called.
 */
#include "automation/sdbus/PeerListener.h"

#include "automation/sdbus/TransportLog.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv::sdbus {

namespace {

// How long the listener rests when the process has no descriptor left.
constexpr int kRetryMs = 250;

QString describe(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
QString lastErrno() { return describe(errno); }

// These errors mean the process or system is short of descriptors or memory, not that the
// listening socket is broken; only these make the listener pause.
bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

// The user of the process at the other end of a connected Unix socket.
bool peerUid(int fd, uid_t* uid)
{
    // SO_PEERCRED gives the credentials the kernel keeps for the process at the other end of this
    // socket.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    *uid = cred.uid;
    return true;
}

}  // namespace

bool ensurePrivateFolder(const QString& folder, QString* why)
{
    const QByteArray path = folder.toLocal8Bit();
    // EEXIST is let through here; the next check decides whether the existing entry is usable.
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *why = QStringLiteral("cannot make %1: %2").arg(folder, lastErrno());
        return false;
    }
    struct stat st{};
    // lstat does not follow a symlink, so a link placed at this path fails the directory test
    // instead of leading somewhere else. The folder must also belong to the effective user.
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        *why = QStringLiteral("%1 is not a folder of this user").arg(folder);
        return false;
    }
    // Only a mode other than exactly 0700 is changed: 0755 becomes 0700. The 07777 mask includes
    // the setuid, setgid and sticky bits, so any of those also triggers chmod.
    if ((st.st_mode & 07777) != 0700 && chmod(path.constData(), 0700) != 0) {
        *why = QStringLiteral("cannot make %1 private: %2").arg(folder, lastErrno());
        return false;
    }
    return true;
}

QString PeerListener::defaultFolder()
{
    // Only an absolute runtime folder is used; an unset or relative value gives an empty folder,
    // and with it no listener.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || runtime.front() != '/')
        return {};
    return QString::fromLocal8Bit(runtime) + QStringLiteral("/qv_Runtime");
}

PeerListener::PeerListener(const QString& folder, std::function<void(int fd)> accepted, QObject* parent)
    : QObject(parent), accepted_(std::move(accepted))
{
    // On an empty folder or a failed listen, no notifier is made, so isListening() and
    // isAccepting() both report false.
    if (folder.isEmpty() || !listen(folder))
        return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PeerListener::acceptAll);
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &PeerListener::resume);
}

PeerListener::~PeerListener()
{
    delete notifier_;
    // fd_ is still -1 when listen failed: there is nothing to close or unlink.
    if (fd_ < 0)
        return;
    close(fd_);
    // The socket file is removed so that it does not outlive the process.
    unlink(path_.toLocal8Bit().constData());
}

bool PeerListener::listen(const QString& folder)
{
    QString why;
    if (!ensurePrivateFolder(folder, &why)) {
        qCWarning(lcTransport) << "no direct connections:" << why;
        return false;
    }
    // One socket per server process: a server that is ending keeps its own
    // while the next one starts.
    path_ = QStringLiteral("%1/peer-%2").arg(folder).arg(getpid());
    const QByteArray path = path_.toLocal8Bit();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path needs room for a terminating zero, which the zeroed addr supplies. That is why a
    // path exactly as long as sun_path is refused too.
    if (size_t(path.size()) >= sizeof addr.sun_path) {
        qCWarning(lcTransport) << "no direct connections: the socket path is too long:" << path_;
        return false;
    }
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    // Non-blocking, so accept4 in acceptAll fails with EAGAIN once the backlog is empty instead of
    // blocking the event loop.
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // A socket left by an ended process of the same number is ours to replace.
    unlink(path.constData());
    // If any of socket, bind or listen fails, what was opened is closed and fd_ is left at -1.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, SOMAXCONN) != 0) {
        qCWarning(lcTransport) << "no direct connections: cannot listen on" << path_ << lastErrno();
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

QString PeerListener::address() const
{
    return isListening() ? QStringLiteral("unix:path=") + path_ : QString();
}

void PeerListener::resume()
{
    // Stopping the timer lets an outside resume, such as a peer that ended, cut the wait short.
    retry_.stop();
    if (notifier_)
        notifier_->setEnabled(true);
}

void PeerListener::waitForDescriptors(int error)
{
    // The waiting connection keeps the socket readable: left on, the
    // notifier would wake the loop at once, again and again.
    notifier_->setEnabled(false);
    retry_.start();
    // The warning is given once per shortage; the next successful accept clears the flag.
    if (!std::exchange(toldOutOfDescriptors_, true))
        qCWarning(lcTransport) << "no descriptor left for a direct connection: it waits" << describe(error);
}

void PeerListener::acceptAll()
{
    for (;;) {
        // The loop runs until accept4 fails. An empty queue ends it quietly; a descriptor shortage
        // ends it with the notifier paused.
        const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (outOfDescriptors(errno))
                waitForDescriptors(errno);
            return;
        }
        toldOutOfDescriptors_ = false;
        uid_t uid = 0;
        // A failed credential lookup is treated like another user; the warning then shows uid 0.
        if (!peerUid(fd, &uid) || uid != geteuid()) {
            qCWarning(lcTransport) << "refused a direct connection of another user (uid" << uid << ")";
            close(fd);
            continue;
        }
        // From here the descriptor belongs to the callback.
        accepted_(fd);
    }
}

}  // namespace qv::sdbus
