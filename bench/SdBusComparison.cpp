/*
 * Times Properties.Get and Invoke of lEnd from a plain sd-bus client against qv_Runtime and a
 * minimal sd-bus server, both through the daemon and on direct connections. compareOverSdBus
 * starts the minimal server and opens four MeterClients. It then counts each call's bytes through
 * a CountingRelay, so that the raw Unix-socket ping-pong can use the same sizes. measure takes the
 * twelve series in turns and prints one RESULT line per call and path. It runs unpinned, and once
 * more pinned when pinCpu is not negative.
 */
#include "SdBusComparison.h"

#include "Pinning.h"
#include "PrivateBus.h"
#include "RawSockets.h"
#include "SdBusClient.h"
#include "Timing.h"

#include <QDir>
#include <QProcess>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr std::int32_t kDispIdLEnd = 0x68030009;
// Every MeterClient writes this value and reads it back before any timing, so both servers answer
// with the same value.
constexpr std::int32_t kLEnd = 500;
const std::string kMinimalName = "bench.MinimalServer";

// A client holding a qv_Meter (or the minimal server's stand-in) whose
// lEnd is kLEnd.
struct MeterClient {
    SdBusClient client;
    std::string path;

    // client is declared before path, so it is moved in before createObject runs on it; swapping
    // the two members would break this. The value is checked through both Get and Invoke, so both
    // calls timed later are known to return kLEnd.
    explicit MeterClient(SdBusClient c) : client(std::move(c)), path(client.createObject("qv_Meter"))
    {
        client.setLong(path, "qv_Meter", "lEnd", kLEnd);
        if (client.getLong(path, "qv_Meter", "lEnd") != kLEnd || client.invokeGetLong(path, kDispIdLEnd) != kLEnd)
            throw std::runtime_error("lEnd does not read back as " + std::to_string(kLEnd));
    }
    // Results are discarded; only the round trip is timed.
    void get() { client.getLong(path, "qv_Meter", "lEnd"); }
    void invoke() { client.invokeGetLong(path, kDispIdLEnd); }
};

struct Sizes {
    std::uint32_t getRequest = 0, getReply = 0, invokeRequest = 0, invokeReply = 0;
};

// The bytes of one Get and one Invoke each way, counted by a relay in front
// of the socket at `target`; `connect` makes the client from the relay's
// address.
template <typename Connect>
Sizes countSizes(const QString& relayPath, const std::string& target, Connect connect)
{
    // The CreateObject, Set and read-back checks in MeterClient's constructor run before
    // bytesPerCall, so only the counted calls enter the sizes. The client and the relay both end
    // at return, before the second count on the same relay path.
    constexpr int kCalls = 100;
    CountingRelay relay(relayPath.toStdString(), target);
    MeterClient m(connect(relay.address()));
    const auto get = relay.bytesPerCall(kCalls, [&] { m.get(); });
    const auto invoke = relay.bytesPerCall(kCalls, [&] { m.invoke(); });
    return {get.request, get.reply, invoke.request, invoke.reply};
}

std::string socketOf(const std::string& address)
{
    const std::string prefix = "unix:path=";
    if (address.rfind(prefix, 0) != 0)
        throw std::runtime_error("not a unix:path address: " + address);
    // For example, "unix:path=/run/a.sock,guid=x" gives "/run/a.sock". With no comma, find returns
    // npos, the length stays huge, and substr takes the rest of the string.
    return address.substr(prefix.size(), address.find(',') - prefix.size());
}

// Everything that takes part in a round trip.
struct Parties {
    PrivateBus& bus;
    RawPeers& raw;
    MeterClient& ours;
    MeterClient& minimal;
    MeterClient& oursPeer;
    MeterClient& minimalPeer;
    std::vector<pid_t> pids;
};

struct Row {
    BatchTimes ours, minimal, raw;
};

void printRow(const char* what, const char* path, const QString& mode, const Row& r, std::uint32_t request, std::uint32_t reply)
{
    std::printf("RESULT %s %s, plain sd-bus client, %s: qv_Runtime %.1f us (%.1f..%.1f) | baseline minimal sd-bus server "
                "%.1f us | ratio ours/minimal %.2f | raw Unix-socket ping-pong %u/%u B: %.2f us, ratio ours/raw %.1f\n",
                what, path, qPrintable(mode), r.ours.median(), r.ours.min(), r.ours.max(), r.minimal.median(),
                medianRatio(r.ours, r.minimal), request, reply, r.raw.median(), medianRatio(r.ours, r.raw));
}

void measure(Parties& p, const SdBusComparisonOptions& o, const Sizes& bus, const Sizes& peer, const QString& mode)
{
    // For example, calls 500 gives 5000 ping-pongs per raw batch.
    const int rawCalls = o.calls * 10;
    // batch copies each call lambda but holds o by reference. Everything captured outlives
    // inTurns, which runs each batch before it returns.
    auto batch = [&](auto call) { return [&o, call] { return timeBatch(o.calls, call); }; };
    auto rawBatch = [&](std::uint32_t request, std::uint32_t reply) {
        return [&p, request, reply, rawCalls] { return p.raw.direct(request, reply, rawCalls); };
    };
    Row get, invoke, peerGet, peerInvoke;
    // All twelve series take one batch per round after a warm-up round that is not kept. A passing
    // load therefore falls on ours, minimal and raw alike, and medianRatio compares batches from
    // the same round.
    inTurns(o.batches, {{&get.ours, batch([&] { p.ours.get(); })},
                        {&get.minimal, batch([&] { p.minimal.get(); })},
                        {&get.raw, rawBatch(bus.getRequest, bus.getReply)},
                        {&invoke.ours, batch([&] { p.ours.invoke(); })},
                        {&invoke.minimal, batch([&] { p.minimal.invoke(); })},
                        {&invoke.raw, rawBatch(bus.invokeRequest, bus.invokeReply)},
                        {&peerGet.ours, batch([&] { p.oursPeer.get(); })},
                        {&peerGet.minimal, batch([&] { p.minimalPeer.get(); })},
                        {&peerGet.raw, rawBatch(peer.getRequest, peer.getReply)},
                        {&peerInvoke.ours, batch([&] { p.oursPeer.invoke(); })},
                        {&peerInvoke.minimal, batch([&] { p.minimalPeer.invoke(); })},
                        {&peerInvoke.raw, rawBatch(peer.invokeRequest, peer.invokeReply)}});
    printRow("e) Properties.Get lEnd", "through dbus-daemon", mode, get, bus.getRequest, bus.getReply);
    printRow("e) Invoke 0x68030009 flags 2", "through dbus-daemon", mode, invoke, bus.invokeRequest, bus.invokeReply);
    printRow("f) Properties.Get lEnd", "peer to peer", mode, peerGet, peer.getRequest, peer.getReply);
    printRow("f) Invoke 0x68030009 flags 2", "peer to peer", mode, peerInvoke, peer.invokeRequest, peer.invokeReply);
}

}  // namespace

void compareOverSdBus(PrivateBus& bus, RawPeers& raw, const SdBusComparisonOptions& o)
{
    const QDir runtime(bus.runtimeDir());
    const QString minimalSocket = runtime.filePath(QStringLiteral("minimal.sock"));
    auto minimalServer = bus.startClient(o.minimalServer, {QStringLiteral("--name"), QString::fromStdString(kMinimalName),
                                                          QStringLiteral("--listen"), minimalSocket});
    const std::string address = bus.address().toStdString();
    MeterClient ours(SdBusClient::onBus(address, "qv_Runtime.Server"));
    MeterClient minimal(SdBusClient::onBus(address, kMinimalName));
    // GetPeerAddress is asked through the daemon; an empty answer means qv_Runtime offers no
    // socket for direct clients.
    const std::string peerAddress = ours.client.peerAddress();
    if (peerAddress.empty())
        throw std::runtime_error("qv_Runtime offers no address for direct connections");
    MeterClient oursPeer(SdBusClient::direct(peerAddress));
    // The minimal server listens on the socket passed with --listen, so its direct address is
    // built here rather than asked for.
    MeterClient minimalPeer(SdBusClient::direct("unix:path=" + minimalSocket.toStdString()));

    const QString relayPath = runtime.filePath(QStringLiteral("relay.sock"));
    // Through the daemon, the relay sits in front of the bus socket; peer to peer, it sits in
    // front of qv_Runtime's own socket, which socketOf extracts.
    const Sizes busSizes = countSizes(relayPath, bus.socketPath().toStdString(),
                                      [](const std::string& a) { return SdBusClient::onBus(a, "qv_Runtime.Server"); });
    const Sizes peerSizes = countSizes(relayPath, socketOf(peerAddress), [](const std::string& a) { return SdBusClient::direct(a); });
    std::printf("  plain sd-bus client, message sizes counted on the wire: through the daemon Get %u/%u B, Invoke %u/%u B; "
                "peer to peer Get %u/%u B, Invoke %u/%u B\n",
                busSizes.getRequest, busSizes.getReply, busSizes.invokeRequest, busSizes.invokeReply, peerSizes.getRequest,
                peerSizes.getReply, peerSizes.invokeRequest, peerSizes.invokeReply);

    Parties p{bus, raw, ours, minimal, oursPeer, minimalPeer, raw.processIds()};
    // The pinned set is the raw peers, then this process, the daemon, qv_Runtime and the minimal
    // server.
    p.pids.insert(p.pids.end(), {::getpid(), pid_t(bus.daemonPid()), pid_t(bus.serverPid()), pid_t(minimalServer->processId())});
    measure(p, o, busSizes, peerSizes, QStringLiteral("unpinned"));
    // The pinned run reuses the connections and counted sizes of the unpinned run. Afterwards the
    // same pids are passed again with -1.
    if (o.pinCpu >= 0) {
        pinProcesses(p.pids, o.pinCpu);
        measure(p, o, busSizes, peerSizes, QStringLiteral("all pinned to CPU %1").arg(o.pinCpu));
        pinProcesses(p.pids, -1);
    }
    PrivateBus::finishClient(*minimalServer);
}

}  // namespace bench
