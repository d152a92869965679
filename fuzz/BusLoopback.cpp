/*
 * Runs an in-process D-Bus pair over a Unix socket pair, with an sd-bus server connection on one
 * end and a raw client descriptor on the other. connect has the client authenticate by driving the
 * server while reading its replies. deliver writes a call and then a Flush call, and processes the
 * server until the filter sees Flush. onMessage leaves its result in received_, and deliver hands
 * it back and clears it. When processing fails, deliver reconnects and returns nullopt.
 */
#include "BusLoopback.h"

#include "automation/sdbus/SdWire.h"
#include "core/AutomationError.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::fuzz {

namespace {

// Sent after each message: once it arrives, sd-bus has dealt with the one
// before (delivered or dropped it).
constexpr const char* kFlushMember = "Flush";
// The timeout for sd_bus_wait in processUntilFlushed, given in microseconds there: 10000 ms
// becomes 10,000,000 µs.
constexpr int kPollMs = 10000;

// Aborts instead of throwing, so a broken loopback stops the run rather than passing as an
// ordinary input.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bus loopback: %s\n", what);
    std::abort();
}

}  // namespace

BusLoopback::BusLoopback() { connect(); }

BusLoopback::~BusLoopback() { disconnect(); }

void BusLoopback::connect()
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        fail("no socket pair");
    // fds[0] goes to sd-bus as both input and output descriptor; fds[1] stays the raw client end.
    client_ = fds[1];
    sd_id128_t id{};
    sd_id128_randomize(&id);
    if (sd_bus_new(&server_) < 0 || sd_bus_set_fd(server_, fds[0], fds[0]) < 0 || sd_bus_set_server(server_, 1, id) < 0
        || sd_bus_add_filter(server_, &filter_, &BusLoopback::onMessage, this) < 0 || sd_bus_start(server_) < 0)
        fail("the server end does not start");
    // EXTERNAL with our own uid, as every D-Bus library does it.
    const QByteArray uid = QByteArray::number(geteuid()).toHex();
    // The handshake opens with one NUL byte; the uid is sent as hex of its decimal text, so uid
    // 1000 becomes "31303030".
    const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n";
    writeAll(hello.constData(), size_t(hello.size()));
    QByteArray answer;
    // The server answers only while it is processed, so each pass drains it first and then polls
    // the client without waiting.
    while (!answer.contains("\r\n")) {
        while (sd_bus_process(server_, nullptr) > 0) {
        }
        pollfd p{client_, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            char buf[256];
            const ssize_t n = read(client_, buf, sizeof buf);
            if (n <= 0)
                fail("the server end closed during authentication");
            answer.append(buf, n);
        }
    }
    if (!answer.startsWith("OK "))
        fail("authentication refused");
    // After BEGIN the server reads whatever follows as messages.
    writeAll("BEGIN\r\n", 7);
}

void BusLoopback::disconnect()
{
    // The filter slot is released before the bus. The descriptor is closed only while it is valid,
    // so a repeated call does nothing.
    sd_bus_slot_unref(filter_);
    filter_ = nullptr;
    sd_bus_flush_close_unref(server_);
    server_ = nullptr;
    if (client_ >= 0)
        close(client_);
    client_ = -1;
}

void BusLoopback::writeAll(const char* data, size_t size)
{
    // The server end is read while the client end is written: a message
    // larger than the socket's buffer would otherwise never get through.
    while (size > 0) {
        // MSG_DONTWAIT turns a full buffer into EAGAIN instead of a block, and MSG_NOSIGNAL turns
        // a closed peer into an error instead of SIGPIPE.
        const ssize_t n = send(client_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN)
            return;  // closed: the flush will not come
        // Processing the server reads from the socket and frees room for the rest.
        if (sd_bus_process(server_, nullptr) < 0)
            return;
    }
}

// A return of 1 marks the message handled; 0 lets sd-bus go on with it.
int BusLoopback::onMessage(sd_bus_message* m, void* userdata, sd_bus_error*)
{
    auto* self = static_cast<BusLoopback*>(userdata);
    if (sd_bus_message_is_method_call(m, "qv.Fuzz", kFlushMember)) {
        self->flushed_ = true;
        return 1;
    }
    if (!sd_bus_message_is_method_call(m, nullptr, nullptr))
        return 0;
    try {
        self->received_ = sdbus::readMessage(m, QStringLiteral("peer:1"));
    } catch (const AutomationError& e) {
        self->received_ = e.description();
    }
    return 1;
}

bool BusLoopback::processUntilFlushed()
{
    // The loop ends only on Flush. When there is nothing to process, it waits up to kPollMs, and a
    // timeout aborts.
    while (!flushed_) {
        const int r = sd_bus_process(server_, nullptr);
        if (r < 0)
            return false;
        if (r == 0 && sd_bus_wait(server_, uint64_t(kPollMs) * 1000u) <= 0)
            fail("a message was neither delivered nor dropped");
    }
    return true;
}

std::optional<BusLoopback::Received> BusLoopback::deliver(DBusMessage* call)
{
    // Flush follows the call on the same stream, so its arrival means the call was handled first.
    DBusMessage* flush = dbus_message_new_method_call(nullptr, kPath, "qv.Fuzz", kFlushMember);
    for (DBusMessage* m : {call, flush}) {
        // serial_ starts at 1, so the first deliver numbers its messages 2 and 3.
        dbus_message_set_serial(m, ++serial_);
        char* bytes = nullptr;
        int length = 0;
        if (!dbus_message_marshal(m, &bytes, &length))
            fail("out of memory");
        writeAll(bytes, size_t(length));
        dbus_free(bytes);
    }
    dbus_message_unref(flush);
    received_.reset();
    flushed_ = false;
    if (!processUntilFlushed()) {
        // sd-bus closed the connection on what it would not read.
        disconnect();
        // The next input then gets a fresh, authenticated connection.
        connect();
        return std::nullopt;
    }
    return std::exchange(received_, std::nullopt);
}

}  // namespace qv::fuzz
