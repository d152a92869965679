// The server's message window on a real display (Xvfb): asked for by real
// clients (qvctl processes and in-process connections), found, read and
// answered through AT-SPI as a screen reader would, or through the keyboard
// and the window system (xdotool).

#include "DisplayFixture.h"

#include "automation/Wire.h"
#include "qv/Proxies.h"

#include <QDBusMessage>
#include <QDBusPendingCall>

#include <cmath>
#include <ostream>

using namespace qv;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The displays of these tests have 96 dots per inch: 15 twips a pixel.
constexpr double kTwipsPerPixel = 15;
int px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
double twips(int pixels) { return pixels * kTwipsPerPixel; }

QStringList messageArgs(const QString& text, const QString& title, const QStringList& more = {})
{
    return QStringList{QStringLiteral("message"), text, QStringLiteral("--title"), title} + more;
}

}  // namespace

class MessageWindowTest : public DisplayFixture {
protected:
    MessageWindowTest() : DisplayFixture(true, QStringLiteral("C.UTF-8")) {}

    AccessibleWindow windowTitled(const QString& title)
    {
        const auto w = display_.waitForAccessibleWindow(title);
        EXPECT_TRUE(w) << "no window " << title.toStdString();
        return w.value_or(AccessibleWindow{});
    }
    std::vector<AccessibleWidget> shownButtons(const AccessibleWindow& w)
    {
        std::vector<AccessibleWidget> shown;
        for (const AccessibleWidget& b : w.all(QStringLiteral("push button")))
            if (b.has(QStringLiteral("showing")))
                shown.push_back(b);
        return shown;
    }
};

// ---- geometry ---------------------------------------------------------------

struct GeometryRow {
    const char* text;
    QStringList options;
    int buttons;
    bool check;
};

void PrintTo(const GeometryRow& r, std::ostream* os) { *os << r.text; }

class MessageGeometryTest : public MessageWindowTest, public ::testing::WithParamInterface<GeometryRow> {};

// Catches: any term of the twip arithmetic lost on the way to pixels (the
// text band, the centred button row, the minimum and common button width,
// the 90-twip gaps, the check box band, the window's width), and a height
// that does not follow the content. The label's own size is the real
// font's; everything else is derived from it here as the window must.
TEST_P(MessageGeometryTest, TheWindowIsLaidOutFromItsTextAndButtonsInTwips)
{
    const GeometryRow row = GetParam();
    const QString title = QStringLiteral("Layout");
    QProcess* qvctl = startQvctl(messageArgs(QString::fromUtf8(row.text), title, row.options));
    const AccessibleWindow w = windowTitled(title);
    const auto label = w.all(QStringLiteral("label"));
    const auto buttons = shownButtons(w);
    ASSERT_EQ(label.size(), 1u);
    ASSERT_EQ(int(buttons.size()), row.buttons);
    const QPoint origin = w.extents.topLeft();
    auto rel = [&](const AccessibleWidget& x) { return x.extents.translated(-origin); };

    const AccessibleWidget icon = w.all(QStringLiteral("image")).at(0);
    EXPECT_EQ(rel(icon), QRect(10, 10, 32, 32));

    const double labelW = twips(label[0].extents.width()), labelH = twips(label[0].extents.height());
    const double textW = labelW + 500, textH = std::max(labelH, 500.0);
    EXPECT_NEAR(rel(label[0]).left(), px(480 + 450), 1);
    EXPECT_NEAR(rel(label[0]).top(), px((textH - labelH) / 2 + 150), 1);

    const double btnW = twips(buttons[0].extents.width());
    EXPECT_GE(btnW, 1125 - kTwipsPerPixel);
    const double rowW = (btnW + 90) * row.buttons - 90;
    const double designW = std::max(480 + 300 + textW, rowW);
    // A check box whose caption needs more room than that from the row's
    // left edge to the window's right one widens the window until it fits;
    // the rest of the layout follows the wider content.
    const double contentW = row.check ? std::max(designW, twips(w.extents.width()) - 300) : designW;
    EXPECT_NEAR(w.extents.width(), px(contentW + 300), 1);
    if (row.check && contentW > designW + kTwipsPerPixel) {
        // The box ran from the row's left edge to the window's right one.
        const AccessibleWidget box = w.all(QStringLiteral("check box")).at(0);
        EXPECT_GT(twips(box.extents.width()), (designW + rowW) / 2 + 150 - 2 * kTwipsPerPixel)
            << "widened only for a caption that did not fit the design's width";
    }

    double buttonTop = textH + 300;
    if (row.check) {
        const AccessibleWidget box = w.all(QStringLiteral("check box")).at(0);
        const double rowLeft = std::floor((contentW - rowW) / 2) + 150;
        EXPECT_NEAR(rel(box).left(), px(rowLeft), 1);
        EXPECT_NEAR(rel(box).top(), px(buttonTop), 1);
        // Assistive technology sees the box and its caption: all of the
        // caption, inside the window.
        EXPECT_LE(rel(box).right() + 1, px(contentW + 300)) << "the caption inside the window";
        buttonTop += twips(box.extents.height()) + 150;
    }
    // The check box itself may be a little higher than what it shows (the
    // style's margin around its caption).
    const int checkMargin = row.check ? 3 : 0;
    for (int i = 0; i < row.buttons; ++i) {
        const QRect b = rel(buttons[std::size_t(i)]);
        EXPECT_NEAR(b.left(), px(std::floor((contentW - rowW) / 2) + 150 + (btnW + 90) * i), 1) << "button " << i;
        EXPECT_GE(b.top(), px(buttonTop) - 1) << "button " << i;
        EXPECT_LE(b.top(), px(buttonTop) + 1 + checkMargin) << "button " << i;
        EXPECT_EQ(b.width(), buttons[0].extents.width()) << "one width for all";
        EXPECT_NEAR(b.height(), px(330), 1);
    }
    // Below the buttons the same margin for every text, button list and
    // check box: the height follows the content.
    const int bottomMargin = w.extents.height() - rel(buttons[0]).bottom() - 1;
    EXPECT_NEAR(bottomMargin, 9, 2);

    ASSERT_TRUE(press(title, buttons.back().name));
    EXPECT_EQ(exitOf(qvctl), row.buttons);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MessageGeometryTest,
    ::testing::Values(
        GeometryRow{"Gespeichert.", {}, 1, false},
        GeometryRow{"Speichern?#Ja#Nein#Abbrechen", {}, 3, false},
        GeometryRow{"Die Kalkulation wurde geändert. Sollen die Einheitspreise aller Positionen neu berechnet werden?#Ja#Nein",
                    {}, 2, false},
        GeometryRow{"Welche Stufe?#1#2#3#4#5#6#7#8#9#10", {}, 10, false},
        GeometryRow{"Wie speichern?#Speichern unter einem neuen Namen#Überschreiben", {}, 2, false},
        GeometryRow{"Erste Zeile\r\nZweite Zeile\r\nDritte Zeile\r\nVierte Zeile#OK#Abbrechen",
                    {QStringLiteral("--check"), QStringLiteral("Diese Meldung nicht mehr anzeigen")}, 2, true}));

// ---- what the window shows and answers ---------------------------------------

// Catches: icons chosen by bits, the focused button not following the
// style, carriage returns shown, the check box's state lost between the
// user and the client.
TEST_F(MessageWindowTest, IconFocusTextAndCheckBoxAreTheCallersAndTheAnswerComesBack)
{
    QProcess* qvctl = startQvctl(messageArgs(QStringLiteral("Zeile 1\r\nZeile 2#Ja#Nein#Abbrechen"), QStringLiteral("Frage"),
                                             {QStringLiteral("--icon"), QStringLiteral("544"), QStringLiteral("--check"),
                                              QStringLiteral("Merken"), QStringLiteral("--checked")}));
    AccessibleWindow w = windowTitled(QStringLiteral("Frage"));
    EXPECT_EQ(w.all(QStringLiteral("image")).at(0).name, QStringLiteral("INFORMATION")) << "32 + 512 is no exact value";
    EXPECT_EQ(w.all(QStringLiteral("label")).at(0).name, QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_TRUE(w.find(QStringLiteral("push button"), QStringLiteral("Abbrechen"))->has(QStringLiteral("focused")));
    EXPECT_TRUE(w.find(QStringLiteral("check box"), QStringLiteral("Merken"))->has(QStringLiteral("checked")));

    ASSERT_TRUE(display_.act(QStringLiteral("Frage"), QStringLiteral("check box"), QStringLiteral("Merken"), QStringLiteral("Toggle")));
    ASSERT_TRUE(press(QStringLiteral("Frage"), QStringLiteral("Nein")));
    EXPECT_EQ(waitForLine(qvctl, QStringLiteral("checked")), QStringLiteral("unchecked"));
    EXPECT_EQ(exitOf(qvctl), 2);

    const std::pair<const char*, const char*> icons[] = {{"16", "CRITICAL"}, {"32", "QUESTION"}, {"48", "EXCLAMATION"}, {"304", "INFORMATION"}};
    for (const auto& [style, resource] : icons) {
        QProcess* p = startQvctl(messageArgs(QStringLiteral("Symbol#A#B"), QStringLiteral("Symbol"),
                                             {QStringLiteral("--icon"), QLatin1String(style)}));
        w = windowTitled(QStringLiteral("Symbol"));
        EXPECT_EQ(w.all(QStringLiteral("image")).at(0).name, QLatin1String(resource)) << style;
        EXPECT_EQ(w.find(QStringLiteral("push button"), QStringLiteral("B"))->has(QStringLiteral("focused")),
                  QLatin1String(style) == QLatin1String("304"))
            << "only 256 focuses the second of two";
        ASSERT_TRUE(press(QStringLiteral("Symbol"), QStringLiteral("A")));
        EXPECT_EQ(exitOf(p), 1);
    }
}

// Catches: a window without buttons that cannot be closed or answers
// something, Escape counted as a button, an empty caption not replaced.
TEST_F(MessageWindowTest, ClosingWithoutAButtonAnswersZeroAndAnEmptyCaptionIsHinweis)
{
    QProcess* qvctl = startQvctl(messageArgs(QStringLiteral("Nur lesen#"), QStringLiteral("   "),
                                             {QStringLiteral("--check"), QStringLiteral("Merken"), QStringLiteral("--checked")}));
    const AccessibleWindow w = windowTitled(QStringLiteral("Hinweis..."));
    EXPECT_TRUE(shownButtons(w).empty());
    ASSERT_TRUE(display_.answer(QStringLiteral("Hinweis..."), QStringLiteral("Escape")));
    EXPECT_EQ(waitForLine(qvctl, QStringLiteral("checked")), QStringLiteral("unchecked"));
    EXPECT_EQ(exitOf(qvctl), 0);
    EXPECT_TRUE(readSettings().contains("Message-Hinweis..."));
}

// Catches: the placement not stored under the caption, or not read back by
// a new server process.
TEST_F(MessageWindowTest, AWindowComesBackWhereItWasLeftInANewServer)
{
    QProcess* first = startQvctl(messageArgs(QStringLiteral("Wohin?"), QStringLiteral("Ablage")));
    ASSERT_TRUE(display_.waitForAccessibleWindow(QStringLiteral("Ablage")));
    const QString id = display_.waitForWindow(QStringLiteral("Ablage"));
    display_.xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), id, QStringLiteral("120"), QStringLiteral("90")});
    ASSERT_TRUE(waitUntil([&] { return display_.accessibleWindows(QStringLiteral("Ablage")).at(0).extents.topLeft() == QPoint(120, 90); }));
    const qint64 pid = serverPid();
    ASSERT_TRUE(press(QStringLiteral("Ablage"), QStringLiteral("OK")));
    EXPECT_EQ(exitOf(first), 1);
    ASSERT_TRUE(waitForExit(pid)) << "the server ends with its last window";

    QProcess* second = startQvctl(messageArgs(QStringLiteral("Wieder da?"), QStringLiteral("Ablage")));
    const AccessibleWindow w = windowTitled(QStringLiteral("Ablage"));
    EXPECT_NE(serverPid(), pid);
    EXPECT_EQ(w.extents.topLeft(), QPoint(120, 90));
    ASSERT_TRUE(press(QStringLiteral("Ablage"), QStringLiteral("OK")));
    EXPECT_EQ(exitOf(second), 1);
}

// ---- bad input and several clients -----------------------------------------------

// Catches: an eleventh button crashing the server or opening a window, an
// empty text showing one, a megabyte laid out whole, control characters in
// a caption breaking the window or the settings file.
TEST_F(MessageWindowTest, BadInputGivesClearResults)
{
    QString out, err;
    EXPECT_EQ(runQvctl(messageArgs(QStringLiteral("Zu viele#1#2#3#4#5#6#7#8#9#10#11"), QStringLiteral("X")), &out, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("340: Control array element '10' doesn't exist"))) << qPrintable(err);
    EXPECT_EQ(runQvctl(messageArgs(QString(), QStringLiteral("X")), &out), 0);
    EXPECT_EQ(out.trimmed(), QStringLiteral("0"));
    EXPECT_TRUE(display_.accessibleWindows(QStringLiteral("X")).empty());

    auto c = client();
    client::Misc misc(c);
    const QString caption = QStringLiteral("Tab\there\nnew line\x01");
    const qv::client::PendingCall huge = startCall(c, misc.handle(), QStringLiteral("Message"),
                                      {Variant::string(QString(1000000, QLatin1Char('x')) + QStringLiteral("#Gut")), Variant::string(caption),
                                       Variant::longValue(64), Variant::string(QString()), Variant::boolean(false)});
    const AccessibleWindow w = windowTitled(caption);
    EXPECT_EQ(w.all(QStringLiteral("label")).at(0).name.size(), 65536);
    ASSERT_TRUE(press(caption, QStringLiteral("OK")));
    const qv::wire::BusMessage reply = replyOf(huge);
    ASSERT_EQ(reply.type, qv::wire::BusMessage::Type::Reply) << qPrintable(reply.errorText());
    EXPECT_EQ(reply.args.value(0).toInt64(), 1) << "the 1 MB text was cut before its \"#\": one button OK";
    QString group = QStringLiteral("qv_Runtime"), key = QStringLiteral("Message-") + caption;
    Variant fallback = Variant::string(QStringLiteral("none"));
    EXPECT_EQ(misc.Vestwin_Eintrag(group, key, fallback).toText(), QStringLiteral("none"))
        << "a key with line breaks must not reach the settings file: " << qPrintable(QString::fromUtf8(readSettings()));
}

// Catches: the second modal window waiting for the first, answers crossed
// between clients, other clients not served while windows are open.
TEST_F(MessageWindowTest, TwoClientsWaitForTheirOwnWindowsWhileOthersAreServed)
{
    QProcess* first = startQvctl(messageArgs(QStringLiteral("Erster#Eins#Zwei"), QStringLiteral("Erster")));
    QProcess* second = startQvctl(messageArgs(QStringLiteral("Zweiter#Drei#Vier"), QStringLiteral("Zweiter")));
    ASSERT_TRUE(display_.waitForAccessibleWindow(QStringLiteral("Erster")));
    ASSERT_TRUE(display_.waitForAccessibleWindow(QStringLiteral("Zweiter")));

    QString out;
    EXPECT_EQ(runQvctl({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("Datei Verzeichnisse"), QStringLiteral("PROGRAMM")}, &out), 0);
    EXPECT_EQ(out.trimmed(), QString::fromUtf8(installedSettings()).section(QLatin1Char('='), 1).trimmed());

    ASSERT_TRUE(press(QStringLiteral("Erster"), QStringLiteral("Zwei")));
    EXPECT_EQ(exitOf(first), 2);
    EXPECT_EQ(second->state(), QProcess::Running);
    ASSERT_TRUE(press(QStringLiteral("Zweiter"), QStringLiteral("Drei")));
    EXPECT_EQ(exitOf(second), 1);
}
