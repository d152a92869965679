// The progress meter on a real X display, driven through the bus by client
// processes and operated the way a user does: a real mouse press on the
// cancel button (xdotool), the keyboard, window titles and visibility as the
// X server sees them.

#include "DisplayFixture.h"

#include "qv/Proxies.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <csignal>

using namespace qv;

class MeterTest : public DisplayFixture {
protected:
    MeterTest() : DisplayFixture(false) {}

    // Window ids with that exact title; only mapped ones when onlyVisible.
    QStringList windows(const QString& title, bool onlyVisible = true) const
    {
        QStringList args{QStringLiteral("search")};
        if (onlyVisible)
            args << QStringLiteral("--onlyvisible");
        args << QStringLiteral("--name") << QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
        return display_.xdotool(args).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool isShown(const QString& title) const { return !windows(title).isEmpty(); }

    // A qvctl meter fed its first line, once its window is shown (nullptr
    // when it never is).
    QProcess* startScriptMeter(const QString& caption)
    {
        QProcess* qvctl = startQvctl({QStringLiteral("meter"), QStringLiteral("--caption"), caption});
        qvctl->write("5\n");
        return display_.waitForWindow(caption).isEmpty() ? nullptr : qvctl;
    }

    // Presses the left mouse button on the meter's cancel button (its place
    // in the window is fixed: 4560..5565 x 1500..1815 of 5700 x 1905 twips).
    void pressCancel(const QString& windowId)
    {
        const QString geometry = display_.xdotool({QStringLiteral("getwindowgeometry"), windowId});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(geometry);
        const int x = m.captured(1).toInt() * 5062 / 5700;
        const int y = m.captured(2).toInt() * 1657 / 1905;
        display_.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), windowId, QString::number(x), QString::number(y),
                          QStringLiteral("click"), QStringLiteral("1")});
    }

};

// The whole story of a cancel: a mouse press on the cancel button; the
// client hears of it by the event and by the next in-range update (once);
// the window goes about 5 s after the press although updates go on. (That
// a keyboard click on the button does not cancel is checked on the window
// itself, in the integration tests, where the keys are known to have been
// handled.)
TEST_F(MeterTest, MousePressOnCancelRaisesAbbruchAndTheWindowGoesFiveSecondsLater)
{
    auto c = client();
    client::Meter meter(c);
    int abbruch = 0;
    meter.onAbbruch([&] { ++abbruch; });
    QString caption = QStringLiteral("Kopieren e2e");
    ASSERT_TRUE(meter.AllgmeterStart(0, caption, QStringLiteral("Datei 1 von 3"), 0, 100, -1));
    const QString id = display_.waitForWindow(caption);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(meter.lHwnd(), id.toLongLong()) << "lHwnd is the window's X11 id";
    for (int i = 1; i <= 10; ++i)
        ASSERT_FALSE(meter.AllgmeterUpdate(i));
    EXPECT_EQ(abbruch, 0);

    // Timed from before the press: the server's 5 s start when it handles
    // the press, which may be well before xdotool has returned to us.
    QElapsedTimer sincePress;
    sincePress.start();
    ASSERT_NO_FATAL_FAILURE(pressCancel(id));
    ASSERT_TRUE(waitUntil([&] { return abbruch == 1; })) << "Abbruch reaches the client";
    EXPECT_TRUE(meter.AllgmeterUpdate(12)) << "the next in-range update reports the cancel";
    EXPECT_FALSE(meter.AllgmeterUpdate(13)) << "and only once";
    EXPECT_TRUE(isShown(caption));

    // Updates go on; the window still goes after 5 s.
    int updates = 14;
    ASSERT_TRUE(waitUntil(
        [&] {
            meter.AllgmeterUpdate(updates++ % 100);
            return windows(caption, false).isEmpty();
        },
        15000));
    // About 5 s later, not at once: a coarse Qt timer may fire up to 5 %
    // early, and the margin leaves room for that and no more.
    EXPECT_GE(sincePress.elapsed(), 4000);
    EXPECT_EQ(abbruch, 1);

    // A later call loads it again, hidden, in its design state.
    EXPECT_EQ(meter.lEnd(), 100);
    EXPECT_EQ(meter.sCaption(), QString());
    EXPECT_FALSE(isShown(caption));
    meter.AllgmeterEnd();
}

// Catches: a cancel button whose underlined mnemonic (Alt+A) does nothing,
// Escape ignored, and a stray Space on the focused button cancelling what
// the user did not mean to.
TEST_F(MeterTest, TheKeyboardCancelsByTheMnemonicAndEscapeButNotBySpace)
{
    const std::pair<const char*, const char*> keys[] = {{"alt+a", "Mnemonic"}, {"Escape", "Escape"}};
    for (const auto& [key, name] : keys) {
        SCOPED_TRACE(key);
        auto c = client();
        client::Meter meter(c);
        int abbruch = 0;
        meter.onAbbruch([&] { ++abbruch; });
        QString caption = QStringLiteral("Tasten ") + QLatin1String(name);
        ASSERT_TRUE(meter.AllgmeterStart(0, caption, QString(), 0, 100, -1));
        ASSERT_TRUE(display_.answer(caption, QStringLiteral("space")));
        EXPECT_FALSE(waitUntil([&] { return abbruch > 0; }, 1000)) << "Space is no cancel";
        ASSERT_TRUE(display_.answer(caption, QLatin1String(key)));
        EXPECT_TRUE(waitUntil([&] { return abbruch == 1; })) << "Abbruch reaches the client";
        EXPECT_TRUE(meter.AllgmeterUpdate(5)) << "the next update reports the cancel";
        meter.AllgmeterEnd();
    }
}

// Catches: a meter without a usable stored place opening in the screen's
// corner (where a headless run's record, or a screen that is gone, left
// it) instead of centred on the screen.
TEST_F(MeterTest, AMeterWithoutAUsablePlaceOpensCentred)
{
    const std::pair<const char*, QByteArray> rows[] = {
        {"no record", QByteArray()},
        {"a record beyond every screen (the dock is gone)", "[qv_Runtime]\r\nfrmAllgMeter=30000, 30000, 5700, 1905,3.0\r\n"},
    };
    for (const auto& [what, record] : rows) {
        SCOPED_TRACE(what);
        // Each row a server of its own, which reads the settings new.
        if (const qint64 previous = serverPid()) {
            ASSERT_TRUE(waitForExit(previous));
        }
        writeSettings(installedSettings() + record);
        auto c = client();
        client::Meter meter(c);
        QString caption = QStringLiteral("Mitte");
        ASSERT_TRUE(meter.AllgmeterStart(0, caption, QString(), 0, 10, -1));
        const QString id = display_.waitForWindow(caption);
        ASSERT_FALSE(id.isEmpty());
        const QString geometry = display_.xdotool({QStringLiteral("getwindowgeometry"), id});
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                               QRegularExpression::DotMatchesEverythingOption)
                .match(geometry);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(geometry);
        const QRect frame(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        EXPECT_NEAR(frame.center().x(), 1024 / 2, 2) << qPrintable(geometry);
        EXPECT_NEAR(frame.center().y(), 768 / 2, 2) << qPrintable(geometry);
        meter.AllgmeterEnd();
    }
}

// Where the user left the window is where it comes back, in a new server.
TEST_F(MeterTest, PlacementIsRestoredByANewServerProcess)
{
    qint64 firstServer = 0;
    {
        auto c = client();
        client::Meter meter(c);
        QString caption = QStringLiteral("Platz");
        ASSERT_TRUE(meter.AllgmeterStart(0, caption, QString(), 0, 10, 0));
        meter.setLLeft(1500);
        meter.setLTop(1200);
        EXPECT_EQ(meter.lLeft(), 1500);
        firstServer = serverPid();
        ASSERT_NE(firstServer, 0);
    }
    ASSERT_TRUE(waitForExit(firstServer)) << "released meter: no object, no window";
    EXPECT_TRUE(readSettings().contains("frmAllgMeter=1500, 1200, 5700, 1905,3.0")) << readSettings().constData();

    auto c = client();
    client::Meter meter(c);
    EXPECT_NE(serverPid(), firstServer);
    EXPECT_EQ(meter.lLeft(), 1500);
    EXPECT_EQ(meter.lTop(), 1200);
}

// A client that dies in its loop takes its meter with it: the window is
// unloaded and nothing keeps the server alive.
TEST_F(MeterTest, KilledClientsMeterIsUnloadedAndTheServerEnds)
{
    QProcess* qvctl = startScriptMeter(QStringLiteral("Abbruch hart"));
    ASSERT_NE(qvctl, nullptr);
    const qint64 server = serverPid();
    ASSERT_NE(server, 0);
    ::kill(static_cast<pid_t>(qvctl->processId()), SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return windows(QStringLiteral("Abbruch hart"), false).isEmpty(); }));
    EXPECT_TRUE(waitForExit(server));
}

// A call that fails while qvctl feeds its meter (the server is gone) ends
// qvctl with the failure's message and status 1, not with an abort.
TEST_F(MeterTest, ScriptWhoseServerIsGoneEndsWithTheFailure)
{
    QProcess* qvctl = startScriptMeter(QStringLiteral("Server weg"));
    ASSERT_NE(qvctl, nullptr);
    const qint64 server = serverPid();
    ASSERT_NE(server, 0);
    ::kill(static_cast<pid_t>(server), SIGKILL);
    ASSERT_TRUE(waitForExit(server));
    qvctl->write("6\n");
    ASSERT_TRUE(waitUntil([&] { return qvctl->state() == QProcess::NotRunning; }));
    const QString err = QString::fromUtf8(qvctl->readAllStandardError());
    EXPECT_EQ(qvctl->exitStatus(), QProcess::NormalExit) << qPrintable(err);
    EXPECT_EQ(qvctl->exitCode(), 1) << qPrintable(err);
    EXPECT_TRUE(err.startsWith(QStringLiteral("qvctl: "))) << qPrintable(err);
    EXPECT_FALSE(err.contains(QStringLiteral("exception"))) << "nothing is thrown through Qt: " << qPrintable(err);
}

// qvctl meter for scripts: lines move the bar, the end of input ends the
// meter with status 0; an owner that is no window changes nothing else.
TEST_F(MeterTest, ScriptFeedsAMeterAndAnUnknownOwnerWindowIsHarmless)
{
    QProcess* qvctl = startQvctl({QStringLiteral("meter"), QStringLiteral("--caption"), QStringLiteral("Skript"), QStringLiteral("--max"),
                                  QStringLiteral("40"), QStringLiteral("--parent"), QStringLiteral("0x3ffffff0")});
    qvctl->write("10\n#Schritt zwei\n20\n");
    ASSERT_FALSE(display_.waitForWindow(QStringLiteral("Skript")).isEmpty());
    EXPECT_TRUE(isShown(QStringLiteral("Skript")));
    qvctl->closeWriteChannel();
    ASSERT_TRUE(waitUntil([&] { return qvctl->state() == QProcess::NotRunning; }));
    EXPECT_EQ(qvctl->exitCode(), 0);
    EXPECT_FALSE(isShown(QStringLiteral("Skript")));
}

// An error message steps the visible meters aside and brings back exactly
// those: the first meter is gone, the third was hidden before and stays so.
TEST_F(MeterTest, ErrorMessageHidesAndReshowsOnlyTheVisibleRegisteredMeters)
{
    auto c = client();
    auto first = std::make_unique<client::Meter>(c);
    client::Meter second(c), third(c);
    QString cap1 = QStringLiteral("Erster"), cap2 = QStringLiteral("Zweiter"), cap3 = QStringLiteral("Dritter");
    ASSERT_TRUE(first->AllgmeterStart(0, cap1, QString(), 0, 10, -1));
    ASSERT_TRUE(second.AllgmeterStart(0, cap2, QString(), 0, 10, -1));
    ASSERT_TRUE(third.AllgmeterStart(0, cap3, QString(), 0, 10, -1));
    third.Hide();
    first.reset();
    ASSERT_TRUE(waitUntil([&] { return windows(cap1, false).isEmpty(); }));
    ASSERT_TRUE(isShown(cap2));

    QProcess* qvctl = startQvctl({QStringLiteral("error"), QStringLiteral("53"), QStringLiteral("--style"), QStringLiteral("emw"),
                                  QStringLiteral("--title"), QStringLiteral("Meldung e2e")});
    ASSERT_FALSE(display_.waitForWindow(QStringLiteral("Meldung e2e")).isEmpty());
    EXPECT_FALSE(isShown(cap2)) << "hidden while the message is open";
    EXPECT_FALSE(isShown(cap3));
    ASSERT_TRUE(display_.answer(QStringLiteral("Meldung e2e"), QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([&] { return qvctl->state() == QProcess::NotRunning; }));
    EXPECT_TRUE(waitUntil([&] { return isShown(cap2); })) << "shown again";
    EXPECT_FALSE(isShown(cap3)) << "a hidden meter stays hidden";
}

// Catches: a headless run (the offscreen platform) storing where its
// invisible meter sat, which a real desktop would take over later: the
// demo's meter then opened in the screen's corner at (-2, -2). A record of
// a real desktop survives such a run.
class HeadlessMeterTest : public BusFixture {};

TEST_F(HeadlessMeterTest, StoresNoPlacementAndKeepsTheDesktopsOne)
{
    writeSettings(installedSettings() + "[qv_Runtime]\r\nfrmAllgMeter=1500, 1200, 5700, 1905,3.0\r\n");
    qint64 server = 0;
    {
        auto c = client();
        client::Meter meter(c);
        QString caption = QStringLiteral("Ohne Bildschirm");
        ASSERT_TRUE(meter.AllgmeterStart(0, caption, QString(), 0, 10, 0));
        meter.setLLeft(-30);
        meter.setLTop(-30);
        server = serverPid();
    }
    ASSERT_TRUE(waitForExit(server));
    EXPECT_TRUE(readSettings().contains("frmAllgMeter=1500, 1200, 5700, 1905,3.0")) << readSettings().constData();
}
