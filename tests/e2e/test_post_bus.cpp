// The post bus across client processes: delivery in creation order, fields
// passed by reference through every receiver and back to the sender, the
// stop mark and switched-off receivers.

#include "BusFixture.h"

#include "automation/BusNames.h"
#include "core/AutomationError.h"
#include "qv/Proxies.h"

#include <QFile>

using namespace qv;

namespace {

// A receiver process that signs every message in sDB_Source.
QStringList signingMonitor(const QString& tag, const QStringList& extra = {})
{
    return QStringList{QStringLiteral("post"), QStringLiteral("monitor"), QStringLiteral("--append"), QStringLiteral("sDB_Source=") + tag} + extra;
}

}  // namespace

class PostBusTest : public BusFixture {
protected:
    // Post object #1 in process P1, #2 in this test (A), #3 in process P2.
    // Call it in ASSERT_NO_FATAL_FAILURE: a test must not go on without them.
    void startThree(const QStringList& firstExtra = {})
    {
        p1 = startQvctl(signingMonitor(QStringLiteral("P1,"), firstExtra));
        ASSERT_FALSE(waitForLine(p1, QStringLiteral("monitoring")).isEmpty());
        conn = std::make_unique<client::Connection>(client());
        post = std::make_unique<client::Post>(*conn);
        post->onPostReceive([this](PostMessage& m) {
            m.sDB_Source += QStringLiteral("A,");
            ++ownReceipts;
        });
        p2 = startQvctl(signingMonitor(QStringLiteral("P2,")));
        ASSERT_FALSE(waitForLine(p2, QStringLiteral("monitoring")).isEmpty());
    }

    QProcess* p1 = nullptr;
    QProcess* p2 = nullptr;
    std::unique_ptr<client::Connection> conn;
    std::unique_ptr<client::Post> post;
    int ownReceipts = 0;
};

TEST_F(PostBusTest, DeliveredInCreationOrderWithFieldsByReference)
{
    ASSERT_NO_FATAL_FAILURE(startThree({QStringLiteral("--set"), QStringLiteral("lMessageID=99")}));
    PostMessage msg;
    msg.eMessageType = POST_MESSAGE_REFRESH;
    msg.lMessageID = 5;
    msg.sDB_IDList = QStringLiteral("1") + QChar(0x017E) + QStringLiteral("2");
    msg.vTag = Variant::dbl(2.5);
    post->PostSend(msg);

    EXPECT_EQ(msg.sDB_Source, QStringLiteral("P1,A,P2,")) << "every receiver, in creation order, the sender's own included";
    EXPECT_EQ(msg.lMessageID, 99) << "a receiver's change comes back to the sender";
    EXPECT_EQ(ownReceipts, 1);
    const QString lineP2 = waitForLine(p2, QStringLiteral("PostReceive"));
    EXPECT_TRUE(lineP2.contains(QStringLiteral("lMessageID=99"))) << "later receivers see the change: " << qPrintable(lineP2);
    EXPECT_TRUE(lineP2.contains(QStringLiteral("vTag=Double(2.5)"))) << qPrintable(lineP2);
    EXPECT_TRUE(lineP2.contains(QStringLiteral("sDB_IDList=\"1") + QChar(0x017E) + QStringLiteral("2\""))) << qPrintable(lineP2);
}

// Catches: the stop mark a receiver in another process sets not coming
// back in its reply, or not ending the delivery. (A message marked before
// it is sent, and the switches with the mark, are the unit tests'.)
TEST_F(PostBusTest, SendbackFromAReceiverEndsTheDelivery)
{
    ASSERT_NO_FATAL_FAILURE(startThree({QStringLiteral("--sendback")}));
    PostMessage msg;
    post->PostSend(msg);
    EXPECT_EQ(msg.sDB_Source, QStringLiteral("P1,"));
    EXPECT_TRUE(msg.bSendback);
    EXPECT_EQ(ownReceipts, 0);
}

// Catches: bPostReceiveOff (an argument) or PostReceiveOff (a property) not
// reaching the sender's object over the bus, and the argument changing the
// property for good.
TEST_F(PostBusTest, SwitchedOffReceiversGetNothing)
{
    ASSERT_NO_FATAL_FAILURE(startThree());
    PostMessage msg;
    bool off = true;
    post->PostSend(msg, off);
    EXPECT_EQ(msg.sDB_Source, QStringLiteral("P1,P2,"));
    EXPECT_FALSE(post->PostReceiveOff());

    post->setPostReceiveOff(true);
    PostMessage second;
    post->PostSend(second);
    EXPECT_EQ(second.sDB_Source, QStringLiteral("P1,P2,"));
    EXPECT_TRUE(post->PostReceiveOff());
    EXPECT_EQ(ownReceipts, 0);
}

TEST_F(PostBusTest, AReceiverMayCallTheServerWhileTheSendWaitsForIt)
{
    ASSERT_NO_FATAL_FAILURE(startThree());
    // Our handler runs while the server waits for it inside PostSend; the
    // server must serve our calls (and other clients') meanwhile.
    std::int32_t idInsideHandler = 0;
    post->onPostReceive([&](PostMessage& m) {
        idInsideHandler = post->GetNewObjectID();
        m.lSenderID = idInsideHandler;
    });
    PostMessage msg;
    post->PostSend(msg);
    EXPECT_GT(idInsideHandler, 0);
    EXPECT_EQ(msg.lSenderID, idInsideHandler);
    EXPECT_EQ(ownReceipts, 1) << "both sinks of the object were called";
    const QString lineP2 = waitForLine(p2, QStringLiteral("PostReceive"));
    EXPECT_TRUE(lineP2.contains(QStringLiteral("lSenderID=%1").arg(idInsideHandler))) << qPrintable(lineP2);
}

// Catches: a failing receiver's error text written to the log in full (a
// client decides its length), and a failing receiver stopping the delivery.
TEST_F(PostBusTest, AFailingReceiverIsSkippedAndItsLongErrorTextCut)
{
    const QString trace = windowsDir() + QStringLiteral("/trace.txt");
    writeSettings(installedSettings() + "[Debug]\r\nDebugON=1\r\nSaveDebugIN=" + trace.toUtf8() + "\r\n");
    ASSERT_NO_FATAL_FAILURE(startThree());
    const QString longText(100000, QLatin1Char('x'));
    post->onPostReceive([&](PostMessage&) { throw AutomationError(vberr::InvalidProcedureCall, longText); });
    PostMessage msg;
    post->PostSend(msg);
    EXPECT_EQ(msg.sDB_Source, QStringLiteral("P1,A,P2,")) << "the receivers before and after the failing one";

    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("failed:"))) << "the failure is traced";
    EXPECT_TRUE(text.contains(QString(400, QLatin1Char('x'))));
    EXPECT_FALSE(text.contains(QString(501, QLatin1Char('x')))) << "the client's text went to the log uncut";
}

// Catches an error name of the server's own making taken from a sink's
// answer: a sink answering with the marker of an abandoned call silenced the
// sinks advised after it on the same object, any other error name did not.
TEST_F(PostBusTest, NoErrorNameOfASinkStopsTheSinksAfterIt)
{
    client::Connection receiving = client();
    client::ObjectHandle receivingPost = receiving.create(QStringLiteral("qv_Post"));
    QString answerName;
    int after = 0;
    receiving.exportObject(QStringLiteral("/failing"), [&answerName](const wire::BusMessage&) {
        return wire::BusMessage::error(answerName, QStringLiteral("this sink fails"));
    });
    receiving.exportObject(QStringLiteral("/after"), [&after](const wire::BusMessage& call) {
        ++after;
        return wire::BusMessage::reply(call.args);
    });
    for (const char* sink : {"/failing", "/after"})
        receiving.callAndWait(wire::BusMessage::methodCall(receivingPost.service(), receivingPost.path(), busname::ObjectInterface,
                                                           QStringLiteral("Advise"),
                                                           {wire::BusValue::objectPath(QLatin1String(sink))}));
    client::Connection sending = client();
    client::Post sender(sending);
    int sent = 0;
    for (const QString& name : {QString(buserror::CallAbandoned), QString(buserror::Failed), QString(buserror::Automation)}) {
        SCOPED_TRACE(name.toStdString());
        answerName = name;
        PostMessage msg;
        sender.PostSend(msg);
        EXPECT_EQ(after, ++sent);
    }
}
