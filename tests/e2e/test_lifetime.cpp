// The server is started by the bus on the first request, ends when the last
// object is released, and a client that dies loses its references.

#include "BusFixture.h"

#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <csignal>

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
