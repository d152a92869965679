// meter_update: what a progress meter costs a client.
//  a) AllgmeterUpdate with the meter window visible (the bar moves and is
//     repainted at once on every call), against a plain property read through
//     the bus (Properties.Get lEnd) measured in the same run, in turns;
//  b) a client loop of 100 000 items with a little work per item, once
//     without and once with an AllgmeterUpdate on every item: the time the
//     meter adds per item and to the whole loop;
//  c) a) on a direct (peer-to-peer) connection to the server, made with a
//     plain sd-bus client (no daemon, no client library), against
//     Properties.Get lEnd on the same connection.
// The window is drawn on the X display given by --display or $DISPLAY (run
// under xvfb-run on a machine without one); with neither the server draws
// off screen and says so.
//
// Usage: meter_update [--server PATH] [--display :N] [--batches N] [--calls N] [--items N]

#include "Main.h"
#include "Options.h"
#include "PrivateBus.h"
#include "SdBusClient.h"
#include "Timing.h"

#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <cstdio>
#include <stdexcept>

using namespace bench;

namespace {

struct Options : CommonOptions {
    QString display = qEnvironmentVariable("DISPLAY");
    int calls = 500;
    int items = 100000;

    explicit Options(const QStringList& args) { parse(args, {{"--display", &display}, {"--calls", &calls}, {"--items", &items}}); }
};

// The client's own work per item: a hash of a short record, about a
// microsecond, so the loop is not empty.
quint64 workOn(int item)
{
    const QByteArray record = QByteArray("Position ") + QByteArray::number(item) + " Menge 12,5 m2 EP 47,11";
    const QByteArray h = QCryptographicHash::hash(record, QCryptographicHash::Md5);
    return static_cast<quint8>(h[0]);
}

// c): a second meter, on a direct connection, visible while it is updated.
void updatesPeerToPeer(PrivateBus& bus, const Options& o)
{
    const std::string peerAddress = SdBusClient::onBus(bus.address().toStdString(), "qv_Runtime.Server").peerAddress();
    if (peerAddress.empty())
        throw std::runtime_error("the server offers no address for direct connections");
    SdBusClient peer = SdBusClient::direct(peerAddress);
    const std::string path = peer.createObject("qv_Meter");
    if (!peer.meterStart(path, "Benchmark", "Positionen werden gerechnet", 0, o.items))
        throw std::runtime_error("the meter did not start on the direct connection");
    int value = 0;
    auto update = [&] {
        if (peer.meterUpdate(path, value))
            throw std::runtime_error("cancel reported although nobody pressed it");
        value = (value + 1) % o.items;
    };
    auto readGet = [&] { peer.getLong(path, "qv_Meter", "lEnd"); };
    BatchTimes updates, gets;
    inTurns(o.batches, {{&updates, [&] { return timeBatch(o.calls, update); }}, {&gets, [&] { return timeBatch(o.calls, readGet); }}});
    std::printf("RESULT c) AllgmeterUpdate peer to peer, plain sd-bus client, window visible: %.1f us per call (%.1f..%.1f) = "
                "%.0f calls/s | baseline Properties.Get lEnd peer to peer: %.1f us | ratio %.2f\n",
                updates.median(), updates.min(), updates.max(), 1e6 / updates.median(), gets.median(), medianRatio(updates, gets));
}

int run(const Options& o)
{
    PrivateBus bus(o.server, o.display);
    bus.printHeading("meter_update", QStringLiteral("window on ") +
                                         (o.display.isEmpty() ? QStringLiteral("the offscreen platform (no display given)") : o.display));
    qv::client::Connection conn = bus.client();
    qv::client::Meter meter(conn);
    QString caption = QStringLiteral("Benchmark");
    if (!meter.AllgmeterStart(0, caption, QStringLiteral("Positionen werden gerechnet"), 0, o.items, -1))
        throw std::runtime_error("the meter did not start");

    int value = 0;
    auto update = [&] {
        if (meter.AllgmeterUpdate(value))
            throw std::runtime_error("cancel reported although nobody pressed it");
        value = (value + 1) % o.items;
    };
    auto readGet = [&] { meter.handle().get(QStringLiteral("lEnd")); };
    BatchTimes updates, gets;
    inTurns(o.batches, {{&updates, [&] { return timeBatch(o.calls, update); }}, {&gets, [&] { return timeBatch(o.calls, readGet); }}});
    std::printf("RESULT a) AllgmeterUpdate, window visible: %.1f us per call (%.1f..%.1f) = %.0f calls/s | baseline "
                "Properties.Get lEnd round trip: %.1f us | ratio %.2f\n",
                updates.median(), updates.min(), updates.max(), 1e6 / updates.median(), gets.median(), medianRatio(updates, gets));

    quint64 sink = 0;
    const auto bare0 = Clock::now();
    for (int i = 0; i < o.items; ++i)
        sink += workOn(i);
    const double bareUs = microsecondsSince(bare0);
    const auto metered0 = Clock::now();
    for (int i = 0; i < o.items; ++i) {
        sink += workOn(i);
        if (meter.AllgmeterUpdate(i))
            throw std::runtime_error("cancel reported although nobody pressed it");
    }
    const double meteredUs = microsecondsSince(metered0);
    meter.AllgmeterEnd();
    std::printf("RESULT b) loop of %d items: %.2f s with an update per item | baseline the same loop without the meter: %.3f s "
                "| the meter adds %.1f us per item (ratio %.0f) (checksum %llu)\n",
                o.items, meteredUs / 1e6, bareUs / 1e6, (meteredUs - bareUs) / o.items, meteredUs / bareUs,
                static_cast<unsigned long long>(sink % 1000));
    updatesPeerToPeer(bus, o);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    return bench::benchmarkMain(argc, argv, "meter_update", [](const QStringList& args) { return run(Options(args)); });
}
