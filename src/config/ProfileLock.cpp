#include "config/ProfileLock.h"

#include "core/Tasks.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace qv::profile {

namespace {

int openLockFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)  // made by another user: flock works on a read-only descriptor too
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    return fd;
}

}  // namespace

ProfileLock::ProfileLock(const QString& settingsPath) : lockPath_(lockPathFor(settingsPath)) {}

ProfileLock::~ProfileLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // closing the descriptor releases the flock
}

QString ProfileLock::lockPathFor(const QString& settingsPath)
{
    return settingsPath + QStringLiteral(".lock");
}

bool ProfileLock::acquire(std::chrono::milliseconds timeout)
{
    if (fd_ < 0)
        fd_ = openLockFile(lockPath_);
    if (fd_ < 0) {
        failureReason_ = QStringLiteral("cannot open the lock file %1: %2").arg(lockPath_, qt_error_string(errno));
        return false;
    }
    // Writers hold the lock for one read and one small write, so a short
    // poll is enough; the bound keeps a stopped process from holding a
    // write (and its caller) for ever.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            failureReason_ = QStringLiteral("cannot lock %1: %2").arg(lockPath_, qt_error_string(errno));
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            failureReason_ = QStringLiteral("another process held %1 for %2 ms").arg(lockPath_).arg(timeout.count());
            return false;
        }
        // Inside a task this lets the event loop serve everyone else.
        if (!tasks::sleepFor(pause)) {
            failureReason_ = QStringLiteral("the call waiting for %1 was abandoned (its client left)").arg(lockPath_);
            return false;
        }
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

}  // namespace qv::profile
