#pragma once
// The floor a bus round trip is compared with: the same bytes sent over plain
// Unix stream sockets between processes, with no marshalling, routing or
// event loop. Two topologies:
//   direct  client <-> echo                   (2 processes, 2 socket hops)
//   relayed client <-> relay <-> echo         (3 processes, 4 hops: the shape
//                                              of a call through dbus-daemon)
// And a relay thread that counts the bytes a bus connection sends and gets,
// so the floor uses the real sizes of the bus messages.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class RawPeers {
public:
    // Forks the echo and relay processes. Call it first in main(), before
    // any thread exists (Qt's bus connection starts one).
    static RawPeers start();
    RawPeers(RawPeers&&) noexcept;
    RawPeers& operator=(RawPeers&&) = delete;
    ~RawPeers();  // closes the sockets: the children see EOF and end

    // Exchanges a request of requestBytes for a reply of replyBytes `calls`
    // times; returns the microseconds per exchange.
    double direct(std::uint32_t requestBytes, std::uint32_t replyBytes, int calls);
    double relayed(std::uint32_t requestBytes, std::uint32_t replyBytes, int calls);

    // The echo and relay processes (to pin them with the others).
    std::vector<pid_t> processIds() const { return {children_, children_ + 3}; }

private:
    RawPeers() = default;
    int directFd_ = -1;
    int relayFd_ = -1;
    pid_t children_[3] = {-1, -1, -1};
};

// Listens on listenPath for one connection and forwards it, byte for byte, to
// the Unix socket at targetPath, counting the bytes each way. A D-Bus client
// connected to address() talks to the bus as usual (same user, so the
// EXTERNAL authentication passes).
class CountingRelay {
public:
    CountingRelay(const std::string& listenPath, const std::string& targetPath);
    ~CountingRelay();
    CountingRelay(const CountingRelay&) = delete;
    CountingRelay& operator=(const CountingRelay&) = delete;

    std::string address() const { return "unix:path=" + listenPath_; }
    std::uint64_t clientToBus() const { return up_.load(); }
    std::uint64_t busToClient() const { return down_.load(); }

    // Runs `call` `calls` times; the bytes of one request and one reply.
    struct PerCall {
        std::uint32_t request, reply;
    };
    template <typename Call>
    PerCall bytesPerCall(int calls, Call&& call) const
    {
        const std::uint64_t up = clientToBus(), down = busToClient();
        for (int i = 0; i < calls; ++i)
            call();
        return {static_cast<std::uint32_t>((clientToBus() - up + calls / 2) / calls),
                static_cast<std::uint32_t>((busToClient() - down + calls / 2) / calls)};
    }

private:
    void run();
    std::string listenPath_;
    std::string targetPath_;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<std::uint64_t> up_{0};
    std::atomic<std::uint64_t> down_{0};
    std::thread thread_;
};

}  // namespace bench
