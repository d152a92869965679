// The server's message boxes on a real X display (Xvfb), read and answered
// as a user would: the installation-error box of the directory lookup, and
// the Retry offered (through EMW of the error service) when the settings
// file cannot be read.

#include "DisplayFixture.h"

#include "automation/qtdbus/QtWire.h"
#include "qv/Proxies.h"

#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qv;

class MessageBoxTest : public DisplayFixture {
protected:
    // Qt's own button labels in English, whatever the machine's language.
    MessageBoxTest() : DisplayFixture(true, QStringLiteral("C.UTF-8")) {}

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
        EXPECT_TRUE(QFile::remove(settingsFile()));
        EXPECT_TRUE(QDir(windowsDir()).mkdir(QStringLiteral("ZELscript.INI")));
        return startCall(c, misc.handle(), QStringLiteral("Vestwin_Eintrag"),
                         {QStringLiteral("Allg"), QStringLiteral("Wert"), qtdbus::encode(Variant::string(QStringLiteral("7")))});
    }
    // The reply of a started call once it came (an invalid message on timeout).
    QDBusMessage replyOf(QDBusPendingCall& call)
    {
        return waitUntil([&] { return call.isFinished(); }) ? call.reply() : QDBusMessage();
    }
};

TEST_F(MessageBoxTest, MissingDirectoryShowsTheInstallationErrorAndReturnsEmpty)
{
    const QByteArray content = "[Datei Verzeichnisse]\r\nSYSTEM=/opt/s\r\n";
    writeSettings(content);
    auto c = client();
    client::Misc misc(c);
    QDBusPendingCall call = startCall(c, misc.handle(), QStringLiteral("WinPfad"), {QStringLiteral("PROGRAMM")});
    ASSERT_TRUE(display_.answer(QStringLiteral("INSTALLATIONS-FEHLER"), QStringLiteral("Return")));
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
    // EMW's form: the catalogue text of the error (a directory in place of
    // the file: 75), the read's own text on the next line, Retry and Cancel
    // with Cancel the default (a repetition alone does not cure it).
    const auto box = display_.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("Fehler: 75\nPfad / Datei nicht gefunden\noder Zugriff verweigert!\nbeim Vestwin_Eintrag"));
    EXPECT_EQ(box->buttons.size(), 2);
    EXPECT_TRUE(box->buttons.contains(QStringLiteral("Retry"))) << qPrintable(box->buttons.join(QLatin1Char(',')));
    EXPECT_EQ(box->defaultButton, QStringLiteral("Cancel"));
    // The user repairs the file, then chooses Retry.
    ASSERT_TRUE(QDir(windowsDir()).rmdir(QStringLiteral("ZELscript.INI")));
    writeSettings("[Allg]\r\nWert=repariert\r\n");
    ASSERT_TRUE(display_.press(QStringLiteral("Retry")));
    const QDBusMessage reply = replyOf(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    EXPECT_EQ(qtdbus::variantFromArgument(reply.arguments().value(0)), Variant::string(QStringLiteral("repariert")));
}

TEST_F(MessageBoxTest, UnreadableSettingsFileAnsweredWithCancelReturnsEmptyAndWritesNothing)
{
    auto c = client();
    client::Misc misc(c);
    QDBusPendingCall call = startUnreadableRead(c, misc);
    ASSERT_TRUE(display_.answer(QStringLiteral("qv_Runtime"), QStringLiteral("Escape")));
    const QDBusMessage reply = replyOf(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    EXPECT_EQ(qtdbus::variantFromArgument(reply.arguments().value(0)), Variant());
    EXPECT_TRUE(QFileInfo(settingsFile()).isDir()) << "nothing replaced what could not be read";
}
