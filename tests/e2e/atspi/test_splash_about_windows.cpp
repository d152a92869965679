// The splash window and the about window on a real X display (Xvfb), shown
// for real client processes (qvctl) and in-process clients through the
// bus, read through AT-SPI as a screen reader would; the splash's opacity
// read from the window's _NET_WM_WINDOW_OPACITY, as a compositor reads it.
//
// With QV_E2E_SCREENSHOTS set to a folder, each test leaves a screenshot
// of the display there (to look at; nothing compares it).

#include "DisplayFixture.h"

#include "support/RequiredTools.h"

#include "qv/ClientValue.h"
#include "qv/Proxies.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <cmath>
#include <optional>
#include <ostream>

using namespace qv;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kSplash = QStringLiteral("VESTRANN AVA");

class SplashAboutTest : public DisplayFixture {
protected:
    SplashAboutTest() : DisplayFixture(true, QStringLiteral("C.UTF-8")) {}

    void SetUp() override
    {
        QV_REQUIRE_TOOLS(qv::test::missingPrograms({"xprop", "import"}));
        DisplayFixture::SetUp();
    }

    void settings(const QByteArray& more) { writeSettings(installedSettings() + more); }

    // Runs a program on the test's display; its output.
    QString onDisplay(const QString& program, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), display_.display());
        p.setProcessEnvironment(e);
        p.start(program, args);
        serveUntil([&] { return p.state() == QProcess::NotRunning; }, 20000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The opacity a compositor would give the window (0xffffffff opaque);
    // nullopt when the window has none, which means opaque.
    std::optional<quint64> opacityOf(const QString& windowId)
    {
        const QString out = onDisplay(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId, QStringLiteral("_NET_WM_WINDOW_OPACITY")});
        const qsizetype eq = out.indexOf(QLatin1Char('='));
        if (eq < 0)
            return std::nullopt;
        bool ok = false;
        const quint64 v = out.mid(eq + 1).trimmed().toULongLong(&ok);
        return ok ? std::optional<quint64>(v) : std::nullopt;
    }

    void screenshot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("QV_E2E_SCREENSHOTS");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        onDisplay(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QDir(dir).filePath(name + QStringLiteral(".png"))});
    }

    bool gone(const QString& title, int timeoutMs)
    {
        return waitUntil([&] { return display_.accessibleWindows(title).empty(); }, timeoutMs);
    }

    static QStringList namesOf(const AccessibleWindow& w, const QString& role)
    {
        QStringList names;
        for (const AccessibleWidget& a : w.all(role))
            names << a.name;
        return names;
    }
};

constexpr quint64 kOpaque = 0xffffffffULL;

}  // namespace

// ---- splash -------------------------------------------------------------------

// Catches: the splash not shown for a starting client, its lines not
// switched on by the application object (title, long name, translated
// version), a fade that ends fully opaque (or never starts), and a splash
// that stays after the client's BootInfo_Unload.
TEST_F(SplashAboutTest, SplashShowsTheApplicationFadesInTo254AndGoesAfterTheUnload)
{
    settings("[Programm Version]\r\nVersion=2024.1\r\n");
    QProcess* qvctl = startQvctl({QStringLiteral("splash"), QStringLiteral("--app"), QStringLiteral("1"), QStringLiteral("--title"),
                                  QStringLiteral("Kalkulation"), QStringLiteral("--version"), QStringLiteral("5.0.12")});
    ASSERT_EQ(waitForLine(qvctl, QStringLiteral("shown")), QStringLiteral("shown"));
    const auto w = display_.waitForAccessibleWindow(kSplash);
    ASSERT_TRUE(w);
    const QStringList labels = namesOf(*w, QStringLiteral("label"));
    EXPECT_TRUE(labels.contains(QStringLiteral("AVA"))) << qPrintable(labels.join(QLatin1Char('|')));
    EXPECT_TRUE(labels.contains(QStringLiteral("Ausschreibung\nVergabe\nAbrechnung"))) << qPrintable(labels.join(QLatin1Char('|')));
    EXPECT_TRUE(labels.contains(QStringLiteral("Version 2024.1"))) << qPrintable(labels.join(QLatin1Char('|')));

    const QString id = display_.waitForWindow(kSplash);
    ASSERT_FALSE(id.isEmpty());
    const quint64 final254 = static_cast<quint64>(std::llround(254.0 / 255.0 * double(kOpaque)));
    std::optional<quint64> opacity;
    ASSERT_TRUE(waitUntil([&] {
        opacity = opacityOf(id);
        return opacity && *opacity + 2 >= final254;
    })) << "the opacity stays at " << (opacity ? *opacity : kOpaque);
    EXPECT_LE(*opacity, final254 + 2) << "254 of 255, never fully opaque";
    EXPECT_LT(*opacity, kOpaque);
    screenshot(QStringLiteral("splash"));

    qvctl->closeWriteChannel();
    ASSERT_TRUE(waitUntil([&] { return qvctl->state() == QProcess::NotRunning; }));
    EXPECT_EQ(qvctl->exitCode(), 0);
    EXPECT_TRUE(gone(kSplash, 8000)) << "a second after BootInfo_Unload";
}

// Catches: a client that ends without BootInfo_Unload leaving the splash
// for the full twenty seconds (its qv_Misc object's terminator must
// schedule the unload).
TEST_F(SplashAboutTest, SplashGoesSoonWhenItsClientEndsWithoutUnloading)
{
    QProcess* qvctl = startQvctl({QStringLiteral("splash"), QStringLiteral("--app"), QStringLiteral("2")});
    ASSERT_EQ(waitForLine(qvctl, QStringLiteral("shown")), QStringLiteral("shown"));
    ASSERT_TRUE(display_.waitForAccessibleWindow(kSplash));
    QElapsedTimer clock;
    clock.start();
    qvctl->kill();
    EXPECT_TRUE(gone(kSplash, 10000));
    EXPECT_LT(clock.elapsed(), 15000) << "long before its own twenty seconds";
}

// Catches: a splash that never goes when nobody unloads it, or one that
// goes much earlier than its twenty seconds.
TEST_F(SplashAboutTest, SplashGoesByItselfAfterTwentySeconds)
{
    QProcess* qvctl = startQvctl({QStringLiteral("splash"), QStringLiteral("--no-object")});
    ASSERT_EQ(waitForLine(qvctl, QStringLiteral("shown")), QStringLiteral("shown"));
    QElapsedTimer clock;
    clock.start();
    const auto w = display_.waitForAccessibleWindow(kSplash);
    ASSERT_TRUE(w);
    EXPECT_TRUE(namesOf(*w, QStringLiteral("label")).contains(QStringLiteral("Version"))) << "the design text without an object";
    EXPECT_TRUE(waitUntil([&] { return clock.elapsed() > 14000; }, 20000));
    EXPECT_FALSE(display_.accessibleWindows(kSplash).empty()) << "still there after 14 s";
    EXPECT_TRUE(gone(kSplash, 16000)) << "gone by 30 s";
    EXPECT_GT(clock.elapsed(), 18000);
    EXPECT_EQ(qvctl->state(), QProcess::Running) << "the client still holds its object";
}

// Catches: an error message opening under the splash (the error service
// must take the splash away before its box).
TEST_F(SplashAboutTest, AnErrorMessageTakesTheSplashAwayFirst)
{
    auto c = client();
    client::Misc misc(c);
    client::AppValue app(c, QStringLiteral("Kalkulation"));
    misc.BootInfo_Show(app, 1);
    ASSERT_TRUE(display_.waitForAccessibleWindow(kSplash));
    QProcess* qvctl = startQvctl({QStringLiteral("error"), QStringLiteral("53"), QStringLiteral("--description"),
                                  QStringLiteral("Datei fehlt")});
    ASSERT_TRUE(display_.waitForMessageBox());
    EXPECT_TRUE(display_.accessibleWindows(kSplash).empty());
    ASSERT_TRUE(display_.press(QStringLiteral("Ignore")));
    EXPECT_EQ(waitForLine(qvctl, QStringLiteral("(")), QStringLiteral("Ignore (5)"));
}

// ---- about window ---------------------------------------------------------------

// Catches: the caller's name or build number not read from its object, the
// homepage not offered (button disabled, no tooltip), Escape not closing
// the window, and the window still loaded after it.
TEST_F(SplashAboutTest, AboutWindowShowsNameVersionAndHomepageAndEscapeClosesIt)
{
    settings("[Programm Version]\r\nVersion=2024.1\r\n[GLOBAL\\WWW]\r\nHomepage=https://www.example.de/ava\r\n");
    QProcess* qvctl = startQvctl({QStringLiteral("about"), QStringLiteral("--title"), QStringLiteral("Kalkulation"),
                                  QStringLiteral("--version"), QStringLiteral("5.0.12")});
    ASSERT_EQ(waitForLine(qvctl, QStringLiteral("shown")), QStringLiteral("shown"));
    const QString title = QStringLiteral("Info zu Kalkulation");
    const auto w = display_.waitForAccessibleWindow(title);
    ASSERT_TRUE(w);
    const QStringList labels = namesOf(*w, QStringLiteral("label"));
    EXPECT_TRUE(labels.contains(QStringLiteral("VESTRANN AVA"))) << qPrintable(labels.join(QLatin1Char('|')));
    EXPECT_TRUE(labels.contains(QStringLiteral("Version 2024.1 / 5.0.12"))) << qPrintable(labels.join(QLatin1Char('|')));
    const auto internet = w->find(QStringLiteral("push button"), QStringLiteral("Internet"));
    ASSERT_TRUE(internet);
    EXPECT_TRUE(internet->has(QStringLiteral("enabled")));
    EXPECT_EQ(internet->description, QStringLiteral("https://www.example.de/ava"));
    EXPECT_TRUE(w->find(QStringLiteral("push button"), QStringLiteral("OK")));
    screenshot(QStringLiteral("about"));

    ASSERT_TRUE(display_.answer(title, QStringLiteral("Escape")));
    EXPECT_TRUE(gone(title, 10000));
    qvctl->closeWriteChannel();
    ASSERT_TRUE(waitUntil([&] { return qvctl->state() == QProcess::NotRunning; }));
    EXPECT_EQ(qvctl->exitCode(), 0) << "AppInfo_Unload of a closed window does nothing";
}

// Catches: an object without the version members (or without Title) failing
// the call or hanging it, an enabled Internet button without a homepage,
// and OK not closing the window.
TEST_F(SplashAboutTest, AboutWindowShowsWhatAnIncompleteObjectGivesAndNoHomepage)
{
    auto c = client();
    client::Misc misc(c);
    client::ClientValue onlyTitle(c, {{QStringLiteral("Title"), Variant::string(QStringLiteral("Nur Titel"))}});
    misc.AppInfo_Show(onlyTitle, 3);
    const QString title = QStringLiteral("Info zu Nur Titel");
    const auto w = display_.waitForAccessibleWindow(title);
    ASSERT_TRUE(w);
    EXPECT_TRUE(namesOf(*w, QStringLiteral("label")).contains(QStringLiteral("Version NoInit / ")));
    const auto internet = w->find(QStringLiteral("push button"), QStringLiteral("Internet"));
    ASSERT_TRUE(internet);
    EXPECT_FALSE(internet->has(QStringLiteral("enabled")));
    EXPECT_EQ(internet->description, QString());
    ASSERT_TRUE(display_.act(title, QStringLiteral("push button"), QStringLiteral("OK"), QStringLiteral("Press")));
    EXPECT_TRUE(gone(title, 10000));
}

// Catches: a read of an object whose client has gone waiting for it, or
// failing the call, instead of leaving the caption without a name.
TEST_F(SplashAboutTest, AboutWindowForAnObjectThatIsGoneShowsNoNameAndDoesNotHang)
{
    ObjectRef goneObject;
    {
        auto other = client();
        client::AppValue app(other, QStringLiteral("Weg"), 1, 2, 3);
        goneObject = app.ref();
    }
    auto c = client();
    client::Misc misc(c);
    QElapsedTimer clock;
    clock.start();
    misc.AppInfo_Show(goneObject, 0, QString());
    EXPECT_LT(clock.elapsed(), 10000);
    const QString title = QStringLiteral("Info zu ");
    const auto w = display_.waitForAccessibleWindow(title);
    ASSERT_TRUE(w);
    EXPECT_TRUE(namesOf(*w, QStringLiteral("label")).contains(QStringLiteral("Version NoInit / ")));
    misc.AppInfo_Unload();
    EXPECT_TRUE(gone(title, 10000));
}
