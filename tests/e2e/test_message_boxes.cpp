// The server's message boxes on a real X display (Xvfb), answered as a user
// would: the installation-error box of the directory lookup, and the Retry
// offered when the settings file cannot be read.

#include "BusFixture.h"

#include "automation/Wire.h"
#include "qv/Proxies.h"

#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace qv;

class MessageBoxTest : public BusFixture {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
        ASSERT_TRUE(xvfb_.waitForReadyRead(10000));
        display_ = QLatin1Char(':') + QString::fromUtf8(xvfb_.readLine()).trimmed();
        BusFixture::SetUp();
    }
    void TearDown() override
    {
        BusFixture::TearDown();
        xvfb_.kill();
        xvfb_.waitForFinished(5000);
    }
    void prepareServerEnvironment(QProcessEnvironment& e) override
    {
        e.remove(QStringLiteral("QT_QPA_PLATFORM"));
        e.insert(QStringLiteral("DISPLAY"), display_);
    }

    QString xdotool(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), display_);
        p.setProcessEnvironment(e);
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // Waits for a window with this exact title, focuses it and presses a key.
    bool answer(const QString& title, const QString& key)
    {
        QString id;
        const bool found = waitUntil([&] {
            id = xdotool({QStringLiteral("search"), QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')}).section(QLatin1Char('\n'), 0, 0);
            return !id.isEmpty();
        });
        if (!found)
            return false;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        xdotool({QStringLiteral("key"), key});
        return true;
    }
    // Starts a typed call without waiting for it (the box blocks its reply).
    QDBusPendingCall startCall(qv::client::Connection& c, const client::ObjectHandle& h, const QString& method, const QList<QVariant>& args)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(h.service(), h.path(), h.interface().busName(), method);
        m.setArguments(args);
        return c.bus().asyncCall(m, 60000);
    }

    // Once the server runs, a settings "file" appears that cannot be read as
    // one; then a read with the default "7" starts.
    QDBusPendingCall startUnreadableRead(qv::client::Connection& c, const client::Misc& misc)
    {
        EXPECT_TRUE(QDir(windowsDir()).mkdir(QStringLiteral("ZELscript.INI")));
        return startCall(c, misc.handle(), QStringLiteral("Vestwin_Eintrag"),
                         {QStringLiteral("Allg"), QStringLiteral("Wert"), QVariant::fromValue(wire::encode(Variant::string(QStringLiteral("7"))))});
    }
    // The reply of a started call once it came (an invalid message on timeout).
    QDBusMessage replyOf(QDBusPendingCall& call)
    {
        return waitUntil([&] { return call.isFinished(); }) ? call.reply() : QDBusMessage();
    }

    QProcess xvfb_;
    QString display_;
};

TEST_F(MessageBoxTest, MissingDirectoryShowsTheInstallationErrorAndReturnsEmpty)
{
    const QByteArray content = "[Datei Verzeichnisse]\r\nSYSTEM=/opt/s\r\n";
    writeSettings(content);
    auto c = client();
    client::Misc misc(c);
    QDBusPendingCall call = startCall(c, misc.handle(), QStringLiteral("WinPfad"), {QStringLiteral("PROGRAMM")});
    ASSERT_TRUE(answer(QStringLiteral("INSTALLATIONS-FEHLER"), QStringLiteral("Return")));
    const QDBusMessage reply = replyOf(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    EXPECT_EQ(reply.arguments().value(0).toString(), QString());
    EXPECT_EQ(reply.arguments().value(1).toString(), QStringLiteral("PROGRAMM"));
    EXPECT_EQ(readSettings(), content) << "the lookup never writes";
}

TEST_F(MessageBoxTest, UnreadableSettingsFileOffersRetryThatRepeatsTheRead)
{
    auto c = client();
    client::Misc misc(c);
    QDBusPendingCall call = startUnreadableRead(c, misc);
    // The user repairs the file, then chooses Retry (the default button).
    ASSERT_TRUE(waitUntil([&] { return !xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^qv_Runtime$")}).isEmpty(); }));
    ASSERT_TRUE(QDir(windowsDir()).rmdir(QStringLiteral("ZELscript.INI")));
    writeSettings("[Allg]\r\nWert=repariert\r\n");
    ASSERT_TRUE(answer(QStringLiteral("qv_Runtime"), QStringLiteral("Return")));
    const QDBusMessage reply = replyOf(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    EXPECT_EQ(wire::variantFromArgument(reply.arguments().value(0)), Variant::string(QStringLiteral("repariert")));
}

TEST_F(MessageBoxTest, UnreadableSettingsFileAnsweredWithCancelReturnsEmptyAndWritesNothing)
{
    auto c = client();
    client::Misc misc(c);
    QDBusPendingCall call = startUnreadableRead(c, misc);
    ASSERT_TRUE(answer(QStringLiteral("qv_Runtime"), QStringLiteral("Escape")));
    const QDBusMessage reply = replyOf(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    EXPECT_EQ(wire::variantFromArgument(reply.arguments().value(0)), Variant());
    EXPECT_TRUE(QFileInfo(settingsFile()).isDir()) << "nothing replaced what could not be read";
}
