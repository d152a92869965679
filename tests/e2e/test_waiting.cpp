// Calls that wait, with real processes on a private bus: a receiver that
// never answers, a slow one, one that dies, a settings lock held by another
// process, a box nobody can see, a bus that goes away. Every call is answered
// as soon as its own wait is over, other clients are served meanwhile, and
// the server neither crashes nor grows while callers pile up.

#include "BusFixture.h"
#include "XvfbDisplay.h"

#include "automation/BusNames.h"
#include "automation/PostFields.h"
#include "automation/SlotTable.h"
#include "automation/Wire.h"
#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <limits>
#include <optional>

using namespace qv;

namespace {

constexpr int kMaxWaitingCalls = 64;         // the server's cap per client
constexpr int kMaxWaitingCallsInAll = 4096;  // and over all clients together
constexpr int kPostReceiveMessageId = 7;  // lMessageID among the fields
constexpr int kPostReceiveSendback = 13;  // bSendback

// A post receiver written against the bus directly: it answers PostReceive
// after `delayMs` (never when negative), setting bSendback for the message
// with `sendbackId`, so a test controls exactly how long a send waits.
class ScriptedReceiver {
public:
    ScriptedReceiver(int delayMs, qint32 sendbackId = -1) : delayMs_(delayMs), sendbackId_(sendbackId) {}

    void handle(const wire::BusMessage& call, const client::Replier& reply)
    {
        ++received;
        if (delayMs_ < 0)
            return;  // keeps the call open for ever
        QTimer::singleShot(delayMs_, [call, reply, id = sendbackId_] {
            QList<wire::BusValue> fields = call.args;
            if (fields.value(kPostReceiveMessageId).toInt64() == id)
                fields[kPostReceiveSendback] = wire::BusValue::boolean(true);
            reply(wire::BusMessage::reply(fields));
        });
    }

    int received = 0;

private:
    int delayMs_;
    qint32 sendbackId_;
};

// A qv_Post object of `conn` whose PostReceive goes to `receiver`.
client::ObjectHandle adviseReceiver(client::Connection& conn, ScriptedReceiver& receiver)
{
    client::ObjectHandle post = conn.create(QStringLiteral("qv_Post"));
    conn.exportObject(QStringLiteral("/receiver"), [&receiver](const wire::BusMessage& call, client::Replier reply) {
        receiver.handle(call, reply);
    });
    conn.callAndWait(wire::BusMessage::methodCall(post.service(), post.path(), busname::ObjectInterface, QStringLiteral("Advise"),
                                                  {wire::BusValue::objectPath(QStringLiteral("/receiver"))}));
    return post;
}

// A client process with one scripted receiver, which the test can take off
// the bus as if the process had died.
struct ReceiverClient {
    ReceiverClient(client::Connection c, int delayMs, qint32 sendbackId = -1)
        : conn(std::move(c)), receiver(delayMs, sendbackId), post(adviseReceiver(*conn, receiver))
    {
    }
    void die()
    {
        post = {};
        conn->unexport(QStringLiteral("/receiver"));
        conn.reset();
    }

    std::optional<client::Connection> conn;
    ScriptedReceiver receiver;
    client::ObjectHandle post;
};

// PostSend of `post` with message id `id`, as a raw call that is not waited for.
client::PendingCall sendAsync(client::Connection& conn, const client::ObjectHandle& post, qint32 id)
{
    const iface::Interface& itf = *iface::findClassInterface(QStringLiteral("qv_Post"));
    const iface::Slot& slot = *iface::findSlot(itf, QStringLiteral("PostSend"), iface::SlotKind::Method);
    PostMessage msg;
    msg.lMessageID = id;
    std::vector<Variant> args = postMessageToArgs(msg);
    args.push_back(Variant::boolean(false));
    QList<wire::BusValue> wireArgs;
    for (std::size_t i = 0; i < args.size(); ++i)
        wireArgs << wire::toArgument(args[i], slot.params[i].type);
    return conn.start(wire::BusMessage::methodCall(post.service(), post.path(), itf.busName(), QStringLiteral("PostSend"), wireArgs));
}

// A client whose sends wait for someone else's receiver; it may leave.
struct SenderClient {
    explicit SenderClient(client::Connection c) : conn(std::move(c)), post(conn->create(QStringLiteral("qv_Post"))) {}
    void leave()
    {
        post = {};
        conn.reset();
    }

    std::optional<client::Connection> conn;
    client::ObjectHandle post;
    QList<client::PendingCall> sends;
};

// A call of `c` that never waits (GetPeerAddress): the server's answer, an
// Error when it found no room.
wire::BusMessage quickCall(client::Connection& c)
{
    const client::PendingCall call = c.start(
        wire::BusMessage::methodCall(busname::Service, busname::RootPath, busname::FactoryInterface, QStringLiteral("GetPeerAddress")));
    serveUntil([&] { return call.isFinished(); });
    return call.reply();
}

int mappingsOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? int(maps.readAll().count('\n')) : -1;
}

qint64 residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

}  // namespace

class WaitingTest : public BusFixture {};

// Catches the stack overflow of nested waits (3 000 waiting sends ended the
// server), a missing cap, and memory that stays taken after the storm.
TEST_F(WaitingTest, ThousandsOfSendsBehindAReceiverThatNeverAnswersAreCappedAndLeaveNothingBehind)
{
    ReceiverClient receiverClient(client(), -1);
    ScriptedReceiver& never = receiverClient.receiver;
    auto sender = client();
    const client::ObjectHandle senderPost = sender.create(QStringLiteral("qv_Post"));
    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);
    // One send waiting first, so what a waiting call needs at all is counted
    // in the baseline.
    QList<client::PendingCall> sends{sendAsync(sender, senderPost, 0)};
    ASSERT_TRUE(waitUntil([&] { return never.received == 1; }));
    const qint64 before = residentKilobytes(pid);

    constexpr int kSends = 3000;
    for (int i = 1; i < kSends; ++i)
        sends << sendAsync(sender, senderPost, i);
    int refused = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            refused = 0;
            for (const client::PendingCall& s : sends)
                refused += s.isFinished() ? 1 : 0;
            return refused == kSends - kMaxWaitingCalls;
        },
        60000))
        << refused << " of the sends beyond the cap were answered";
    for (const client::PendingCall& s : sends) {
        if (!s.isFinished())
            continue;
        ASSERT_TRUE(s.isError());
        EXPECT_EQ(s.reply().errorName, QString(buserror::Automation));
        EXPECT_TRUE(s.reply().errorText().startsWith(QLatin1String("28: "))) << qPrintable(s.reply().errorText());
    }

    // Everybody else is still served at once.
    auto other = client();
    client::User user(other);
    user.setSUserName(QStringLiteral("Kurt"));
    EXPECT_EQ(user.sUserName(), QStringLiteral("Kurt"));

    // The receiver goes: its sink counts as answered and every waiting send
    // is done.
    const qint64 during = residentKilobytes(pid);
    receiverClient.die();
    ASSERT_TRUE(waitUntil([&] {
        for (const client::PendingCall& s : sends)
            if (!s.isFinished())
                return false;
        return true;
    }));
    int delivered = 0;
    for (const client::PendingCall& s : sends)
        delivered += s.isError() ? 0 : 1;
    EXPECT_EQ(delivered, kMaxWaitingCalls);
    const qint64 after = residentKilobytes(pid);
#if !defined(__SANITIZE_ADDRESS__)
    // (An address-sanitizer build keeps freed memory in quarantine on purpose.)
    EXPECT_LT(during - before, 8 * 1024) << "refused calls cost nothing that stays";
    EXPECT_LT(after - before, 8 * 1024) << "kB resident: " << before << " before, " << after << " after";
#endif
    RecordProperty("residentKilobytesBefore", int(before));
    RecordProperty("residentKilobytesDuring", int(during));
    RecordProperty("residentKilobytesAfter", int(after));
}

// Catches a server without a bound on the waiting calls of all clients
// together: many clients, each within its own bound, took every stack the
// process could map (about 32 000 waiting calls used up its map count).
// Beyond the bound every call is refused with 28, and a client that leaves
// makes room again.
TEST_F(WaitingTest, AllClientsTogetherHaveABoundOnWaitingCallsToo)
{
    ReceiverClient receiverClient(client(), -1);
    ScriptedReceiver& never = receiverClient.receiver;
    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);
    const int mappingsBefore = mappingsOf(pid);
    const qint64 before = residentKilobytes(pid);

    constexpr int kSenders = kMaxWaitingCallsInAll / kMaxWaitingCalls + 1;
    std::vector<std::unique_ptr<SenderClient>> senders;
    for (int i = 0; i < kSenders; ++i)
        senders.push_back(std::make_unique<SenderClient>(client()));
    for (const auto& s : senders)
        for (int k = 0; k < kMaxWaitingCalls; ++k)
            s->sends << sendAsync(*s->conn, s->post, k);
    constexpr int kBeyond = kSenders * kMaxWaitingCalls - kMaxWaitingCallsInAll;
    const auto answered = [&] {
        int n = 0;
        for (const auto& s : senders)
            for (const client::PendingCall& send : s->sends)
                n += send.isFinished() ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(waitUntil([&] { return answered() == kBeyond && never.received == kMaxWaitingCallsInAll; }, 60000))
        << answered() << " sends answered, " << never.received << " waiting";
    for (const auto& s : senders)
        for (const client::PendingCall& send : s->sends) {
            const QString text = send.reply().errorText();
            EXPECT_TRUE(!send.isFinished() || text.startsWith(QLatin1String("28: Out of stack space: 4096 calls of all clients")))
                << qPrintable(text);
        }
    const int mappingsDuring = mappingsOf(pid);
    const qint64 during = residentKilobytes(pid);

    // Every call of everybody is refused now, also one that would not wait.
    auto other = client();
    const wire::BusMessage full = quickCall(other);
    EXPECT_TRUE(full.errorText().startsWith(QLatin1String("28: "))) << qPrintable(full.errorText());
    // A sender that leaves takes its waits with it and makes room.
    senders.front()->leave();
    senders.erase(senders.begin());
    ASSERT_TRUE(waitUntil([&] { return !quickCall(other).isError(); }));

    // The receiver goes: every waiting send is done, and the server lives on.
    receiverClient.die();
    ASSERT_TRUE(waitUntil([&] { return answered() == int(senders.size()) * kMaxWaitingCalls; }, 30000));
    EXPECT_EQ(serverPid(), pid);
    client::User user(other);
    user.setSUserName(QStringLiteral("Kurt"));
    EXPECT_EQ(user.sUserName(), QStringLiteral("Kurt"));
    RecordProperty("mappingsBefore", mappingsBefore);
    RecordProperty("mappingsDuring", mappingsDuring);
    RecordProperty("residentKilobytesBefore", int(before));
    RecordProperty("residentKilobytesDuring", int(during));
}

// Catches one call held hostage by a later one: A's send waits 2 s for a slow
// receiver, X's send (started later) waits for ever; A must not wait for X.
TEST_F(WaitingTest, ACallIsAnsweredWhenItsOwnWaitIsOverWhateverLaterCallsWaitFor)
{
    auto slowConn = client();
    ScriptedReceiver slow(2000, /*sendbackId=*/1);  // ends A's delivery there
    const client::ObjectHandle slowPost = adviseReceiver(slowConn, slow);
    auto neverConn = client();
    ScriptedReceiver never(-1);
    const client::ObjectHandle neverPost = adviseReceiver(neverConn, never);

    auto a = client();
    auto x = client();
    const client::ObjectHandle aPost = a.create(QStringLiteral("qv_Post"));
    const client::ObjectHandle xPost = x.create(QStringLiteral("qv_Post"));
    QElapsedTimer clock;
    clock.start();
    client::PendingCall aSend = sendAsync(a, aPost, 1);
    ASSERT_TRUE(waitUntil([&] { return slow.received == 1; }));
    client::PendingCall xSend = sendAsync(x, xPost, 2);
    ASSERT_TRUE(waitUntil([&] { return aSend.isFinished(); }, 5000)) << "A is held by X's wait";
    EXPECT_FALSE(aSend.isError()) << qPrintable(aSend.reply().errorText());
    EXPECT_LT(clock.elapsed(), 3500);
    EXPECT_FALSE(xSend.isFinished()) << "X still waits for its receiver";
    ASSERT_TRUE(waitUntil([&] { return never.received == 1; })) << "X's send went on past the slow receiver";
}

// Catches a send that hangs or fails when a receiver dies in the middle, and
// a sender that releases its post object from its own receiver during the send.
TEST_F(WaitingTest, AReceiverThatDiesAndASenderThatLetsGoDuringItsOwnSend)
{
    ReceiverClient dyingClient(client(), -1);
    const ScriptedReceiver& dying = dyingClient.receiver;
    auto lastConn = client();
    client::Post last(lastConn);
    int lastReceived = 0;
    last.onPostReceive([&](PostMessage&) { ++lastReceived; });

    auto sender = client();
    const client::ObjectHandle senderPost = sender.create(QStringLiteral("qv_Post"));
    client::PendingCall send = sendAsync(sender, senderPost, 5);
    ASSERT_TRUE(waitUntil([&] { return dying.received == 1; }));
    dyingClient.die();
    ASSERT_TRUE(waitUntil([&] { return send.isFinished(); }));
    EXPECT_FALSE(send.isError()) << qPrintable(send.reply().errorText());
    EXPECT_EQ(lastReceived, 1) << "the receivers after the dead one still get the message";

    // A sender whose own receiver releases its post object while the send
    // is under way: the send completes, and later sends skip the object.
    auto leaving = client();
    client::ObjectHandle leavingPost = leaving.create(QStringLiteral("qv_Post"));
    QString leavingPath = leavingPost.path();
    int leavingReceived = 0;
    leavingPost.advise([&](const QString&, std::vector<Variant>&) {
        ++leavingReceived;
        leaving.send(wire::BusMessage::methodCall(leavingPost.service(), leavingPath, busname::ObjectInterface,
                                                  QStringLiteral("Release")));
    });
    client::PendingCall own = sendAsync(leaving, leavingPost, 6);
    ASSERT_TRUE(waitUntil([&] { return own.isFinished(); }));
    EXPECT_FALSE(own.isError()) << qPrintable(own.reply().errorText());
    EXPECT_EQ(leavingReceived, 1);
    PostMessage next;
    last.PostSend(next);
    EXPECT_EQ(leavingReceived, 1) << "a released object receives nothing more";
}

// Catches a send that goes on for a sender that has left: once the waiting
// receiver is gone, the rest must not be delivered for nobody.
TEST_F(WaitingTest, AClientThatLeavesTakesItsWaitsWithIt)
{
    ReceiverClient first(client(), -1);
    auto lastConn = client();
    client::Post last(lastConn);
    int lastReceived = 0;
    last.onPostReceive([&](PostMessage&) { ++lastReceived; });

    std::optional<client::Connection> sender(client());
    std::optional<client::ObjectHandle> senderPost(sender->create(QStringLiteral("qv_Post")));
    client::PendingCall send = sendAsync(*sender, *senderPost, 9);
    ASSERT_TRUE(waitUntil([&] { return first.receiver.received == 1; }));
    senderPost.reset();
    sender.reset();
    waitUntil([] { return false; }, 300);  // the server learns that the sender left
    first.die();
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(lastReceived, 0) << "delivered for a sender that had left";
    PostMessage own;
    last.PostSend(own);
    EXPECT_EQ(lastReceived, 1) << "the server still delivers for everyone else";
}

// Catches a box opened off screen that nobody can ever answer: the call hung
// and the server never ended.
TEST_F(WaitingTest, WithoutADisplayAMessageIsLoggedAndAnsweredAtOnce)
{
    const QString trace = windowsDir() + QStringLiteral("/trace.txt");
    writeSettings("[Debug]\r\nDebugON=1\r\nSaveDebugIN=" + trace.toUtf8() + "\r\n");  // no [Datei Verzeichnisse]
    auto c = client();
    QElapsedTimer clock;
    clock.start();
    client::Meter meter(c);
    EXPECT_LT(clock.elapsed(), 1000) << "CreateObject waited for a box nobody can see";
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("INSTALLATIONS-FEHLER"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QLatin1String("message box without a display")));
}

// Catches a server that outlives its bus because a window is loaded.
TEST_F(WaitingTest, TheServerEndsWithItsBusWhateverWindowsAreOpen)
{
    auto c = client();
    client::Meter meter(c);
    meter.Show();
    const qint64 server = serverPid();
    ASSERT_GT(server, 0);
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("GetConnectionUnixProcessID"));
    ask << QStringLiteral("org.freedesktop.DBus");
    const QDBusMessage answer = bus().call(ask);
    const qint64 daemon = answer.arguments().value(0).toLongLong();
    ASSERT_GT(daemon, 0) << qPrintable(answer.errorMessage());
    ASSERT_NE(daemon, server);
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(daemon), SIGKILL);
    EXPECT_TRUE(waitForExit(server, 5000));
    EXPECT_LT(clock.elapsed(), 1500) << "ms after the bus went";
}

QString readTestValue(const client::Misc& misc)
{
    QString group = QStringLiteral("Test"), key = QStringLiteral("Da");
    Variant fallback = Variant::string({});
    return misc.Vestwin_Eintrag(group, key, fallback).toText();
}

// Catches a server that sleeps on the settings lock: while another process
// holds it, every other call must still be answered at once, and the write
// completes when the lock is free.
TEST_F(WaitingTest, AHeldSettingsLockHoldsOnlyTheWriteThatNeedsIt)
{
    writeSettings(installedSettings() + "[Test]\r\nDa=1\r\n");
    auto reader = client();
    client::Misc readerMisc(reader);
    auto writer = client();
    client::Misc writerMisc(writer);
    EXPECT_EQ(readTestValue(readerMisc), "1");

    const QString lockPath = QFileInfo(settingsFile()).canonicalFilePath() + QStringLiteral(".lock");
    QProcess holder;
    holder.start(QStringLiteral("flock"), {lockPath, QStringLiteral("sleep"), QStringLiteral("3")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(waitUntil([&] {
        const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0)
            ::close(fd);
        return held;
    }));

    const iface::Interface& misc = *iface::findClassInterface(QStringLiteral("qv_Misc"));
    const wire::BusMessage write = wire::BusMessage::methodCall(
        writerMisc.handle().service(), writerMisc.handle().path(), misc.busName(), QStringLiteral("Vestwin_Schreiben"),
        {wire::BusValue::string("Test"), wire::BusValue::string("Neu"), wire::encode(Variant::string("2"))});
    QElapsedTimer clock;
    clock.start();
    client::PendingCall pendingWrite = writer.start(write);
    waitUntil([] { return false; }, 200);  // serves events while the write starts waiting for the lock
    QElapsedTimer readClock;
    readClock.start();
    EXPECT_EQ(readTestValue(readerMisc), "1");
    EXPECT_LT(readClock.elapsed(), 1000) << "ms for a read while the lock is held";
    EXPECT_FALSE(pendingWrite.isFinished());

    ASSERT_TRUE(waitUntil([&] { return pendingWrite.isFinished(); }, 15000));
    EXPECT_GE(clock.elapsed(), 2500) << "the write waited for the lock";
    ASSERT_FALSE(pendingWrite.isError()) << qPrintable(pendingWrite.reply().errorText());
    EXPECT_TRUE(readSettings().contains("Neu=2"));
    holder.waitForFinished();
}
