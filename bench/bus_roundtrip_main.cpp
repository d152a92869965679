// bus_roundtrip: what one call to qv_Runtime costs, against the floor of the
// same bytes over plain Unix sockets, all measured in this run on a private
// dbus-daemon that activates the server of this build.
//
//   a) a typed property read, org.freedesktop.DBus.Properties.Get (qv_Meter lEnd)
//   b) the same read late bound: Invoke(0x68030009, flags 2)
//   c) the floor: a Unix-socket ping-pong with the sizes of those messages,
//      direct (2 processes) and through a relay process (3 processes and 4
//      hops, the shape of a call through the daemon)
//   d) the server's start on the first request (activation to first reply),
//      and its resident memory when idle with one object held
//   e) a) and b) again with a plain sd-bus client, against a minimal sd-bus
//      server in the same run, and f) peer to peer (see SdBusComparison.h),
//      unpinned and with every process on one CPU
//
// Usage: bus_roundtrip [--server PATH] [--peer PATH] [--minimal PATH] [--pin CPU|none]
//                      [--batches N] [--calls N] [--starts N]

#include "Main.h"
#include "Options.h"
#include "PrivateBus.h"
#include "ProcStatus.h"
#include "RawSockets.h"
#include "SdBusComparison.h"
#include "Timing.h"

#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <stdexcept>

using namespace bench;
using qv::client::ObjectHandle;

namespace {

constexpr qint32 kDispIdLEnd = 0x68030009;
constexpr quint16 kPropertyGet = 2;

struct Options : CommonOptions {
    QString peer = QStringLiteral(QV_POST_RECEIVER_DEFAULT);
    QString minimal = QStringLiteral(QV_MINIMAL_SERVER_DEFAULT);
    QString pin = QStringLiteral("0");
    int calls = 500;
    int starts = 5;

    explicit Options(const QStringList& args)
    {
        parse(args, {{"--peer", &peer}, {"--minimal", &minimal}, {"--pin", &pin}, {"--calls", &calls}, {"--starts", &starts}});
    }
    // The CPU of the pinned run; -1 for none.
    int pinCpu() const { return cpuToPin(pin); }
};

void idle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

struct MessageSizes {
    std::uint32_t getRequest = 0, getReply = 0, invokeRequest = 0, invokeReply = 0;
};

// The bytes a client sends and gets for one Get and one Invoke, counted on
// the wire by a relay between a second client connection and the daemon.
MessageSizes measureSizes(PrivateBus& bus)
{
    constexpr int kCalls = 100;
    MessageSizes s;
    const QString relayPath = QDir(QDir::tempPath()).filePath(QStringLiteral("qv-bench-relay-%1.sock").arg(QCoreApplication::applicationPid()));
    CountingRelay relay(relayPath.toStdString(), bus.socketPath().toStdString());
    {
        // Through the bus: the relay sits in front of the daemon's socket.
        qv::client::Connection conn(QString::fromStdString(relay.address()), qv::client::Connection::Route::Bus);
        qv::client::Meter meter(conn);
        meter.handle().get(QStringLiteral("lEnd"));
        meter.handle().invoke(kDispIdLEnd, kPropertyGet, {});

        const auto get = relay.bytesPerCall(kCalls, [&] { meter.handle().get(QStringLiteral("lEnd")); });
        const auto invoke = relay.bytesPerCall(kCalls, [&] { meter.handle().invoke(kDispIdLEnd, kPropertyGet, {}); });
        s = {get.request, get.reply, invoke.request, invoke.reply};
    }
    return s;
}

struct StartFigures {
    std::vector<double> coldMs;   // first CreateObject with no server running
    std::vector<double> warmMs;   // the next CreateObject, server running
    std::vector<double> exitMs;   // last Release until the process has gone
};

StartFigures measureStarts(PrivateBus& bus, qv::client::Connection& conn, int starts)
{
    StartFigures f;
    for (int r = 0; r < starts; ++r) {
        if (bus.serverPid() != 0)
            throw std::runtime_error("a server is still running before a start");
        auto t0 = Clock::now();
        ObjectHandle first = conn.create(QStringLiteral("qv_Meter"));
        f.coldMs.push_back(microsecondsSince(t0) / 1000);
        const qint64 pid = bus.serverPid();
        if (pid <= 0)
            throw std::runtime_error("no server process after the first CreateObject");
        t0 = Clock::now();
        ObjectHandle second = conn.create(QStringLiteral("qv_Meter"));
        f.warmMs.push_back(microsecondsSince(t0) / 1000);
        t0 = Clock::now();
        first = ObjectHandle();
        second = ObjectHandle();
        if (!PrivateBus::waitForExit(pid, 10000))
            throw std::runtime_error("the server did not end after the last Release");
        f.exitMs.push_back(microsecondsSince(t0) / 1000);
    }
    return f;
}

QString list(const std::vector<double>& v, int decimals)
{
    QStringList parts;
    for (double x : v)
        parts << QString::number(x, 'f', decimals);
    return parts.join(QLatin1Char(' '));
}

int run(const Options& o, RawPeers& raw)
{
    PrivateBus bus(o.server);
    bus.printHeading("bus_roundtrip");
    qv::client::Connection conn = bus.client();

    // d) start on the first request, before anything else has started the server.
    const StartFigures starts = measureStarts(bus, conn, o.starts);
    std::vector<double> peerStartMs;
    for (int r = 0; r < o.starts; ++r) {
        const auto t0 = Clock::now();
        auto peer = bus.startClient(o.peer, {QStringLiteral("0")});
        peerStartMs.push_back(microsecondsSince(t0) / 1000);
        PrivateBus::finishClient(*peer);
    }

    // One object held from here on: the server stays up for a) to c).
    qv::client::Meter meter(conn);
    meter.setLEnd(500);
    const qint64 serverPid = bus.serverPid();

    idle(500);
    const ProcMemory serverMem = readProcMemory(serverPid);
    auto peer = bus.startClient(o.peer, {QStringLiteral("0")});
    idle(300);
    const ProcMemory peerMem = readProcMemory(peer->processId());
    PrivateBus::finishClient(*peer);

    const MessageSizes sizes = measureSizes(bus);
    std::printf("  message sizes, client side, counted on the wire: Properties.Get request %u B, reply %u B; "
                "Invoke request %u B, reply %u B\n",
                sizes.getRequest, sizes.getReply, sizes.invokeRequest, sizes.invokeReply);

    if (meter.handle().get(QStringLiteral("lEnd")).toLong() != 500
        || meter.handle().invoke(kDispIdLEnd, kPropertyGet, {}).result.toLong() != 500)
        throw std::runtime_error("lEnd does not read back as 500");

    // In turns: one batch of each kind per round, raw batches 10 times as long.
    const int rawCalls = o.calls * 10;
    auto readGet = [&] { meter.handle().get(QStringLiteral("lEnd")); };
    auto readInvoke = [&] { meter.handle().invoke(kDispIdLEnd, kPropertyGet, {}); };
    BatchTimes get, invoke, rawGet, rawInvoke, relayGet, relayInvoke;
    inTurns(o.batches, {{&get, [&] { return timeBatch(o.calls, readGet); }},
                        {&invoke, [&] { return timeBatch(o.calls, readInvoke); }},
                        {&rawGet, [&] { return raw.direct(sizes.getRequest, sizes.getReply, rawCalls); }},
                        {&rawInvoke, [&] { return raw.direct(sizes.invokeRequest, sizes.invokeReply, rawCalls); }},
                        {&relayGet, [&] { return raw.relayed(sizes.getRequest, sizes.getReply, rawCalls); }},
                        {&relayInvoke, [&] { return raw.relayed(sizes.invokeRequest, sizes.invokeReply, rawCalls); }}});

    std::printf("  per-call times: median of %d rounds (min..max); a round is one batch of each, bus %d calls, raw sockets %d;"
                " ratios: median of the ratios of each round\n",
                o.batches, o.calls, rawCalls);
    std::printf("RESULT a) Properties.Get lEnd round trip: %.1f us (%.1f..%.1f) | baseline c) raw Unix-socket ping-pong "
                "%u/%u B, 2 processes: %.2f us | ratio a/c %.1f\n",
                get.median(), get.min(), get.max(), sizes.getRequest, sizes.getReply, rawGet.median(), medianRatio(get, rawGet));
    std::printf("RESULT b) Invoke 0x68030009 flags 2 round trip: %.1f us (%.1f..%.1f) | baseline c) raw Unix-socket ping-pong "
                "%u/%u B, 2 processes: %.2f us | ratio b/c %.1f\n",
                invoke.median(), invoke.min(), invoke.max(), sizes.invokeRequest, sizes.invokeReply, rawInvoke.median(),
                medianRatio(invoke, rawInvoke));
    std::printf("RESULT c') raw ping-pong through a relay process (3 processes, 4 hops like the daemon): Get sizes %.2f us, "
                "Invoke sizes %.2f us | ratio a/c' %.1f, b/c' %.1f\n",
                relayGet.median(), relayInvoke.median(), medianRatio(get, relayGet), medianRatio(invoke, relayInvoke));
    std::printf("RESULT d) server start, first CreateObject with no server to its reply: %.1f ms median of %d (%s) | "
                "baseline start of a bare QCoreApplication+QtDBus client until connected: %.1f ms (%s) | ratio %.1f\n",
                medianOf(starts.coldMs), o.starts, qPrintable(list(starts.coldMs, 1)), medianOf(peerStartMs),
                qPrintable(list(peerStartMs, 1)), medianOf(starts.coldMs) / medianOf(peerStartMs));
    std::printf("  CreateObject with the server running: %.2f ms median (ratio first/next %.0f); last Release until the "
                "process has gone: %.1f ms median\n",
                medianOf(starts.warmMs), medianOf(starts.coldMs) / medianOf(starts.warmMs), medianOf(starts.exitMs));
    std::printf("RESULT d) server resident memory, idle with one qv_Meter held: VmRSS %lld kB (anon %lld, file %lld) | "
                "baseline bare QCoreApplication+QtDBus client: VmRSS %lld kB (anon %lld, file %lld) | ratio %.1f\n",
                serverMem.vmRssKb, serverMem.rssAnonKb, serverMem.rssFileKb, peerMem.vmRssKb, peerMem.rssAnonKb, peerMem.rssFileKb,
                double(serverMem.vmRssKb) / double(peerMem.vmRssKb));

    compareOverSdBus(bus, raw, {o.minimal, o.calls, o.batches, o.pinCpu()});
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The echo and relay processes are forked before Qt starts any thread.
    RawPeers raw = RawPeers::start();
    return bench::benchmarkMain(argc, argv, "bus_roundtrip", [&raw](const QStringList& args) { return run(Options(args), raw); });
}
