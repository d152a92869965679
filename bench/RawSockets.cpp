/*
 * Measures plain-socket round trips and the byte counts of bus calls. RawPeers::start() forks two
 * echo processes and one relay over socketpairs, keeping only the two ends the parent talks on.
 * direct() and relayed() time request/reply batches through pingPong(). CountingRelay's thread
 * accepts one connection, connects on to a target socket and copies bytes both ways, counting
 * them, until a byte on its wake pipe stops it.
 */
#include "RawSockets.h"

#include "Timing.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

// Loops because a stream write may take fewer bytes than asked. Retries on EINTR; returns false on
// an error or a zero-byte write.
bool writeAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Returns false on an error or on EOF before n bytes arrive, which is how the children notice the
// parent closed its end.
bool readAll(int fd, char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

// One batch: {request size, reply size, count}, then count exchanges.
struct BatchHeader {
    std::uint32_t requestBytes;
    std::uint32_t replyBytes;
    std::uint32_t count;
};

// Per header, reads count requests of requestBytes and answers each with replyBytes of 'r', then
// waits for the next header. EOF anywhere ends the process via _exit, which skips the atexit
// handlers and static destructors copied by fork.
[[noreturn]] void serveEcho(int fd)
{
    std::vector<char> in, out;
    BatchHeader h{};
    while (readAll(fd, reinterpret_cast<char*>(&h), sizeof h)) {
        in.resize(h.requestBytes);
        out.assign(h.replyBytes, 'r');
        for (std::uint32_t i = 0; i < h.count; ++i)
            if (!readAll(fd, in.data(), in.size()) || !writeAll(fd, out.data(), out.size()))
                ::_exit(0);
    }
    ::_exit(0);
}

[[noreturn]] void serveRelay(int a, int b)
{
    char buf[65536];
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            ::_exit(1);
        }
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t r = ::read(fds[i].fd, buf, sizeof buf);
            // Forwards whatever one read returned, up to 64 KiB, so a message may pass in pieces.
            // EOF or an error on either side ends the relay, and its exit passes EOF on to the
            // echo behind it.
            if (r <= 0 || !writeAll(fds[1 - i].fd, buf, static_cast<std::size_t>(r)))
                ::_exit(0);
        }
    }
}

void socketPair(int fds[2])
{
    // SOCK_CLOEXEC keeps these ends out of any program this process later starts with exec.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
}

double pingPong(int fd, std::uint32_t requestBytes, std::uint32_t replyBytes, int calls)
{
    std::vector<char> request(requestBytes, 'q');
    std::vector<char> reply(replyBytes);
    const BatchHeader h{requestBytes, replyBytes, static_cast<std::uint32_t>(calls)};
    // The header is sent before the clock starts, so only the exchanges are timed; the result is
    // the mean microseconds per exchange.
    if (!writeAll(fd, reinterpret_cast<const char*>(&h), sizeof h))
        throw std::runtime_error("echo process gone");
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        if (!writeAll(fd, request.data(), request.size()) || !readAll(fd, reply.data(), reply.size()))
            throw std::runtime_error("echo process gone");
    return microsecondsSince(start) / calls;
}

}  // namespace

RawPeers RawPeers::start()
{
    RawPeers p;
    int direct[2], toRelay[2], relayToEcho[2];
    socketPair(direct);
    socketPair(toRelay);
    socketPair(relayToEcho);
    // Lists every end so each child can close all but its own; a child holding a stray end would
    // keep a peer from ever seeing EOF.
    const int all[6] = {direct[0], direct[1], toRelay[0], toRelay[1], relayToEcho[0], relayToEcho[1]};
    // Each child keeps only its own ends open, so it sees EOF when we close ours.
    auto spawn = [&](auto serve, std::initializer_list<int> keep) {
        const pid_t pid = ::fork();
        if (pid < 0)
            throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
        if (pid == 0) {
            for (int fd : all)
                if (std::find(keep.begin(), keep.end(), fd) == keep.end())
                    ::close(fd);
            serve();
        }
        return pid;
    };
    p.children_[0] = spawn([&] { serveEcho(direct[1]); }, {direct[1]});
    p.children_[1] = spawn([&] { serveRelay(toRelay[1], relayToEcho[0]); }, {toRelay[1], relayToEcho[0]});
    p.children_[2] = spawn([&] { serveEcho(relayToEcho[1]); }, {relayToEcho[1]});
    ::close(direct[1]);
    ::close(toRelay[1]);
    ::close(relayToEcho[0]);
    ::close(relayToEcho[1]);
    // The parent has closed the children's ends, including both ends of relayToEcho, and keeps
    // only these two.
    p.directFd_ = direct[0];
    p.relayFd_ = toRelay[0];
    return p;
}

RawPeers::RawPeers(RawPeers&& o) noexcept : directFd_(o.directFd_), relayFd_(o.relayFd_)
{
    // The moved-from object is left with -1 everywhere, so its destructor closes nothing and waits
    // for no child.
    for (int i = 0; i < 3; ++i) {
        children_[i] = o.children_[i];
        o.children_[i] = -1;
    }
    o.directFd_ = o.relayFd_ = -1;
}

RawPeers::~RawPeers()
{
    if (directFd_ >= 0)
        ::close(directFd_);
    if (relayFd_ >= 0)
        ::close(relayFd_);
    // Closing first matters: the children exit only on EOF, so waiting first would block forever.
    for (pid_t pid : children_)
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
}

double RawPeers::direct(std::uint32_t requestBytes, std::uint32_t replyBytes, int calls)
{
    return pingPong(directFd_, requestBytes, replyBytes, calls);
}

double RawPeers::relayed(std::uint32_t requestBytes, std::uint32_t replyBytes, int calls)
{
    return pingPong(relayFd_, requestBytes, replyBytes, calls);
}

CountingRelay::CountingRelay(const std::string& listenPath, const std::string& targetPath)
    : listenPath_(listenPath), targetPath_(targetPath)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (listenPath.size() >= sizeof addr.sun_path)
        throw std::runtime_error("socket path too long: " + listenPath);
    std::memcpy(addr.sun_path, listenPath.c_str(), listenPath.size() + 1);
    ::unlink(listenPath.c_str());
    // Any old socket file was unlinked first so bind succeeds; backlog 1, since run() accepts a
    // single connection.
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 1) != 0)
        throw std::runtime_error("cannot listen on " + listenPath + ": " + std::strerror(errno));
    if (::pipe2(wake_, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    thread_ = std::thread([this] { run(); });
}

CountingRelay::~CountingRelay()
{
    // One byte on the pipe makes either poll in run() return; the shared descriptors are closed
    // only after join.
    const char stop = 's';
    (void)!::write(wake_[1], &stop, 1);
    thread_.join();
    ::close(wake_[0]);
    ::close(wake_[1]);
    ::close(listenFd_);
    ::unlink(listenPath_.c_str());
}

void CountingRelay::run()
{
    pollfd acceptFds[2] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (::poll(acceptFds, 2, -1) < 0 && errno == EINTR) {
    }
    if (acceptFds[1].revents)
        return;
    const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, targetPath_.c_str(), std::min(targetPath_.size() + 1, sizeof addr.sun_path - 1));
    const int bus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // When the target cannot be reached, the client is closed at once and sees its connection end.
    if (bus < 0 || ::connect(bus, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(client);
        if (bus >= 0)
            ::close(bus);
        return;
    }
    char buf[65536];
    pollfd fds[3] = {{client, POLLIN, 0}, {bus, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[2].revents)
            break;
        bool closed = false;
        for (int i = 0; i < 2 && !closed; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t r = ::read(fds[i].fd, buf, sizeof buf);
            // A chunk is counted only after it was forwarded whole; index 0 is the client, so its
            // bytes go to up_, the bus's to down_.
            if (r <= 0 || !writeAll(fds[1 - i].fd, buf, static_cast<std::size_t>(r))) {
                closed = true;
                break;
            }
            (i == 0 ? up_ : down_) += static_cast<std::uint64_t>(r);
        }
        if (closed)
            break;
    }
    ::close(client);
    ::close(bus);
}

}  // namespace bench
