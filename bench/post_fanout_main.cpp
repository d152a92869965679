// post_fanout: one PostSend delivered to 10 receivers in 3 client processes
// (4 + 3 + 3 qv_Post objects), per message and per delivery, against a plain
// property read through the bus measured in the same run. The sender sends
// with bPostReceiveOff set, so its own qv_Post does not receive; every
// receiver adds 1 to lMessageID, so the message that comes back tells how
// many receivers it passed.
//
// Usage: post_fanout [--server PATH] [--receiver PATH] [--batches N] [--messages N]

#include "Main.h"
#include "Options.h"
#include "PrivateBus.h"
#include "Timing.h"

#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace bench;

namespace {

constexpr int kReceiversPerProcess[] = {4, 3, 3};
constexpr int kReceivers = 4 + 3 + 3;

struct Options : CommonOptions {
    QString receiver = QStringLiteral(QV_POST_RECEIVER_DEFAULT);
    int messages = 100;

    explicit Options(const QStringList& args) { parse(args, {{"--receiver", &receiver}, {"--messages", &messages}}); }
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

    const int passed = sendOne(post);
    if (passed != kReceivers)
        throw std::runtime_error("a message passed " + std::to_string(passed) + " receivers, not " + std::to_string(kReceivers));
    int wrong = 0;
    BatchTimes fanout, get;
    measure(o.messages, [&] { wrong += sendOne(post) != kReceivers; }, fanout, get);

    quint64 delivered = 0;
    for (auto& r : receivers) {
        const QString out = PrivateBus::finishClient(*r);
        const qsizetype at = out.lastIndexOf(QLatin1String("received "));
        if (at >= 0)
            delivered += out.mid(at + 9).trimmed().toULongLong();
    }
    const quint64 sent = 1 + quint64(o.batches + 1) * quint64(o.messages);  // + the check and the warm-up batch
    std::printf("  %d receivers in 3 processes (4+3+3); %llu messages sent, %llu deliveries counted by the receivers "
                "(expected %llu); %d came back with a wrong count; sender's own qv_Post received %d\n",
                kReceivers, static_cast<unsigned long long>(sent), static_cast<unsigned long long>(delivered),
                static_cast<unsigned long long>(sent * kReceivers), wrong, ownReceipts);
    std::printf("  per-message times: median of %d rounds (min..max); a round is %d PostSends to the receivers (%d with no "
                "receiver) and %d Gets; ratios: median of the ratios of each round\n",
                o.batches, o.messages, getCalls, getCalls);

    BatchTimes perDelivery;
    for (double us : fanout.perCallUs)
        perDelivery.add(us / kReceivers);
    const double marginal = (fanout.median() - alone.median()) / kReceivers;
    std::printf("RESULT PostSend to %d receivers: %.1f us per message (%.1f..%.1f), %.1f us per delivery | baseline "
                "Properties.Get round trip: %.1f us | ratio per message %.1f, per delivery %.2f\n",
                kReceivers, fanout.median(), fanout.min(), fanout.max(), perDelivery.median(), get.median(), medianRatio(fanout, get),
                medianRatio(perDelivery, get));
    std::printf("RESULT PostSend with no receiver: %.1f us | baseline Properties.Get round trip: %.1f us | ratio %.2f\n",
                alone.median(), getAlone.median(), medianRatio(alone, getAlone));
    std::printf("  each delivery adds %.1f us to a PostSend ((to %d receivers - to none) / %d) = %.2f Get round trips\n",
                marginal, kReceivers, kReceivers, marginal / get.median());
    return wrong == 0 && delivered == sent * kReceivers && ownReceipts == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    return bench::benchmarkMain(argc, argv, "post_fanout", [](const QStringList& args) { return run(Options(args)); });
}
