// The Retry the server offers (through EMW of the error service) when the
// settings file cannot be read, on a real X display (Xvfb): the box read
// through AT-SPI as a screen reader would, the file repaired, and Retry
// pressed with the button's accessible action.

#include "BoxFixtures.h"

#include "automation/Wire.h"
#include "qv/Proxies.h"

#include <QDBusPendingCall>
#include <QDir>

using namespace qv;

TEST_F(MessageBoxTest, UnreadableSettingsFileOffersRetryThatRepeatsTheRead)
{
    auto c = client();
    client::Misc misc(c);
    const qv::client::PendingCall call = startUnreadableRead(c, misc);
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
    const qv::wire::BusMessage reply = replyOf(call);
    ASSERT_EQ(reply.type, qv::wire::BusMessage::Type::Reply) << qPrintable(reply.errorText());
    EXPECT_EQ(qv::wire::decode(reply.args.value(0)), Variant::string(QStringLiteral("repariert")));
}
