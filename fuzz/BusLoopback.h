#pragma once
// A D-Bus connection inside the fuzzing process: the server end is an sd-bus
// connection as the server runs it for a direct client; the client end is a
// raw socket that authenticates and then writes messages libdbus made from
// fuzz bytes, byte for byte. So a message reaches our reader exactly as
// sd-bus read it off the socket.

#include "automation/BusMessage.h"

#include <dbus/dbus.h>
#include <systemd/sd-bus.h>

#include <optional>
#include <variant>

namespace qv::fuzz {

class BusLoopback {
public:
    // The path every message sent must be addressed to.
    static constexpr const char* kPath = "/qv/fuzz";

    // What arrived: the message in our terms, or the reader's refusal.
    using Received = std::variant<wire::BusMessage, QString>;

    BusLoopback();
    ~BusLoopback();
    BusLoopback(const BusLoopback&) = delete;
    BusLoopback& operator=(const BusLoopback&) = delete;

    // Sends the method call; what the reader made of it, or nullopt when
    // sd-bus did not hand it on (it closes a connection that sends what it
    // will not read; the loopback then connects anew).
    std::optional<Received> deliver(DBusMessage* call);

private:
    static int onMessage(sd_bus_message* m, void* userdata, sd_bus_error* error);
    void connect();
    void disconnect();
    void writeAll(const char* data, size_t size);
    bool processUntilFlushed();

    sd_bus* server_ = nullptr;
    sd_bus_slot* filter_ = nullptr;
    int client_ = -1;
    quint32 serial_ = 1;
    bool flushed_ = false;
    std::optional<Received> received_;
};

}  // namespace qv::fuzz
