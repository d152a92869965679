#pragma once
// The cross-process lock that serialises writers of one settings file. It is
// an flock(2) on a lock file beside the settings file ("<name>.lock"): the
// kernel drops it when the holder's descriptor closes, also when the holder
// dies, so a crashed writer never leaves the file locked. The lock file is
// left in place; removing it would let two writers lock different files.

#include <QString>

#include <chrono>

namespace qv::profile {

class ProfileLock {
public:
    // Names the lock of the settings file at settingsPath; takes nothing yet.
    explicit ProfileLock(const QString& settingsPath);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // Waits up to timeout for the exclusive lock; inside a task the event
    // loop goes on meanwhile (tasks::sleepFor). Returns false when the lock
    // file cannot be opened, another holder keeps the lock that long, or the
    // waiting task is cancelled.
    bool acquire(std::chrono::milliseconds timeout);
    // Why the last acquire failed, for the log.
    QString failureReason() const { return failureReason_; }

    static QString lockPathFor(const QString& settingsPath);

private:
    QString lockPath_;
    int fd_ = -1;
    QString failureReason_;
};

}  // namespace qv::profile
