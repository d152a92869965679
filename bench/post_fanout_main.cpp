// post_fanout: one PostSend delivered to 10 receivers in 3 client processes
// (4 + 3 + 3 qv_Post objects), per message and per delivery, against a plain
// property read through the same connection measured in the same run. The
// sender sends with bPostReceiveOff set, so its own qv_Post does not
// receive; every receiver adds 1 to lMessageID, so the message that comes
// back tells how many receivers it passed.
//
// The floor of such a fan-out on this machine, with no work of ours in it:
// a plain sd-bus client calls 3 minimal servers directly, 4 + 3 + 3 calls
// one after the other, against one call to one of them. Ten calls to three
// processes in turn cost more than ten to one (each wakes a process that
// slept meanwhile), and the floor shows how much.
//
// Both are measured unpinned and (unless --pin none) again with every
// process on CPU --pin (default 0).
//
// Usage: post_fanout [--server PATH] [--receiver PATH] [--minimal PATH] [--pin CPU|none] [--batches N] [--messages N]

#include "Main.h"
#include "Options.h"
#include "Pinning.h"
#include "PrivateBus.h"
#include "SdBusClient.h"
#include "Timing.h"

#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace bench;

namespace {

constexpr int kReceiversPerProcess[] = {4, 3, 3};
constexpr int kReceivers = 4 + 3 + 3;

constexpr int kCallsPerMinimal[] = {4, 3, 3};
constexpr const char* kMinimalPath = "/qv_Runtime/qv_Meter/1";

struct Options : CommonOptions {
    QString receiver = QStringLiteral(QV_POST_RECEIVER_DEFAULT);
    QString minimal = QStringLiteral(QV_MINIMAL_SERVER_DEFAULT);
    QString pin = QStringLiteral("0");
    int messages = 100;

    explicit Options(const QStringList& args)
    {
        parse(args, {{"--receiver", &receiver}, {"--minimal", &minimal}, {"--pin", &pin}, {"--messages", &messages}});
    }
};

// A message like the suite sends to tell other windows a record changed.
qv::PostMessage sampleMessage()
{
    qv::PostMessage m;
    m.eSenderType = qv::POST_SENDER_AVA;
    m.sSenderSubType = QStringLiteral("LV");
    m.lSenderID = 4711;
    m.eMessageType = qv::POST_MESSAGE_REFRESH;
    m.sDB_Source = QStringLiteral("Projekt.db");
    m.sDB_IDList = QStringLiteral("12;13;14");
    return m;
}

// Sends one message and returns how many receivers it passed.
int sendOne(const qv::client::Post& post)
{
    qv::PostMessage m = sampleMessage();
    bool receiveOff = true;
    post.PostSend(m, receiveOff);
    return m.lMessageID;
}

// The plain floor: 3 minimal servers, each with a direct connection.
struct PlainFanOut {
    std::vector<std::unique_ptr<QProcess>> servers;
    std::vector<bench::SdBusClient> clients;

    PlainFanOut(PrivateBus& bus, const QString& program)
    {
        const QDir runtime(bus.runtimeDir());
        for (int i = 0; i < 3; ++i) {
            const QString socket = runtime.filePath(QStringLiteral("minimal%1.sock").arg(i));
            servers.push_back(bus.startClient(program, {QStringLiteral("--name"), QStringLiteral("org.qv.bench.Minimal%1").arg(i),
                                                         QStringLiteral("--listen"), socket}));
            clients.push_back(bench::SdBusClient::direct("unix:path=" + socket.toStdString()));
        }
    }
    void one() { clients[0].getLong(kMinimalPath, "qv_Meter", "lEnd"); }
    void ten()
    {
        for (std::size_t s = 0; s < clients.size(); ++s)
            for (int k = 0; k < kCallsPerMinimal[s]; ++k)
                clients[s].getLong(kMinimalPath, "qv_Meter", "lEnd");
    }
};

// The figures of one mode (unpinned, or pinned).
struct FanOutRow {
    BatchTimes fanout, get, plainTen, plainOne;
};

int run(const Options& o)
{
    PrivateBus bus(o.server);
    bus.printHeading("post_fanout");
    qv::client::Connection conn = bus.client();
    qv::client::Meter meter(conn);
    qv::client::Post post(conn);
    int ownReceipts = 0;
    post.onPostReceive([&ownReceipts](qv::PostMessage&) { ++ownReceipts; });

    // Batches of PostSend and of the baseline Get in turns (see Timing.h).
    auto readGet = [&] { meter.handle().get(QStringLiteral("lEnd")); };
    const int getCalls = o.messages * 5;
    auto measure = [&](int messagesPerBatch, auto send, BatchTimes& sends, BatchTimes& gets) {
        inTurns(o.batches, {{&sends, [&] { return timeBatch(messagesPerBatch, send); }},
                            {&gets, [&] { return timeBatch(getCalls, readGet); }}});
    };

    // With nobody receiving: what a PostSend costs by itself.
    if (sendOne(post) != 0)
        throw std::runtime_error("a message was received with no receiver running");
    BatchTimes alone, getAlone;
    measure(getCalls, [&] { sendOne(post); }, alone, getAlone);

    std::vector<std::unique_ptr<QProcess>> receivers;
    for (int n : kReceiversPerProcess)
        receivers.push_back(bus.startClient(o.receiver, {QString::number(n)}));
    PlainFanOut plain(bus, o.minimal);

    const int passed = sendOne(post);
    if (passed != kReceivers)
        throw std::runtime_error("a message passed " + std::to_string(passed) + " receivers, not " + std::to_string(kReceivers));
    int wrong = 0;
    int rounds = 0;
    auto measureRow = [&](FanOutRow& row) {
        ++rounds;
        inTurns(o.batches, {{&row.fanout, [&] { return timeBatch(o.messages, [&] { wrong += sendOne(post) != kReceivers; }); }},
                            {&row.get, [&] { return timeBatch(getCalls, readGet); }},
                            {&row.plainTen, [&] { return timeBatch(o.messages, [&] { plain.ten(); }); }},
                            {&row.plainOne, [&] { return timeBatch(getCalls, [&] { plain.one(); }); }}});
    };
    FanOutRow unpinned, pinned;
    measureRow(unpinned);
    const int cpu = cpuToPin(o.pin);
    std::vector<pid_t> pids{pid_t(QCoreApplication::applicationPid()), pid_t(bus.daemonPid()), pid_t(bus.serverPid())};
    for (const auto& r : receivers)
        pids.push_back(pid_t(r->processId()));
    for (const auto& m : plain.servers)
        pids.push_back(pid_t(m->processId()));
    if (cpu >= 0) {
        pinProcesses(pids, cpu);
        measureRow(pinned);
        pinProcesses(pids, -1);
    }

    quint64 delivered = 0;
    for (auto& r : receivers) {
        const QString out = PrivateBus::finishClient(*r);
        const qsizetype at = out.lastIndexOf(QLatin1String("received "));
        if (at >= 0)
            delivered += out.mid(at + 9).trimmed().toULongLong();
    }
    for (auto& m : plain.servers)
        PrivateBus::finishClient(*m);
    // + the check, and a warm-up batch per row
    const quint64 sent = 1 + quint64(rounds) * quint64(o.batches + 1) * quint64(o.messages);
    std::printf("  %d receivers in 3 processes (4+3+3); %llu messages sent, %llu deliveries counted by the receivers "
                "(expected %llu); %d came back with a wrong count; sender's own qv_Post received %d\n",
                kReceivers, static_cast<unsigned long long>(sent), static_cast<unsigned long long>(delivered),
                static_cast<unsigned long long>(sent * kReceivers), wrong, ownReceipts);
    std::printf("  per-message times: median of %d rounds (min..max); a round is %d PostSends to the receivers (%d with no "
                "receiver), %d Gets, %d plain fan-outs of 10 calls and %d plain calls; ratios: median of the ratios of each round\n",
                o.batches, o.messages, getCalls, getCalls, o.messages, getCalls);

    auto printRow = [&](const FanOutRow& r, const QString& mode) {
        BatchTimes perDelivery;
        for (double us : r.fanout.perCallUs)
            perDelivery.add(us / kReceivers);
        std::printf("RESULT PostSend to %d receivers, %s: %.1f us per message (%.1f..%.1f), %.1f us per delivery | baseline "
                    "Properties.Get round trip: %.1f us | ratio per message %.1f, per delivery %.2f\n",
                    kReceivers, qPrintable(mode), r.fanout.median(), r.fanout.min(), r.fanout.max(), perDelivery.median(),
                    r.get.median(), medianRatio(r.fanout, r.get), medianRatio(perDelivery, r.get));
        std::printf("RESULT floor, %s: 10 plain sd-bus calls to 3 minimal servers in turn (4+3+3): %.1f us | baseline one "
                    "call to one of them: %.1f us | ratio %.1f\n",
                    qPrintable(mode), r.plainTen.median(), r.plainOne.median(), medianRatio(r.plainTen, r.plainOne));
    };
    printRow(unpinned, QStringLiteral("unpinned"));
    std::printf("RESULT PostSend with no receiver: %.1f us | baseline Properties.Get round trip: %.1f us | ratio %.2f\n",
                alone.median(), getAlone.median(), medianRatio(alone, getAlone));
    const double marginal = (unpinned.fanout.median() - alone.median()) / kReceivers;
    std::printf("  each delivery adds %.1f us to a PostSend ((to %d receivers - to none) / %d) = %.2f Get round trips\n",
                marginal, kReceivers, kReceivers, marginal / unpinned.get.median());
    if (cpu >= 0)
        printRow(pinned, QStringLiteral("all pinned to CPU %1").arg(cpu));
    return wrong == 0 && delivered == sent * kReceivers && ownReceipts == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    return bench::benchmarkMain(argc, argv, "post_fanout", [](const QStringList& args) { return run(Options(args)); });
}
