#pragma once
// The socket on which processes of the same user reach the server directly,
// without the bus daemon: a Unix socket of this process in a folder only the
// user may enter. A connection from another user is closed unread.

#include <QObject>
#include <QSocketNotifier>
#include <QString>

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
    // The folder's own default: "$XDG_RUNTIME_DIR/qv_Runtime"; empty without
    // a runtime folder.
    static QString defaultFolder();

private:
    bool listen(const QString& folder);
    void acceptAll();

    std::function<void(int)> accepted_;
    int fd_ = -1;
    QString path_;
    QSocketNotifier* notifier_ = nullptr;
};

// Makes `folder` (and not its parents) a folder of this user with mode 0700.
// False, with the reason in `why`, when it exists as something else or
// belongs to someone else.
bool ensurePrivateFolder(const QString& folder, QString* why);

}  // namespace qv::sdbus
