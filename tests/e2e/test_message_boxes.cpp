// The server's message boxes on a real X display (Xvfb), found by their
// window titles and answered with keys as a user would: the
// installation-error box of the directory lookup, and the Retry box
// (through EMW of the error service) when the settings file cannot be read
// answered with Cancel. (Reading the Retry box's text and buttons through
// AT-SPI is in atspi/.)

#include "BoxFixtures.h"

#include "automation/BusNames.h"
#include "automation/Wire.h"
#include "core/MessageBoxStyle.h"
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

// Catches a script that hangs on a box nobody will answer: a client that
// declared itself unattended (through the client library or the session
// object) gets its call back at once with the box's default answer, no
// window appears, and the client library hands the script what the box
// said (qvctl --unattended prints it and fails); another client's box
// still shows and waits.
TEST_F(MessageBoxTest, AnUnattendedClientsBoxIsAnsweredUnseenWhileAnothersShows)
{
    const struct {
        const char* what;
        std::function<void(client::Connection&)> declare;
        bool reported;  // the client library hears of the box
    } ways[] = {
        {"the client library's option", [](client::Connection& c) { c.setUnattended(true); }, true},
        {"the session object", [](client::Connection& c) {
             c.callAndWait(wire::BusMessage::methodCall(busname::Service, QStringLiteral("/qv_Runtime/Session"),
                                                        QStringLiteral("qv_Runtime.Session"), QStringLiteral("SetUnattended"),
                                                        {wire::BusValue::boolean(true)}));
         }, false},
    };
    // Another application holds the server meanwhile: each script's client
    // leaves before the next one comes, and the fixture lets an idle server
    // end at once, which would race the next client's first call.
    auto keeper = client();
    client::Misc kept(keeper);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        auto script = client();
        way.declare(script);
        client::Misc misc(script);
        const client::PendingCall call = startCall(script, misc.handle(), QStringLiteral("WinPfad"), {Variant::string(QStringLiteral("NOPE"))});
        const wire::BusMessage reply = replyOf(call);
        ASSERT_EQ(reply.type, wire::BusMessage::Type::Reply) << "the call waits for a box: " << qPrintable(reply.errorText());
        EXPECT_EQ(reply.args.value(0).text(), QString());
        EXPECT_EQ(display_.xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("INSTALLATIONS-FEHLER")}), QString());
        const std::vector<client::AnsweredBox> boxes = script.takeAnsweredBoxes();
        ASSERT_EQ(boxes.size(), way.reported ? 1u : 0u);
        if (way.reported) {
            EXPECT_EQ(boxes[0].title, QStringLiteral("INSTALLATIONS-FEHLER"));
            EXPECT_TRUE(boxes[0].text.contains(QLatin1String("NOPE"))) << qPrintable(boxes[0].text);
            EXPECT_EQ(boxes[0].answer, mb::ResultOk);
            EXPECT_TRUE(script.takeAnsweredBoxes().empty()) << "each box is handed over once";
        }
    }
    // qvctl --unattended: ends at once, with status 1 and the box's text.
    QString out, err;
    EXPECT_EQ(runQvctl({QStringLiteral("--unattended"), QStringLiteral("settings"), QStringLiteral("dir"), QStringLiteral("NOPE")},
                       &out, &err),
              1);
    EXPECT_TRUE(err.contains(QLatin1String("INSTALLATIONS-FEHLER")) && err.contains(QLatin1String("NOPE"))) << qPrintable(err);
    EXPECT_EQ(display_.xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("INSTALLATIONS-FEHLER")}), QString());

    auto person = client();
    client::Misc misc(person);
    const client::PendingCall call = startCall(person, misc.handle(), QStringLiteral("WinPfad"), {Variant::string(QStringLiteral("NOPE"))});
    ASSERT_TRUE(display_.answer(QStringLiteral("INSTALLATIONS-FEHLER"), QStringLiteral("Return"))) << "another client's box shows";
    EXPECT_EQ(replyOf(call).type, wire::BusMessage::Type::Reply);
    EXPECT_TRUE(person.takeAnsweredBoxes().empty());
}
