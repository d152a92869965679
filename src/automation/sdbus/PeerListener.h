#pragma once
// The socket on which processes of the same user reach the server directly,
// without the bus daemon: a Unix socket of this process in a folder only the
// user may enter. A connection from another user is closed unread. While the
// process has no descriptor left for a new connection the listener stops
// accepting (it would only be woken again and again) and tries again after a
// moment, or at once when told a connection has ended.

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <functional>

namespace qv::sdbus {

class PeerListener : public QObject {
public:
    // `accepted(fd)` takes over each connection of the same user.
    PeerListener(const QString& folder, std::function<void(int fd)> accepted, QObject* parent = nullptr);
    ~PeerListener() override;
    PeerListener(const PeerListener&) = delete;
    PeerListener& operator=(const PeerListener&) = delete;

    bool isListening() const { return fd_ >= 0; }
    // The D-Bus address of the socket ("unix:path=..."); empty when not listening.
    QString address() const;
    // False while it waits for descriptors to become free.
    bool isAccepting() const { return notifier_ && notifier_->isEnabled(); }
    // A descriptor has become free: accept again if it waited for one.
    void resume();
    // The folder's own default: "$XDG_RUNTIME_DIR/qv_Runtime"; empty without
    // a runtime folder.
    static QString defaultFolder();

private:
    bool listen(const QString& folder);
    void acceptAll();
    void waitForDescriptors(int error);

    std::function<void(int)> accepted_;
    int fd_ = -1;
    QString path_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer retry_;
    bool toldOutOfDescriptors_ = false;  // said once until accepting works again
};

// Makes `folder` (and not its parents) a folder of this user with mode 0700.
// False, with the reason in `why`, when it exists as something else or
// belongs to someone else.
bool ensurePrivateFolder(const QString& folder, QString* why);

}  // namespace qv::sdbus
