#pragma once
// A D-Bus peer in raw bytes, for tests that do what no D-Bus library lets a
// client do: pipeline calls and never read an answer, say nothing at all
// after connecting, or authenticate and then keep still. Method calls
// without arguments, little-endian; of what comes back only the framing is
// read.

#include <QByteArray>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv::test::raw {

// A non-blocking connection to the Unix socket at `path`; -1 when refused.
inline int connectTo(const QByteArray& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What a client of this user says to authenticate (EXTERNAL with its user
// number), and that messages follow.
inline QByteArray authentication()
{
    return QByteArray("\0AUTH EXTERNAL ", 15) + QByteArray::number(geteuid()).toHex() + "\r\nBEGIN\r\n";
}

struct Call {
    QByteArray path;
    QByteArray interface;
    QByteArray member;
    bool noReply = false;
};

namespace detail {

inline void pad(QByteArray& b, int to)
{
    while (b.size() % to)
        b.append('\0');
}

inline void appendU32(QByteArray& b, std::uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }

// One header field: its code, the signature of its variant, the text.
inline void appendField(QByteArray& fields, char code, char type, const QByteArray& text)
{
    if (text.isEmpty())
        return;
    pad(fields, 8);
    fields.append(code).append('\1').append(type).append('\0');
    appendU32(fields, std::uint32_t(text.size()));
    fields.append(text).append('\0');
}

}  // namespace detail

// The bytes of a method call with serial `serial` (not 0).
inline QByteArray methodCall(std::uint32_t serial, const Call& c)
{
    static_assert(std::endian::native == std::endian::little, "the messages are written little-endian");
    QByteArray fields;
    detail::appendField(fields, 1, 'o', c.path);
    detail::appendField(fields, 2, 's', c.interface);
    detail::appendField(fields, 3, 's', c.member);
    QByteArray m;
    m.append('l').append('\1').append(c.noReply ? '\1' : '\0').append('\1');
    detail::appendU32(m, 0);  // no body
    detail::appendU32(m, serial);
    detail::appendU32(m, std::uint32_t(fields.size()));
    m.append(fields);
    detail::pad(m, 8);
    return m;
}

// Writes as much of `bytes` as the socket takes, waiting up to `waitMs` for
// room each time it is full; the number of bytes written.
inline qsizetype writeSome(int fd, const QByteArray& bytes, int waitMs)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += n;
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        if (n < 0 && errno != EAGAIN)
            return done;
        if (::poll(&p, 1, waitMs) <= 0 || !(p.revents & POLLOUT))
            return done;
    }
    return done;
}

// What the other side has sent and is waiting to be read, without waiting:
// appended to `into`; false once it has closed the connection.
inline bool readAvailable(int fd, QByteArray& into)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            into.append(buffer, n);
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// True once the other side has closed the connection; what it sent before
// is read and dropped.
inline bool closedByPeer(int fd)
{
    QByteArray dropped;
    return !readAvailable(fd, dropped);
}

// Waits up to `waitMs` for the answer to authentication(): true when the
// server said OK, false when it refused, closed the connection or said
// nothing in time.
inline bool answeredOk(int fd, int waitMs)
{
    QByteArray answer;
    for (;;) {
        const bool open = readAvailable(fd, answer);
        if (answer.contains("\r\n"))
            return answer.startsWith("OK ");
        pollfd p{fd, POLLIN, 0};
        if (!open || ::poll(&p, 1, waitMs) <= 0)
            return false;
    }
}

// Counts the messages in what a server sent after authenticating: the
// "OK <guid>" line first, then messages, framed by their headers.
class Stream {
public:
    // Takes `bytes`; the number of whole messages seen so far.
    int feed(const QByteArray& bytes)
    {
        buffer_.append(bytes);
        if (!answered_) {
            const qsizetype end = buffer_.indexOf("\r\n");
            if (end < 0)
                return messages_;
            answered_ = true;
            authenticated_ = buffer_.startsWith("OK ");
            buffer_.remove(0, end + 2);
        }
        qsizetype at = 0;
        while (authenticated_ && buffer_.size() - at >= 16) {
            std::uint32_t body = 0;
            std::uint32_t fields = 0;
            std::memcpy(&body, buffer_.constData() + at + 4, 4);
            std::memcpy(&fields, buffer_.constData() + at + 12, 4);
            const qsizetype size = 16 + ((qsizetype(fields) + 7) & ~qsizetype(7)) + qsizetype(body);
            if (buffer_.size() - at < size)
                break;
            at += size;
            ++messages_;
        }
        buffer_.remove(0, at);
        return messages_;
    }
    // The server has answered the authentication (with "OK" or a refusal).
    bool answered() const { return answered_; }
    bool authenticated() const { return authenticated_; }

private:
    QByteArray buffer_;
    bool answered_ = false;
    bool authenticated_ = false;
    int messages_ = 0;
};

}  // namespace qv::test::raw
