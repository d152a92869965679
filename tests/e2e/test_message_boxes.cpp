// The server's message boxes on a real X display (Xvfb), found by their
// window titles and answered with keys as a user would: the
// installation-error box of the directory lookup, and the Retry box
// (through EMW of the error service) when the settings file cannot be read
// answered with Cancel. (Reading the Retry box's text and buttons through
// AT-SPI is in atspi/.)

#include "BoxFixtures.h"

#include "automation/Wire.h"
#include "qv/Proxies.h"

#include <QFileInfo>

using namespace qv;

TEST_F(MessageBoxTest, MissingDirectoryShowsTheInstallationErrorAndReturnsEmpty)
{
    const QByteArray content = "[Datei Verzeichnisse]\r\nSYSTEM=/opt/s\r\n";
    writeSettings(content);
    auto c = client();
    client::Misc misc(c);
    const qv::client::PendingCall call = startCall(c, misc.handle(), QStringLiteral("WinPfad"), {Variant::string(QStringLiteral("PROGRAMM"))});
    ASSERT_TRUE(display_.answer(QStringLiteral("INSTALLATIONS-FEHLER"), QStringLiteral("Return")));
    const qv::wire::BusMessage reply = replyOf(call);
    ASSERT_EQ(reply.type, qv::wire::BusMessage::Type::Reply) << qPrintable(reply.errorText());
    EXPECT_EQ(reply.args.value(0).text(), QString());
    EXPECT_EQ(reply.args.value(1).text(), QStringLiteral("PROGRAMM"));
    EXPECT_EQ(readSettings(), content) << "the lookup never writes";
}

TEST_F(MessageBoxTest, UnreadableSettingsFileAnsweredWithCancelReturnsEmptyAndWritesNothing)
{
    auto c = client();
    client::Misc misc(c);
    const qv::client::PendingCall call = startUnreadableRead(c, misc);
    ASSERT_TRUE(display_.answer(QStringLiteral("qv_Runtime"), QStringLiteral("Escape")));
    const qv::wire::BusMessage reply = replyOf(call);
    ASSERT_EQ(reply.type, qv::wire::BusMessage::Type::Reply) << qPrintable(reply.errorText());
    EXPECT_EQ(qv::wire::decode(reply.args.value(0)), Variant());
    EXPECT_TRUE(QFileInfo(settingsFile()).isDir()) << "nothing replaced what could not be read";
}
