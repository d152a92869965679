/*
 * Wraps one libsystemd connection and builds, sends and decodes the few method calls the bus
 * benchmarks time. Every public call takes the same path: newCall makes the method-call message,
 * sd_bus_message_append fills in its arguments, call blocks until the reply comes, and
 * sd_bus_message_read takes the result out. Message owns each request and reply and unrefs it at
 * scope exit. A negative sd-bus return becomes a std::runtime_error through check.
 */
#include "SdBusClient.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace bench {

namespace {

constexpr std::int32_t kPropertyGet = 2;
constexpr std::uint16_t kVarTypeLong = 3;

// sd-bus reports failure as a negative errno, so -r names the error; for example, r = -ENOENT
// gives "<what>: No such file or directory".
void check(int r, const std::string& what)
{
    if (r < 0)
        throw std::runtime_error(what + ": " + std::strerror(-r));
}

// Each setup step runs only if the steps before it succeeded. On the first failure the half-made
// bus is unref'd before check throws, so no connection is left open. With busClient false the
// connection goes straight to a server instead of to a bus.
sd_bus* open(const std::string& address, bool busClient)
{
    sd_bus* bus = nullptr;
    check(sd_bus_new(&bus), "sd_bus_new");
    int r = sd_bus_set_address(bus, address.c_str());
    if (r >= 0)
        r = sd_bus_set_bus_client(bus, busClient);
    if (r >= 0)
        r = sd_bus_start(bus);
    if (r < 0) {
        sd_bus_unref(bus);
        check(r, "cannot connect to " + address);
    }
    return bus;
}

// For example, "qv_Meter" gives "qv_Runtime._qv_Meter", the same interface that meterStart and
// meterUpdate spell out.
std::string interfaceOf(const std::string& className) { return "qv_Runtime._" + className; }

}  // namespace

SdBusClient SdBusClient::onBus(const std::string& address, const std::string& destination)
{
    return SdBusClient(open(address, true), destination);
}

SdBusClient SdBusClient::direct(const std::string& address) { return SdBusClient(open(address, false), std::string()); }

// The source is left with a null bus, so only the new object closes the connection.
SdBusClient::SdBusClient(SdBusClient&& other) noexcept
    : bus_(std::exchange(other.bus_, nullptr)), destination_(std::move(other.destination_))
{
}

SdBusClient::~SdBusClient() { sd_bus_flush_close_unref(bus_); }

SdBusClient::Message SdBusClient::newCall(const std::string& path, const char* interface, const char* member)
{
    sd_bus_message* m = nullptr;
    check(sd_bus_message_new_method_call(bus_, &m, destination(), path.c_str(), interface, member),
          std::string("cannot make a call of ") + member);
    return Message(m);
}

SdBusClient::Message SdBusClient::call(const Message& request, const char* what)
{
    // A timeout of 0 lets sd-bus use its default. The error text takes the error reply's name and
    // message, or strerror when the reply had no message, and the error is freed before the throw.
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call(bus_, request.m, 0, &error, &reply);
    if (r < 0) {
        const std::string text = std::string(what) + ": " + (error.name ? error.name : "") + " " +
                                 (error.message ? error.message : std::strerror(-r));
        sd_bus_error_free(&error);
        throw std::runtime_error(text);
    }
    return Message(reply);
}

std::string SdBusClient::createObject(const std::string& className)
{
    const Message m = newCall("/qv_Runtime", "qv_Runtime.Factory", "CreateObject");
    check(sd_bus_message_append(m.m, "s", ("qv_Runtime." + className).c_str()), "CreateObject");
    const Message reply = call(m, "CreateObject");
    const char* path = nullptr;
    // path points into the reply; it is copied into the returned string before reply is unref'd.
    check(sd_bus_message_read(reply.m, "o", &path), "the reply of CreateObject");
    return path;
}

std::string SdBusClient::peerAddress()
{
    const Message reply = call(newCall("/qv_Runtime", "qv_Runtime.Factory", "GetPeerAddress"), "GetPeerAddress");
    const char* address = nullptr;
    check(sd_bus_message_read(reply.m, "s", &address), "the reply of GetPeerAddress");
    return address;
}

// The reply is awaited only so that an error reply throws; its contents are not read.
void SdBusClient::release(const std::string& path) { const Message reply = call(newCall(path, "qv_Runtime.Object", "Release"), "Release"); }

void SdBusClient::setLong(const std::string& path, const std::string& className, const char* property, std::int32_t value)
{
    const Message m = newCall(path, "org.freedesktop.DBus.Properties", "Set");
    check(sd_bus_message_append(m.m, "ssv", interfaceOf(className).c_str(), property, "i", value), "Properties.Set");
    const Message reply = call(m, "Properties.Set");
}

std::int32_t SdBusClient::getLong(const std::string& path, const std::string& className, const char* property)
{
    const Message m = newCall(path, "org.freedesktop.DBus.Properties", "Get");
    check(sd_bus_message_append(m.m, "ss", interfaceOf(className).c_str(), property), "Properties.Get");
    const Message reply = call(m, "Properties.Get");
    std::int32_t value = 0;
    check(sd_bus_message_read(reply.m, "v", "i", &value), "the reply of Properties.Get");
    return value;
}

std::int32_t SdBusClient::invokeGetLong(const std::string& path, std::int32_t dispId)
{
    const Message m = newCall(path, "qv_Runtime.Dispatch", "Invoke");
    // The arguments are dispId, then flags kPropertyGet as a uint16, then an (VARTYPE, variant)
    // array whose element count is 0.
    check(sd_bus_message_append(m.m, "iqa(qv)", dispId, std::uint16_t(kPropertyGet), 0), "Invoke");
    const Message reply = call(m, "Invoke");
    std::uint16_t varType = 0;
    std::int32_t value = 0;
    // The reply holds the result as a (VARTYPE, variant) pair whose variant must contain an int32,
    // then an argument array that is skipped. The VARTYPE is checked only after both parts parse.
    check(sd_bus_message_read(reply.m, "(qv)", &varType, "i", &value), "the result of Invoke");
    check(sd_bus_message_skip(reply.m, "a(qv)"), "the arguments of Invoke");
    if (varType != kVarTypeLong)
        throw std::runtime_error("Invoke returned VARTYPE " + std::to_string(varType) + ", not Long");
    return value;
}

bool SdBusClient::meterStart(const std::string& path, const char* caption, const char* label, std::int32_t min, std::int32_t max)
{
    const Message m = newCall(path, "qv_Runtime._qv_Meter", "AllgmeterStart");
    // The leading struct is lParenthWnd as a Long 0, and the trailing int16 -1 is bShowCancel.
    check(sd_bus_message_append(m.m, "(qv)ssiin", kVarTypeLong, "i", 0, caption, label, min, max, std::int16_t(-1)),
          "AllgmeterStart");
    const Message reply = call(m, "AllgmeterStart");
    int started = 0;
    check(sd_bus_message_read(reply.m, "b", &started), "the reply of AllgmeterStart");
    return started != 0;
}

bool SdBusClient::meterUpdate(const std::string& path, std::int32_t value)
{
    const Message m = newCall(path, "qv_Runtime._qv_Meter", "AllgmeterUpdate");
    check(sd_bus_message_append(m.m, "i", value), "AllgmeterUpdate");
    const Message reply = call(m, "AllgmeterUpdate");
    int cancelled = 0;
    check(sd_bus_message_read(reply.m, "b", &cancelled), "the reply of AllgmeterUpdate");
    return cancelled != 0;
}

}  // namespace bench
