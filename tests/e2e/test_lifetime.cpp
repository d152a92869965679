// The server is started by the bus on the first request, ends when the last
// object is released, and a client that dies loses its references.

#include "BusFixture.h"

#include "automation/BusNames.h"
#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <QDBusConnectionInterface>
#include <QThread>

#include <csignal>
#include <optional>
#include <random>
#include <set>

using namespace qv;
using qv::client::Post;
using qv::client::User;

TEST_F(BusFixture, ActivatedOnFirstCreateEndsAfterLastReleaseAndRestartsEmpty)
{
    ASSERT_EQ(serverPid(), 0) << "no server may run before the first request";
    auto c = client();
    qint64 firstPid = 0;
    {
        User user(c);
        firstPid = serverPid();
        ASSERT_GT(firstPid, 0);
        QString name = QStringLiteral("Anna");
        std::int32_t id = 7;
        QString pw = QStringLiteral("pw");
        user.SetUser(name, id, pw);
        EXPECT_EQ(user.sUserName(), QStringLiteral("Anna"));
    }  // the last reference goes
    EXPECT_TRUE(waitForExit(firstPid)) << "the server must end when no object is held";

    User again(c);
    const qint64 secondPid = serverPid();
    EXPECT_GT(secondPid, 0);
    EXPECT_NE(secondPid, firstPid);
    EXPECT_EQ(again.sUserName(), QString());
    EXPECT_EQ(again.lUserId(), 0);
    EXPECT_EQ(again.sUserPasswort(), QString());
}

TEST_F(BusFixture, KilledClientLosesItsObjectsAndPostSendGoesOnWithoutIt)
{
    // A real client process with a post sink and other objects.
    QProcess* doomed = startQvctl({QStringLiteral("post"), QStringLiteral("monitor")});
    ASSERT_FALSE(waitForLine(doomed, QStringLiteral("monitoring")).isEmpty());
    QProcess* holder = startQvctl({QStringLiteral("hold"), QStringLiteral("qv_Meter"), QStringLiteral("qv_User")});
    ASSERT_FALSE(waitForLine(holder, QStringLiteral("/qv_Runtime/qv_User/")).isEmpty());
    const qint64 server = serverPid();

    auto c = client();
    {
        Post post(c);
        int received = 0;
        post.onPostReceive([&](PostMessage&) { ++received; });

        ::kill(static_cast<pid_t>(doomed->processId()), SIGKILL);
        ::kill(static_cast<pid_t>(holder->processId()), SIGKILL);
        doomed->waitForFinished(5000);
        holder->waitForFinished(5000);

        PostMessage msg;
        msg.lMessageID = 1;
        post.PostSend(msg);  // must neither hang nor fail on the dead sink
        EXPECT_EQ(received, 1);
        post.PostSend(msg);
        EXPECT_EQ(received, 2);
    }
    // Only our post object was left: with it gone the server ends, which it
    // cannot while the killed clients' objects were still counted.
    EXPECT_TRUE(waitForExit(server));
}

namespace {

QString ownerOfTheServerName(QDBusConnection& bus)
{
    return bus.interface()->serviceOwner(QString(busname::Service)).value();
}

}  // namespace

// Catches the server reading a freed object: a client that leaves right
// after its CreateObject had its new object destroyed by the watch while
// the factory call still used it. Catches, too, objects of such clients
// kept for ever (the server would never end).
TEST_F(BusFixture, ClientsThatLeaveRightAfterCreateObjectLeaveNothingBehind)
{
    auto c = client();
    std::optional<User> user(std::in_place, c);
    const qint64 server = serverPid();
    // The server reads the calls only after their senders have gone.
    ::kill(static_cast<pid_t>(server), SIGSTOP);
    std::vector<std::unique_ptr<QProcess>> senders;
    for (int i = 0; i < 24; ++i) {
        // dbus-send sends and exits without waiting for the reply.
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        p->setProcessEnvironment(e);
        p->start(QStringLiteral("dbus-send"),
                 {QStringLiteral("--session"), QStringLiteral("--dest=") + busname::Service, busname::RootPath,
                  QStringLiteral("qv_Runtime.Factory.CreateObject"),
                  QStringLiteral("string:qv_Runtime.") + (i % 2 ? QStringLiteral("qv_Misc") : QStringLiteral("qv_Post"))});
        senders.push_back(std::move(p));
    }
    for (auto& p : senders)
        p->waitForFinished(10000);
    ::kill(static_cast<pid_t>(server), SIGCONT);
    for (auto& p : senders)
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
    // Their objects go once the server has seen them leave.
    EXPECT_NO_THROW(user->sUserName()) << "the server died";
    EXPECT_EQ(serverPid(), server) << "the server died";
    user.reset();
    EXPECT_TRUE(waitForExit(server)) << "objects of clients that left are still held";
}

// Catches a split server: a CreateObject that reached the server while it
// was giving up the bus name after the last Release got its object there,
// the server went on without the name, and the next client started a second
// server; or the server ended under the object. Here the last object is
// handed from one client to the other many times, with the new create sent
// at varying moments after the Release.
class HandOverTest : public BusFixture, public ::testing::WithParamInterface<client::Connection::Route> {
protected:
    client::Connection::Route route() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Routes, HandOverTest,
                         ::testing::Values(client::Connection::Route::Bus, client::Connection::Route::Direct),
                         [](const auto& info) { return info.param == client::Connection::Route::Bus ? "Bus" : "Direct"; });

TEST_P(HandOverTest, HandOversBetweenTheLastReleaseAndANewCreateKeepOneServer)
{
    client::Connection clients[2] = {client(), client()};
    auto held = std::make_unique<User>(clients[0]);
    std::set<qint64> servers;
    std::mt19937 random(11);
    for (int i = 1; i <= 40; ++i) {
        held.reset();  // sends the Release without waiting
        QThread::usleep(std::uniform_int_distribution<unsigned>(0, 1500)(random));
        held = std::make_unique<User>(clients[i % 2]);
        const QString answering = held->handle().service();
        // Straight to the server, the object names the server by its
        // well-known name; the read below shows it lives in a server that
        // serves on.
        if (GetParam() == client::Connection::Route::Bus) {
            EXPECT_EQ(answering, ownerOfTheServerName(bus())) << "hand-over " << i << ": the object lives outside the named server";
        }
        servers.insert(bus().interface()->servicePid(answering).value());
        EXPECT_EQ(held->lUserId(), 0) << "hand-over " << i;
    }
    waitUntil([] { return false; }, 700);
    EXPECT_EQ(held->lUserId(), 0) << "the server ended under a held object";
    const qint64 last = serverPid();
    held.reset();
    for (qint64 pid : servers)
        EXPECT_TRUE(waitForExit(pid)) << "server " << pid << " lives on" << (pid == last ? " (the last one)" : "");
}

// Catches a server that ends the moment its last object goes: a client
// without a retry of its own (gdbus, python-dbus, any other binding) that
// asks for an object right then is refused with ServerEnding, or its proxy
// is left bound to the server that went. The server lingers instead.
class GraceTest : public BusFixture {
protected:
    static constexpr int kGraceMs = 1500;
    void prepareServerEnvironment(QProcessEnvironment& e) override
    {
        e.insert(QStringLiteral("QV_RUNTIME_IDLE_GRACE_MS"), QString::number(kGraceMs));
    }

    // One plain client's whole life: connect, create, leave.
    QDBusMessage createAndLeave(int n)
    {
        const QString name = QStringLiteral("plain-%1").arg(n);
        QDBusMessage reply;
        {
            QDBusConnection c = QDBusConnection::connectToBus(address_, name);
            reply = c.call(QDBusMessage::createMethodCall(QString(busname::Service), QString(busname::RootPath),
                                                          QString(busname::FactoryInterface), QStringLiteral("CreateObject"))
                               << QStringLiteral("qv_Runtime.qv_Misc"),
                           QDBus::Block, 10000);
        }
        QDBusConnection::disconnectFromBus(name);
        return reply;
    }
};

TEST_F(GraceTest, QuickHandOversOfAPlainClientAreNeverRefused)
{
    int refused = 0;
    int lost = 0;
    std::set<qint64> servers;
    for (int i = 0; i < 100; ++i) {
        const QDBusMessage reply = createAndLeave(i);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            (reply.errorName() == QLatin1String(buserror::ServerEnding) ? refused : lost) += 1;
            ADD_FAILURE() << "hand-over " << i << ": " << qPrintable(reply.errorName()) << " " << qPrintable(reply.errorMessage());
            continue;
        }
        servers.insert(bus().interface()->servicePid(reply.service()).value());
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(servers.size(), 1u) << "the server ended between quick hand-overs";

    // A create in the grace cancels the ending; the grace starts anew when
    // the server is idle again, and then the server ends.
    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);
    waitUntil([] { return false; }, kGraceMs / 2);
    ASSERT_EQ(createAndLeave(100).type(), QDBusMessage::ReplyMessage);
    waitUntil([] { return false; }, kGraceMs * 3 / 4);
    EXPECT_EQ(serverPid(), pid) << "the grace did not start anew after the last create";
    EXPECT_TRUE(waitForExit(pid)) << "an idle server must end after its grace";
}
