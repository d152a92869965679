// qv_Fehler's boxes on a real display in German (Xvfb, the server under
// LANG=de_DE.UTF-8): clients hand over error objects they export
// themselves, the server reads them late-bound while the client waits in
// its call, and shows the message; the boxes are read and answered through
// AT-SPI as a screen reader would.

#include "BoxFixtures.h"

#include "qv/ClientValue.h"
#include "qv/Proxies.h"

#include <QDBusPendingCall>

#include <ostream>

using namespace qv;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

}  // namespace

// ---- EMI through a real client process (qvctl) ------------------------------

struct EmiRow {
    int number;
    QString description;
    QString text;           // as the box shows it
    QString defaultButton;  // Retry for errors a repetition may cure
    QString press;
    QString printed;        // qvctl's line: the button and its result
};

void PrintTo(const EmiRow& r, std::ostream* os) { *os << "error " << r.number; }

class ErrorServiceEmiTest : public ErrorServiceTest, public ::testing::WithParamInterface<EmiRow> {};

// Catches: Number or Description not read from the client's object (or read
// as something else, a negative number among them), English buttons (Qt's
// own translations not loaded in the server), a default button or a result
// lost between the box and the client's reply. The text's layout, the retry
// mark and the mapping of buttons to results are the unit and integration
// tests' (one row per case there); the rows here are for what the wire and
// the real box add.
TEST_P(ErrorServiceEmiTest, ShowsNumberAndDescriptionWithGermanButtonsAndReturnsThePressedOne)
{
    const EmiRow row = GetParam();
    QProcess* qvctl = startQvctl({QStringLiteral("error"), QString::number(row.number), QStringLiteral("--description"),
                                  row.description, QStringLiteral("--title"), QStringLiteral("Kalkulation")});
    const auto box = display_.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, row.text);
    EXPECT_EQ(sorted(box->buttons), QStringList({"Abbrechen", "Ignorieren", "Wiederholen"}));
    EXPECT_EQ(box->defaultButton, row.defaultButton);
    EXPECT_FALSE(display_.waitForWindow(QStringLiteral("Kalkulation")).isEmpty()) << "the caller's title";

    ASSERT_TRUE(display_.press(row.press));
    EXPECT_EQ(waitForLine(qvctl, QStringLiteral("(")), row.printed);
    ASSERT_TRUE(waitUntil([&] { return qvctl->state() == QProcess::NotRunning; }));
    EXPECT_EQ(qvctl->exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ErrorService, ErrorServiceEmiTest,
    ::testing::Values(EmiRow{53, "Datei fehlt", "Fehler:  53 Datei fehlt ", "Abbrechen", "Ignorieren", "Ignore (5)"},
                      EmiRow{-8194, "Zugriff", "Fehler: -8194 Zugriff ", "Wiederholen", "Abbrechen", "Abort (3)"}));

// Catches: EMW showing the description instead of the catalogue text, the
// caller's detail lines lost, Ignore offered, and Cancel not being Cancel.
TEST_F(ErrorServiceTest, EmwShowsTheCatalogueTextWithTheCallersLinesBelow)
{
    QProcess* qvctl = startQvctl({QStringLiteral("error"), QStringLiteral("3197"), QStringLiteral("--description"),
                                  QStringLiteral("not shown"), QStringLiteral("--text"), QStringLiteral("\nBeleg 4711"),
                                  QStringLiteral("--style"), QStringLiteral("emw")});
    const auto box = display_.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("Fehler: 3197\nDaten wurden inzwischen geändert\nLetzte Speicherung überprüfen!\nBeleg 4711"));
    EXPECT_EQ(sorted(box->buttons), QStringList({"Abbrechen", "Wiederholen"}));
    EXPECT_EQ(box->defaultButton, QStringLiteral("Wiederholen"));
    ASSERT_TRUE(display_.press(QStringLiteral("Abbrechen")));
    EXPECT_EQ(waitForLine(qvctl, QStringLiteral("(")), QStringLiteral("Cancel (2)"));
}

// Catches: a client's negative error number taken for the server's own
// pending error ("Keine Sätze vorhanden" instead of the client's message).
TEST_F(ErrorServiceTest, ErrorMsgOfAClientShowsItsOwnErrorEvenForNegativeNumbers)
{
    QProcess* qvctl = startQvctl({QStringLiteral("error"), QStringLiteral("-1"), QStringLiteral("--description"),
                                  QStringLiteral("Liste leer"), QStringLiteral("--style"), QStringLiteral("msg")});
    const auto box = display_.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("Fehler: -1\nListe leer"));
    EXPECT_EQ(box->buttons, QStringList({"OK"}));
    ASSERT_TRUE(display_.press(QStringLiteral("OK")));
    EXPECT_EQ(waitForLine(qvctl, QStringLiteral("(")), QStringLiteral("OK (1)"));
}

// ---- in-process clients ---------------------------------------------------

// Catches: the switch not being one-shot, being shared between objects, or
// a suppressed message still opening a window or answering anything but 1.
TEST_F(ErrorServiceTest, NoVisibleNextMsgHoldsBackExactlyOneMessageOfItsObject)
{
    auto c = client();
    client::ErrorValue err(c, 53, QStringLiteral("Datei fehlt"));
    client::Fehler held(c), other(c);
    held.setNoVisibleNextMsg(true);
    EXPECT_TRUE(held.NoVisibleNextMsg());

    const qv::client::PendingCall otherCall = startMessage(c, other, "EMI", err);
    ASSERT_TRUE(display_.waitForMessageBox()) << "the other object shows its message";
    ASSERT_TRUE(display_.press(QStringLiteral("Ignorieren")));
    EXPECT_EQ(resultOf(otherCall), 5);

    const qv::client::PendingCall heldCall = startMessage(c, held, "EMI", err);
    EXPECT_EQ(resultOf(heldCall), 1);
    EXPECT_TRUE(display_.messageBoxes().empty());
    EXPECT_FALSE(held.NoVisibleNextMsg());

    const qv::client::PendingCall again = startMessage(c, held, "EMI", err);
    ASSERT_TRUE(display_.waitForMessageBox()) << "only one message was held back";
    ASSERT_TRUE(display_.press(QStringLiteral("Wiederholen")));
    EXPECT_EQ(resultOf(again), 4);
}

// Catches: a client's text of any length reaching the box whole (the server
// must not hold or lay out megabytes because a client sent them).
TEST_F(ErrorServiceTest, AHugeDescriptionIsCutBeforeItIsShown)
{
    auto c = client();
    client::Fehler fehler(c);
    const QString huge(1000000, QLatin1Char('x'));
    client::ErrorValue err(c, 3001, huge);  // 3001 is not listed: EMW shows the description
    const qv::client::PendingCall call = startMessage(c, fehler, "EMW", err);
    const auto box = display_.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("Fehler: 3001\n") + huge.left(65536));
    ASSERT_TRUE(display_.press(QStringLiteral("Abbrechen")));
    EXPECT_EQ(resultOf(call), 2);
}
