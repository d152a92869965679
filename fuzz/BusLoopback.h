#pragma once
// A D-Bus connection inside the fuzzing process: libdbus sends raw messages
// to a QDBusServer of the same process, and QtDBus hands them to an object
// the way the server receives its calls. So a message made from fuzz bytes
// reaches our reader exactly as QtDBus read it off the socket.

#include <QDBusMessage>
#include <QDBusServer>

#include <dbus/dbus.h>

#include <memory>
#include <optional>

namespace qv::fuzz {

class BusReceiver;

class BusLoopback {
public:
    // The path every message sent must be addressed to.
    static constexpr const char* kPath = "/qv/fuzz";

    BusLoopback();
    ~BusLoopback();
    BusLoopback(const BusLoopback&) = delete;
    BusLoopback& operator=(const BusLoopback&) = delete;

    // Sends the method call and returns it as QtDBus received it; nullopt
    // when QtDBus did not hand it on.
    std::optional<QDBusMessage> deliver(DBusMessage* call);

private:
    void send(DBusMessage* message);

    std::unique_ptr<BusReceiver> receiver_;
    QDBusServer server_;
    DBusConnection* client_ = nullptr;
};

}  // namespace qv::fuzz
