#pragma once
// A plain sd-bus client: the calls the bus benchmarks time, made with
// libsystemd alone, so no client library of ours is in the figures and the
// same code talks to qv_Runtime and to the minimal baseline server, through
// the daemon or directly. Blocking calls, one connection, no event loop.
// Every failure throws std::runtime_error.

#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>

namespace bench {

class SdBusClient {
public:
    // A client of the bus at `address` (it says Hello and gets a unique
    // name); its calls go to `destination`.
    static SdBusClient onBus(const std::string& address, const std::string& destination);
    // A direct connection to the server listening at `address`; its calls
    // name no destination.
    static SdBusClient direct(const std::string& address);

    SdBusClient(SdBusClient&& other) noexcept;
    SdBusClient& operator=(SdBusClient&&) = delete;
    ~SdBusClient();

    // qv_Runtime.Factory.CreateObject("qv_Runtime.<className>") at /qv_Runtime: the object's path.
    std::string createObject(const std::string& className);
    // qv_Runtime.Factory.GetPeerAddress.
    std::string peerAddress();
    // qv_Runtime.Object.Release.
    void release(const std::string& path);

    // Properties.Set / Properties.Get of an int32 property of the typed
    // interface qv_Runtime._<className>.
    void setLong(const std::string& path, const std::string& className, const char* property, std::int32_t value);
    std::int32_t getLong(const std::string& path, const std::string& className, const char* property);
    // qv_Runtime.Dispatch.Invoke(dispId, 2 = property get, no args): the
    // result, which must be a Long (VARTYPE 3).
    std::int32_t invokeGetLong(const std::string& path, std::int32_t dispId);

    // qv_Meter's typed methods: AllgmeterStart(lParenthWnd 0, caption, label,
    // min, max, bShowCancel -1) and AllgmeterUpdate(value); their Boolean result.
    bool meterStart(const std::string& path, const char* caption, const char* label, std::int32_t min, std::int32_t max);
    bool meterUpdate(const std::string& path, std::int32_t value);

private:
    // Owns one message.
    struct Message {
        explicit Message(sd_bus_message* message) : m(message) {}
        Message(const Message&) = delete;
        Message& operator=(const Message&) = delete;
        ~Message() { sd_bus_message_unref(m); }
        sd_bus_message* m;
    };

    SdBusClient(sd_bus* bus, std::string destination) : bus_(bus), destination_(std::move(destination)) {}
    const char* destination() const { return destination_.empty() ? nullptr : destination_.c_str(); }
    // Sends `request` and waits for the reply; throws on an error reply.
    Message call(const Message& request, const char* what);
    Message newCall(const std::string& path, const char* interface, const char* member);

    sd_bus* bus_;
    std::string destination_;
};

}  // namespace bench
