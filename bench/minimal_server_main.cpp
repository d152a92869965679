// bench_minimal_server: the baseline of the bus benchmarks. The least a
// server on sd-bus does to answer the calls they time, with the replies of
// qv_Runtime's sizes at a path like its objects':
//   /qv_Runtime            qv_Runtime.Factory.CreateObject(s) -> o
//                          (always /qv_Runtime/qv_Meter/1)
//   /qv_Runtime/qv_Meter/1 qv_Runtime._qv_Meter: property lEnd (i, read and write)
//                          qv_Runtime.Dispatch.Invoke(i, q, a(qv)) -> ((qv), a(qv)):
//                          lEnd as (3, <i>) and no arguments back
// Its loop is sd_bus_process + sd_bus_wait, nothing else.
//
// Usage: bench_minimal_server --name NAME [--listen SOCKET]
// Connects to the session bus (DBUS_SESSION_BUS_ADDRESS), owns NAME, prints
// "ready" and serves until its standard input closes. With --listen it also
// accepts direct (peer-to-peer) connections on that Unix socket, each served
// by a thread of its own with the same loop.

#include <systemd/sd-bus.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr const char* kMeterPath = "/qv_Runtime/qv_Meter/1";
constexpr std::int32_t kDispIdLEnd = 0x68030009;
constexpr std::uint16_t kVarTypeLong = 3;

// One connection's meter: its lEnd.
struct Meter {
    std::int32_t lEnd = 0;
};

int createObject(sd_bus_message* m, void*, sd_bus_error*)
{
    const char* progId = nullptr;
    const int r = sd_bus_message_read(m, "s", &progId);
    if (r < 0)
        return r;
    return sd_bus_reply_method_return(m, "o", kMeterPath);
}

int invoke(sd_bus_message* m, void* userdata, sd_bus_error* error)
{
    std::int32_t dispId = 0;
    std::uint16_t flags = 0;
    int r = sd_bus_message_read(m, "iq", &dispId, &flags);
    if (r >= 0)
        r = sd_bus_message_skip(m, "a(qv)");
    if (r < 0)
        return r;
    if (dispId != kDispIdLEnd)
        return sd_bus_error_set(error, "qv_Runtime.Error.Automation", "438: no such member");
    const auto* meter = static_cast<const Meter*>(userdata);
    return sd_bus_reply_method_return(m, "(qv)a(qv)", kVarTypeLong, "i", meter->lEnd, 0);
}

const sd_bus_vtable kFactory[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("CreateObject", "s", "o", createObject, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kMeter[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_WRITABLE_PROPERTY("lEnd", "i", nullptr, nullptr, offsetof(Meter, lEnd), SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kDispatch[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Invoke", "iqa(qv)", "(qv)a(qv)", invoke, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

bool fail(const char* what, int r)
{
    std::fprintf(stderr, "bench_minimal_server: %s: %s\n", what, std::strerror(-r));
    return false;
}

// Registers the objects on `bus` for `meter`.
bool addObjects(sd_bus* bus, Meter* meter)
{
    int r = sd_bus_add_object_vtable(bus, nullptr, "/qv_Runtime", "qv_Runtime.Factory", kFactory, nullptr);
    if (r >= 0)
        r = sd_bus_add_object_vtable(bus, nullptr, kMeterPath, "qv_Runtime._qv_Meter", kMeter, meter);
    if (r >= 0)
        r = sd_bus_add_object_vtable(bus, nullptr, kMeterPath, "qv_Runtime.Dispatch", kDispatch, meter);
    return r >= 0 || fail("cannot add the objects", r);
}

void serve(sd_bus* bus)
{
    for (;;) {
        int r = sd_bus_process(bus, nullptr);
        if (r > 0)
            continue;
        if (r >= 0)
            r = sd_bus_wait(bus, UINT64_MAX);
        if (r < 0 && r != -EINTR)
            return;
    }
}

// One direct connection, served until the peer closes it.
void servePeer(int fd)
{
    Meter meter;
    sd_bus* bus = nullptr;
    sd_id128_t id{};
    sd_id128_randomize(&id);
    int r = sd_bus_new(&bus);
    if (r >= 0)
        r = sd_bus_set_fd(bus, fd, fd);
    if (r >= 0)
        r = sd_bus_set_server(bus, 1, id);
    if (r >= 0)
        r = sd_bus_start(bus);
    if (r >= 0 && addObjects(bus, &meter))
        serve(bus);
    sd_bus_flush_close_unref(bus);
}

int listenOn(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0)
        return -1;
    return fd;
}

void acceptPeers(int listenFd)
{
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            std::thread(servePeer, fd).detach();
        else if (errno != EINTR)
            return;
    }
}

// Ends the process when standard input closes (the benchmark is done).
void endWithStdin()
{
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    std::fflush(stdout);
    ::_exit(0);
}

}  // namespace

int main(int argc, char* argv[])
{
    std::string name, listenPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        (option == "--listen" ? listenPath : name) = argv[i + 1];
    }
    if (name.empty()) {
        std::fprintf(stderr, "usage: bench_minimal_server --name NAME [--listen SOCKET]\n");
        return 2;
    }
    if (!listenPath.empty()) {
        const int fd = listenOn(listenPath);
        if (fd < 0)
            return fail("cannot listen", -errno), 1;
        std::thread(acceptPeers, fd).detach();
    }
    Meter meter;
    sd_bus* bus = nullptr;
    int r = sd_bus_open_user(&bus);
    if (r < 0)
        return fail("cannot connect to the session bus", r), 1;
    if (!addObjects(bus, &meter))
        return 1;
    r = sd_bus_request_name(bus, name.c_str(), 0);
    if (r < 0)
        return fail("cannot own the name", r), 1;
    std::thread(endWithStdin).detach();
    std::printf("ready\n");
    std::fflush(stdout);
    serve(bus);
    sd_bus_flush_close_unref(bus);
    return 0;
}
