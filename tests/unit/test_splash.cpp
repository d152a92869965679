// The splash window's logic over a recording window: the load steps and
// what they show, the application table, the fade-in, the two ways the
// window goes (by itself after 20 s, 1 s after BootInfo_Unload), what a
// qv_Misc object owes it, and the marker file that keeps it away.

#include "ConfigTestSupport.h"
#include "DialogTestSupport.h"

#include "dialogs/AppTitles.h"
#include "dialogs/BootInfo.h"
#include "dialogs/Splash.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace qv {
namespace {

class FakeSplashWindow : public SplashWindow {
public:
    struct State {
        bool loaded = false;
        int creations = 0;
        double dpi = 1.0;
        std::optional<SplashBackground> background;
        QString title = QStringLiteral("Modul"), longName, version = QStringLiteral("Version");
        bool topMost = false, shadow = false;
        QList<int> alphas;  // every opacity applied
        int shows = 0;
        std::map<SplashTimer, int> running;  // timer -> interval
        std::map<SplashTimer, int> starts;
        test::FakeWindow placement;
        bool failTranslation = false;
    };
    explicit FakeSplashWindow(State& s) : s_(s) {}

    void fire(SplashTimer t)
    {
        ASSERT_TRUE(s_.running.count(t)) << "the timer does not run";
        const auto h = events_.timerFired;
        h(t);
    }

    bool isLoaded() const override { return s_.loaded; }
    void create() override
    {
        s_.loaded = true;
        ++s_.creations;
        s_.title = QStringLiteral("Modul");
        s_.longName.clear();
        s_.version = QStringLiteral("Version");
        s_.background.reset();
        s_.alphas.clear();
        s_.running.clear();
    }
    void destroy() override
    {
        s_.loaded = false;
        s_.running.clear();
    }
    translation::TranslatableForm& form() override
    {
        if (s_.failTranslation)
            throw std::runtime_error("no form");
        return form_;
    }
    PlacementWindow& placement() override { return s_.placement; }
    double dpiFactor() const override { return s_.dpi; }
    void useBackground(SplashBackground b) override { s_.background = b; }
    QString title() const override { return s_.title; }
    void setTitle(const QString& t) override { s_.title = t; }
    QString longName() const override { return s_.longName; }
    void setLongName(const QString& t) override { s_.longName = t; }
    QString version() const override { return s_.version; }
    void setVersion(const QString& t) override { s_.version = t; }
    void setTopMost() override { s_.topMost = true; }
    void setDropShadow() override { s_.shadow = true; }
    void setAlpha(int a) override { s_.alphas << a; }
    void show() override { ++s_.shows; }
    void startTimer(SplashTimer t, int ms) override
    {
        s_.running[t] = ms;
        ++s_.starts[t];
    }
    void stopTimer(SplashTimer t) override { s_.running.erase(t); }

private:
    State& s_;
    test::FakeForm form_{QStringLiteral("frmSplash")};
};

class SplashTest : public ::testing::Test {
protected:
    SplashTest()
    {
        t.env.programDirectory = [this] { return programDir.path() + QLatin1Char('/'); };
        t.settings[{QStringLiteral("Programm Version"), QStringLiteral("Version")}] = QStringLiteral("2024.1");
        w.placement.w = 6750;
        w.placement.h = 4050;
        w.placement.screenW = 19200;
        w.placement.screenH = 10801;
        auto window = std::make_unique<FakeSplashWindow>(w);
        fake = window.get();
        splash = std::make_unique<Splash>(std::move(window), t.env);
    }

    bool running(SplashTimer timer) const { return w.running.count(timer) > 0; }
    void fire(SplashTimer timer) { fake->fire(timer); }
    void putMarker() const
    {
        QFile f(programDir.filePath(QStringLiteral("qvNoLogo.exe")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir programDir;
    test::DialogTestEnvironment t;
    FakeSplashWindow::State w;
    FakeSplashWindow* fake = nullptr;
    std::unique_ptr<Splash> splash;
};

// ---- GetAppTitles -----------------------------------------------------------

struct TitleRow {
    std::int16_t id;
    QString title;
    QString longName;
};

class AppTitlesTest : public ::testing::TestWithParam<TitleRow> {};

// Catches: words translated as one text instead of one by one, another line
// break than CR LF, the start menu's title not empty or its name not
// translated, and an unknown number giving anything at all.
TEST_P(AppTitlesTest, GivesTheRowsTitleAndTheTranslatedWordsOnePerLine)
{
    const TitleRow row = GetParam();
    const AppTitles got = GetAppTitles(row.id, [](const QString& s) { return QLatin1Char('<') + s + QLatin1Char('>'); });
    EXPECT_EQ(got.title, row.title);
    EXPECT_EQ(got.longName, row.longName);
}

INSTANTIATE_TEST_SUITE_P(
    Splash, AppTitlesTest,
    ::testing::Values(TitleRow{1, "AVA", "<Ausschreibung>\r\n<Vergabe>\r\n<Abrechnung>"}, TitleRow{2, "KAL", "<Kalkulation>"},
                      TitleRow{10, "", "<Benutzer>\r\n<Verwaltung>"}, TitleRow{-1, "", "<Startmenü>"},
                      TitleRow{0, "", ""}, TitleRow{11, "", ""}, TitleRow{-2, "", ""}, TitleRow{32767, "", ""}));

// ---- loading ------------------------------------------------------------------

// Catches: a load step left out or run without its values (title, long
// name, translated version line), the window not centred, not top-most or
// without shadow, a fade that does not start at 160, and timers that do
// not run from the load.
TEST_F(SplashTest, LoadingWithAnApplicationObjectShowsItsTitlesAndVersionCentredAndTopMost)
{
    splash->show(true, 1, QStringLiteral("Ausschreibung"));
    ASSERT_TRUE(w.loaded);
    EXPECT_EQ(t.steps, QStringList{QStringLiteral("translate frmSplash")});
    EXPECT_EQ(t.loaded, 1);
    EXPECT_EQ(w.title, QStringLiteral("AVA"));
    EXPECT_EQ(w.longName, QStringLiteral("<Ausschreibung>\r\n<Vergabe>\r\n<Abrechnung>"));
    EXPECT_EQ(w.version, QStringLiteral("<Version >2024.1"));
    EXPECT_EQ(w.placement.l, 6225);
    EXPECT_EQ(w.placement.t, 3376) << "(10801 - 4050) / 2 rounded";
    EXPECT_TRUE(w.topMost);
    EXPECT_TRUE(w.shadow);
    EXPECT_EQ(w.alphas, QList<int>{160});
    EXPECT_EQ(w.shows, 1);
    EXPECT_TRUE(splash->bShown());
    EXPECT_EQ(w.running, (std::map<SplashTimer, int>{{SplashTimer::Transparent, 20}, {SplashTimer::SelfUnload, 20000}}));
    EXPECT_EQ(splash->sAppName(), QStringLiteral("<Ausschreibung>")) << "kept translated";
    EXPECT_EQ(splash->lAppID(), 1);
}

// Catches: the lines switched on without an application object (the
// design texts "Modul"/"Version" must go/stay as the load leaves them), and
// a missing version entry giving anything but NoInit.
TEST_F(SplashTest, WithoutAnApplicationObjectTheTitleIsEmptyAndTheVersionKeepsItsDesignText)
{
    splash->show(false, 1, QString());
    EXPECT_EQ(w.title, QString());
    EXPECT_EQ(w.longName, QString());
    EXPECT_EQ(w.version, QStringLiteral("Version"));

    splash->close();
    t.settings.clear();
    splash->show(true, 1234, QString());
    EXPECT_EQ(w.version, QStringLiteral("<Version >NoInit"));
    EXPECT_EQ(w.title, QString()) << "a number not in the table";
    EXPECT_EQ(w.longName, QString());

    splash->close();
    splash->show(true, 70000, QString());
    EXPECT_EQ(w.title, QString()) << "beyond a 16-bit number";
    EXPECT_EQ(w.version, QStringLiteral("<Version >NoInit"));
}

struct ScaleRow {
    double dpiFactor;
    SplashBackground expected;
};

class SplashScaleTest : public SplashTest, public ::testing::WithParamInterface<ScaleRow> {};

// Catches: a scale near 100 % taken for 100 % (only exactly 1.0 shows the
// draggable photograph), and an unknown scale (0) taken for 100 %.
TEST_P(SplashScaleTest, OnlyAScaleOfExactlyOneShowsThePhotograph)
{
    w.dpi = GetParam().dpiFactor;
    splash->show(true, 1, QString());
    EXPECT_EQ(w.background, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Splash, SplashScaleTest,
                         ::testing::Values(ScaleRow{1.0, SplashBackground::Photograph}, ScaleRow{1.25, SplashBackground::Bitmap},
                                           ScaleRow{0.999, SplashBackground::Bitmap}, ScaleRow{0.0, SplashBackground::Bitmap},
                                           ScaleRow{2.0, SplashBackground::Bitmap}));

// Catches: a failing step stopping the load (the window would stay without
// its texts, timers or opacity, and never unload itself).
TEST_F(SplashTest, AFailingTranslationIsSkippedAndTheLoadGoesOn)
{
    w.failTranslation = true;
    splash->show(true, 2, QString());
    EXPECT_EQ(w.title, QStringLiteral("KAL"));
    EXPECT_EQ(w.alphas, QList<int>{160});
    EXPECT_TRUE(running(SplashTimer::SelfUnload));
    EXPECT_TRUE(splash->bShown());
}

// Catches: a second show reloading the window (its texts and fade start
// again, its 20 s begin anew) instead of reusing it.
TEST_F(SplashTest, ASecondShowReusesTheLoadedWindow)
{
    splash->show(true, 1, QStringLiteral("a"));
    fire(SplashTimer::Transparent);
    splash->show(true, 2, QStringLiteral("b"));
    EXPECT_EQ(w.creations, 1);
    EXPECT_EQ(w.shows, 2);
    EXPECT_EQ(w.title, QStringLiteral("AVA"));
    EXPECT_EQ(w.alphas, (QList<int>{160, 168}));
    EXPECT_EQ(w.starts[SplashTimer::SelfUnload], 1);
    EXPECT_EQ(splash->lAppID(), 2);
    EXPECT_EQ(splash->sAppName(), QStringLiteral("<b>"));
}

// ---- fade-in ----------------------------------------------------------------

// Catches: another step or start, a last step to 255 (fully opaque, which
// takes the window out of the translucent mode) and a timer left running.
TEST_F(SplashTest, FadesInBy8Every20MsTo254AndStops)
{
    splash->show(true, 1, QString());
    while (running(SplashTimer::Transparent) && w.alphas.size() < 100)
        fire(SplashTimer::Transparent);
    EXPECT_EQ(w.alphas,
              (QList<int>{160, 168, 176, 184, 192, 200, 208, 216, 224, 232, 240, 248, 254}));
    EXPECT_EQ(splash->byAlpha(), 254);
    EXPECT_FALSE(w.alphas.contains(255));
    EXPECT_TRUE(splash->bShown());
}

// ---- unloading ----------------------------------------------------------------

// Catches: a splash that stays when nobody says it may go.
TEST_F(SplashTest, UnloadsItselfWhenTheTwentySecondsAreUp)
{
    splash->show(true, 1, QString());
    fire(SplashTimer::SelfUnload);
    EXPECT_FALSE(w.loaded);
    EXPECT_FALSE(splash->bShown());
    EXPECT_EQ(t.loaded, 0) << "the server may end again";
}

// Catches: an unload that is immediate instead of one second later, one
// that a second request puts off (restarting the second), and a reloaded
// window that remembers the former request.
TEST_F(SplashTest, BootInfoUnloadRemovesTheWindowOneSecondLaterOnce)
{
    BootInfo client(*splash);
    client.BootInfo_Show(true, 1, QString());
    EXPECT_TRUE(client.bBootInfoShown());
    client.BootInfo_Unload();
    EXPECT_FALSE(client.bBootInfoShown());
    EXPECT_TRUE(w.loaded) << "not at once";
    EXPECT_EQ(w.running[SplashTimer::TrackingUnload], 1000);
    BootInfo other(*splash);
    other.BootInfo_Unload();
    EXPECT_EQ(w.starts[SplashTimer::TrackingUnload], 1) << "a second request does not put it off";
    fire(SplashTimer::TrackingUnload);
    EXPECT_FALSE(w.loaded);
    EXPECT_EQ(t.loaded, 0);

    client.BootInfo_Show(true, 1, QString());
    EXPECT_EQ(w.creations, 2);
    EXPECT_FALSE(running(SplashTimer::TrackingUnload)) << "fresh timers";
    client.BootInfo_Unload();
    EXPECT_TRUE(running(SplashTimer::TrackingUnload));
}

// Catches: an unload request without a splash starting a timer (or
// loading the window to do so).
TEST_F(SplashTest, BootInfoUnloadWithoutAShownSplashOnlyClearsTheFlag)
{
    BootInfo client(*splash);
    client.BootInfo_Unload();
    EXPECT_FALSE(client.bBootInfoShown());
    EXPECT_FALSE(w.loaded);
    EXPECT_EQ(w.creations, 0);
    EXPECT_TRUE(w.running.empty());
}

// Catches: a released object that owed BootInfo_Unload leaving the splash
// for the full twenty seconds, and one that had paid it asking again.
TEST_F(SplashTest, AReleasedObjectThatStillOwesTheUnloadSchedulesIt)
{
    {
        BootInfo client(*splash);
        client.BootInfo_Show(true, 1, QString());
    }
    EXPECT_TRUE(running(SplashTimer::TrackingUnload));
    fire(SplashTimer::TrackingUnload);

    BootInfo payer(*splash);
    {
        BootInfo paid(*splash);
        paid.BootInfo_Show(true, 1, QString());
        paid.BootInfo_Unload();
        fire(SplashTimer::TrackingUnload);
        payer.BootInfo_Show(false, 0, QString());
    }
    EXPECT_FALSE(running(SplashTimer::TrackingUnload)) << "the paid object asks nothing when released";
}

// Catches: the error service's close waiting for a timer.
TEST_F(SplashTest, CloseUnloadsAtOnce)
{
    splash->show(true, 1, QString());
    splash->close();
    EXPECT_FALSE(w.loaded);
    EXPECT_EQ(t.loaded, 0);
    splash->close();
    EXPECT_EQ(t.loaded, 0) << "closing no splash changes nothing";
}

// Catches: the marker file not looked for in the program directory, a
// suppressed splash loaded anyway, and bBootInfoShown left false (the
// object then would not owe its unload).
TEST_F(SplashTest, TheMarkerFileKeepsTheSplashAwayButTheObjectStillOwesItsUnload)
{
    putMarker();
    BootInfo client(*splash);
    client.BootInfo_Show(true, 1, QStringLiteral("x"));
    EXPECT_FALSE(w.loaded);
    EXPECT_EQ(w.creations, 0);
    EXPECT_EQ(t.loaded, 0);
    EXPECT_TRUE(client.bBootInfoShown());
    client.BootInfo_Unload();
    EXPECT_TRUE(w.running.empty());
}

}  // namespace
}  // namespace qv
