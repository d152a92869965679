// The server's windows on the desktops people have: an X display at 100 %,
// 150 % and 200 % (QT_SCALE_FACTOR, as a laptop's scaled screen gives it)
// and a Wayland session (weston, headless) whose windows go through
// XWayland. One server per desktop shows the meter, the message window (a
// long German text, three buttons, a check box), the splash and the about
// window together, then the error box; each is read through AT-SPI. Every
// window must lie inside the screen's work area, and every caption must be
// at least as large as its text measured with the font the window uses
// (qv_text_width, on the same display at the same scale; a button or check
// box with the least frame and padding its style draws around the text): a
// clipped word fails. Without XWayland the windows run natively and must still appear
// and answer. Under GNOME's compositor (mutter, headless), whose X window
// manager lets windows place themselves, they come back where they were.
//
// With QV_E2E_SCREENSHOTS set to a folder, each desktop leaves screenshots
// there (scripts/screenshots.sh runs this for a person to look at).

#include "DisplayFixture.h"

#include "support/RequiredTools.h"

#include "qv/ClientValue.h"
#include "qv/Proxies.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <map>
#include <ostream>

using namespace qv;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }

namespace {

const QString kMeter = QStringLiteral("Kopieren");
const QString kMessage = QStringLiteral("Änderungen speichern");
const QString kAbout = QStringLiteral("Info zu Kalkulation");
const QString kSplash = QStringLiteral("VESTRANN AVA");
const QString kError = QStringLiteral("Fehler beim Speichern");
const QString kLongText = QStringLiteral(
    "Die Kalkulation des Leistungsverzeichnisses wurde geändert. Sollen die Einheitspreise aller "
    "Positionen mit den neuen Zuschlagssätzen für Lohn, Material und Gerätevorhaltung neu berechnet werden?");

// A design font as the windows name it.
struct DesignFont {
    QString family;  // empty: the application's default font
    double points = 0;
    bool bold = false;
};

// The fonts of each window's controls, by the control's accessible name
// (the window's own font for every other one).
struct WindowFonts {
    DesignFont window;
    std::map<QString, DesignFont> byName;

    DesignFont of(const QString& name) const
    {
        const auto it = byName.find(name);
        return it == byName.end() ? window : it->second;
    }
};

const DesignFont kTahoma{QStringLiteral("Tahoma"), 8.25, false};

WindowFonts fontsOf(const QString& title)
{
    if (title == kMeter)
        return {{QStringLiteral("MS Sans Serif"), 8, false}, {}};
    if (title == kSplash)
        return {{QStringLiteral("Arial"), 8.25, false},
                {{QStringLiteral("AVA"), {QStringLiteral("Arial"), 14.25, true}},
                 {QStringLiteral("Kalkulation"), {QStringLiteral("Arial"), 14.25, true}},
                 {QStringLiteral("Version 2024.1"), {QStringLiteral("Arial"), 8.25, true}}}};
    if (title == kAbout)
        return {kTahoma,
                {{QStringLiteral("VESTRANN AVA"), {QStringLiteral("Arial"), 14, true}},
                 {QStringLiteral("Ausschreibung, Vergabe und Abrechnung für das Bauwesen"), {QStringLiteral("Arial"), 9, false}},
                 {QStringLiteral("Version 2024.1 / 5.0.12"), {QStringLiteral("Tahoma"), 8.25, true}}}};
    if (title == kMessage)
        return {kTahoma, {}};
    return {{}, {}};  // a message box: Qt's own, in the application's font
}

struct DesktopRow {
    const char* name;
    Desktop desktop;
};

void PrintTo(const DesktopRow& r, std::ostream* os) { *os << r.name; }

const QSize kLaptop{1920, 1080};

QStringList messageArgs()
{
    return {QStringLiteral("message"), kLongText + QStringLiteral("#&Speichern#&Nicht speichern#Abbrechen"), QStringLiteral("--title"),
            kMessage, QStringLiteral("--icon"), QStringLiteral("32"), QStringLiteral("--check"),
            QStringLiteral("Diese Meldung nicht mehr anzeigen")};
}

}  // namespace

class DesktopMatrixTest : public DisplayFixture, public ::testing::WithParamInterface<DesktopRow> {
protected:
    DesktopMatrixTest() : DisplayFixture(true, QStringLiteral("de_DE.UTF-8"), GetParam().desktop) {}

    void SetUp() override
    {
        QV_REQUIRE_TOOLS(qv::test::missingPrograms({"xprop", "import"}));
        DisplayFixture::SetUp();
    }
    void TearDown() override
    {
        if (measurer_.state() != QProcess::NotRunning) {
            measurer_.closeWriteChannel();
            if (!measurer_.waitForFinished(5000))
                measurer_.kill();
        }
        DisplayFixture::TearDown();
    }

    QProcessEnvironment onDisplay() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        display_.prepareServerEnvironment(e, false);
        // The platform the server chooses there (on XWayland too).
        if (display_.desktop().x11())
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return e;
    }

    QString run(const QString& program, const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(onDisplay());
        p.start(program, args);
        serveUntil([&] { return p.state() == QProcess::NotRunning; }, 20000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // What a control of that role needs for its text (logical pixels) in
    // that font, on the server's display at its scale; for a label wrapped
    // at wrapWidth when that is not 0.
    QSize measure(const QString& role, const DesignFont& f, const QString& text, int wrapWidth = 0)
    {
        if (measurer_.state() == QProcess::NotRunning) {
            const QString program = qEnvironmentVariable("QV_TEXT_WIDTH", QStringLiteral(QV_TEXT_WIDTH_DEFAULT));
            measurer_.setProcessEnvironment(onDisplay());
            endWithTheTest(measurer_);
            measurer_.start(program, {});
            EXPECT_TRUE(measurer_.waitForStarted(10000)) << qPrintable(program);
        }
        const QJsonArray request{role, f.family, f.points, f.bold, wrapWidth, text};
        measurer_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        serveUntil([&] { return measurer_.canReadLine() || measurer_.state() == QProcess::NotRunning; }, 20000);
        const QJsonArray a = QJsonDocument::fromJson(measurer_.readLine()).array();
        return {a.at(0).toInt(), a.at(1).toInt()};
    }

    // The X geometry of the window of that title, in device pixels.
    QRect xGeometry(const QString& title) const
    {
        const QString id = display_.waitForWindow(title);
        const QString out = display_.xdotool({QStringLiteral("getwindowgeometry"), id});
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                               QRegularExpression::DotMatchesEverythingOption)
                .match(out);
        return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                            : QRect();
    }

    // The work area of the X screen (the root window's _NET_WORKAREA where
    // a desktop sets it, else the whole screen), in device pixels.
    QRect workArea() const
    {
        const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(out);
        if (m.hasMatch())
            return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
        return QRect(QPoint(0, 0), display_.desktop().screen);
    }

    // Every shown caption of the window at least as large as its text
    // (or, where the control wraps, as its text wrapped at its width).
    void expectNoCaptionClipped(const QString& title)
    {
        const auto w = display_.waitForAccessibleWindow(title);
        ASSERT_TRUE(w) << "no window " << title.toStdString();
        // AT-SPI gives Qt's logical pixels, whatever the scale.
        ASSERT_GT(w->extents.width(), 0) << title.toStdString();
        const WindowFonts fonts = fontsOf(title);
        int checked = 0;
        for (const AccessibleWidget& c : w->widgets) {
            const bool caption = c.role == QLatin1String("label") || c.role == QLatin1String("push button")
                || c.role == QLatin1String("check box");
            if (!caption || c.name.isEmpty() || !c.has(QStringLiteral("showing")))
                continue;
            ++checked;
            const DesignFont font = fonts.of(c.name);
            const QSizeF room(c.extents.size());
            const QSize text = measure(c.role, font, c.name);
            if (text.width() <= room.width() + 0.5 && text.height() <= room.height() + 0.5)
                continue;
            // A label that wraps its text: all of it must show at its width.
            const QSize wrapped = c.role == QLatin1String("label") ? measure(c.role, font, c.name, int(room.width())) : text;
            EXPECT_TRUE(wrapped.width() <= room.width() + 0.5 && wrapped.height() <= room.height() + 0.5)
                << title.toStdString() << ": " << c.role.toStdString() << " \"" << c.name.toStdString() << "\" has "
                << room.width() << " x " << room.height() << " logical pixels, its text needs " << text.width() << " x "
                << text.height() << " (wrapped " << wrapped.width() << " x " << wrapped.height() << ")";
        }
        EXPECT_GT(checked, 0) << title.toStdString();
    }

    void expectInsideTheWorkArea(const QString& title)
    {
        const QRect x = xGeometry(title);
        ASSERT_TRUE(x.isValid()) << title.toStdString();
        EXPECT_TRUE(workArea().contains(x)) << title.toStdString() << " at " << x.x() << "," << x.y() << " " << x.width()
                                            << "x" << x.height();
    }

    void checkWindow(const QString& title)
    {
        SCOPED_TRACE(title.toStdString());
        ASSERT_NO_FATAL_FAILURE(expectInsideTheWorkArea(title));
        ASSERT_NO_FATAL_FAILURE(expectNoCaptionClipped(title));
    }

    // The whole screen, then each window of these titles on its own.
    void screenshots(const QString& what, const QStringList& titles)
    {
        const QString dir = qEnvironmentVariable("QV_E2E_SCREENSHOTS");
        if (dir.isEmpty() || display_.display().isEmpty())
            return;
        QDir().mkpath(dir);
        const auto file = [&](const QString& name) {
            return QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(GetParam().name), name));
        };
        run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file(what)});
        for (const QString& title : titles) {
            // On top of the others for its picture, and drawn there.
            const QString id = display_.waitForWindow(title);
            display_.xdotool({QStringLiteral("windowraise"), id});
            serveUntil([] { return false; }, 500);
            const QString name = title.section(QLatin1Char(' '), 0, 0).toLower();
            run(QStringLiteral("import"), {QStringLiteral("-window"), id, file(name)});
        }
    }

    QProcess measurer_;
};

// Catches: a caption clipped at a scale or with a substitute font (the
// meter's "Abbrechen" lost its first and last letters at 150 % and 200 %),
// a window larger than the work area or opened beyond it, a window of a
// Wayland session run natively beside XWayland, the message window's
// state icon or text cut, and a message box's buttons too narrow.
TEST_P(DesktopMatrixTest, EveryWindowFitsTheWorkAreaAndNoCaptionIsClipped)
{
    writeSettings(installedSettings() + "[Programm Version]\r\nVersion=2024.1\r\n");
    auto c = client();
    client::Meter meter(c);
    QString meterCaption = kMeter;
    ASSERT_TRUE(meter.AllgmeterStart(0, meterCaption, QStringLiteral("Datei 1 von 3: Leistungsverzeichnis.x83"), 0, 100, -1));
    QProcess* message = startQvctl(messageArgs());
    QProcess* about = startQvctl({QStringLiteral("about"), QStringLiteral("--title"), QStringLiteral("Kalkulation"),
                                  QStringLiteral("--version"), QStringLiteral("5.0.12")});
    ASSERT_EQ(waitForLine(about, QStringLiteral("shown")), QStringLiteral("shown"));
    client::Misc misc(c);
    client::AppValue app(c, QStringLiteral("Kalkulation"));
    misc.BootInfo_Show(app, 1);

    for (const QString& title : {kMeter, kMessage, kAbout, kSplash})
        checkWindow(title);
    screenshots(QStringLiteral("desktop"), {kMeter, kMessage, kAbout, kSplash});

    // Pressed through AT-SPI, as a screen reader's user presses.
    int abbruch = 0;
    meter.onAbbruch([&] { ++abbruch; });
    ASSERT_TRUE(display_.act(kMeter, QStringLiteral("push button"), QStringLiteral("Abbrechen"), QStringLiteral("Press")));
    EXPECT_TRUE(waitUntil([&] { return abbruch == 1; })) << "Abbruch reaches the client";
    ASSERT_TRUE(display_.act(kMessage, QStringLiteral("push button"), QStringLiteral("Nicht speichern"), QStringLiteral("Press")));
    EXPECT_TRUE(waitUntil([&] { return message->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(message->exitCode(), 2);
    ASSERT_TRUE(display_.act(kAbout, QStringLiteral("push button"), QStringLiteral("OK"), QStringLiteral("Press")));
    misc.BootInfo_Unload();
    about->closeWriteChannel();

    // The error box hides the meter: on its own.
    QProcess* error = startQvctl({QStringLiteral("error"), QStringLiteral("53"), QStringLiteral("--style"), QStringLiteral("emw"),
                                  QStringLiteral("--title"), kError, QStringLiteral("--description"),
                                  QStringLiteral("Die Datei Leistungsverzeichnis.x83 wurde nicht gefunden.")});
    ASSERT_TRUE(display_.waitForMessageBox());
    checkWindow(kError);
    screenshots(QStringLiteral("desktop-error"), {kError});
    ASSERT_TRUE(display_.act(kError, QStringLiteral("push button"), QStringLiteral("Abbrechen"), QStringLiteral("Press")));
    EXPECT_TRUE(waitUntil([&] { return error->state() == QProcess::NotRunning; }, 20000));
    meter.AllgmeterEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopMatrixTest,
    ::testing::Values(DesktopRow{"x11_100", {Desktop::Kind::Xvfb, kLaptop, QString()}},
                      DesktopRow{"x11_150", {Desktop::Kind::Xvfb, kLaptop, QStringLiteral("1.5")}},
                      DesktopRow{"x11_200", {Desktop::Kind::Xvfb, kLaptop, QStringLiteral("2")}},
                      DesktopRow{"wayland", {Desktop::Kind::Wayland, kLaptop, QString()}}),
    [](const ::testing::TestParamInfo<DesktopRow>& info) { return std::string(info.param.name); });

// ---- a Wayland session ----------------------------------------------------------

class WaylandSessionTest : public DisplayFixture {
protected:
    explicit WaylandSessionTest(Desktop::Kind kind, Desktop::Compositor compositor = Desktop::Compositor::Weston)
        : DisplayFixture(true, QStringLiteral("C.UTF-8"), {kind, kLaptop, QString(), compositor})
    {
    }
};

// GNOME's compositor (mutter, headless): its X window manager lets an X
// window place itself, as KDE's does (weston's places every window itself).
class WaylandWithXTest : public WaylandSessionTest {
protected:
    WaylandWithXTest() : WaylandSessionTest(Desktop::Kind::Wayland, Desktop::Compositor::Mutter) {}

    // Where the window manager put the window's frame: the window's place
    // on the X screen less the frame's left and top edges, or (-1, -1).
    QPoint framePlace(const QString& title) const
    {
        const QString id = display_.waitForWindow(title);
        if (id.isEmpty())
            return {-1, -1};
        const QString info = xOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        const QString extents = xOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
        const auto number = [](const QString& text, const QString& pattern) {
            const auto m = QRegularExpression(pattern).match(text);
            return m.hasMatch() ? m.captured(1).toInt() : -100000;
        };
        const QStringList edges = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','));  // left, right, top, bottom
        if (edges.size() != 4)
            return {-1, -1};
        return {number(info, QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)")) - edges[0].trimmed().toInt(),
                number(info, QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)")) - edges[2].trimmed().toInt()};
    }

    QPoint framePlaceOnceItIs(const QString& title, QPoint expected)
    {
        QPoint place;
        waitUntil([&] { return (place = framePlace(title)) == expected; }, 10000);
        return place;
    }

private:
    QString xOutput(const QString& program, const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(display_.xEnvironment());
        p.start(program, args);
        serveUntil([&] { return p.state() == QProcess::NotRunning; }, 20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

class WaylandWithoutXTest : public WaylandSessionTest {
protected:
    WaylandWithoutXTest() : WaylandSessionTest(Desktop::Kind::WaylandWithoutX) {}
};

// Catches: the windows of a Wayland session run natively although XWayland
// is there (then they can neither place themselves nor be found on the X
// display), and placements not applied there: a stored one, one the client
// gave, and that one restored by a new server.
TEST_F(WaylandWithXTest, MeterAndMessageWindowComeBackWhereTheyWere)
{
    // 1800, 1350 twips: (120, 90) at 96 dots per inch.
    writeSettings(installedSettings() + "[qv_Runtime]\r\nMessage-Ablage=1800, 1350, 3000, 1500,1.0\r\n");
    qint64 firstServer = 0;
    {
        auto c = client();
        client::Meter meter(c);
        QString caption = QStringLiteral("Platz");
        ASSERT_TRUE(meter.AllgmeterStart(0, caption, QString(), 0, 10, -1));
        ASSERT_FALSE(display_.waitForWindow(caption).isEmpty()) << "the meter is an X window (XWayland)";
        meter.setLLeft(1500);
        meter.setLTop(1200);
        EXPECT_EQ(framePlaceOnceItIs(caption, {100, 80}), QPoint(100, 80)) << "moved by its client";
        firstServer = serverPid();
    }
    ASSERT_TRUE(waitForExit(firstServer)) << "released meter: no object, no window";
    EXPECT_TRUE(readSettings().contains("frmAllgMeter=1500, 1200,")) << readSettings().constData();

    auto c = client();
    client::Meter meter(c);
    QString caption = QStringLiteral("Wieder da");
    ASSERT_TRUE(meter.AllgmeterStart(0, caption, QString(), 0, 10, -1));
    EXPECT_NE(serverPid(), firstServer);
    EXPECT_EQ(framePlaceOnceItIs(caption, {100, 80}), QPoint(100, 80)) << "restored by a new server";

    QProcess* message = startQvctl({QStringLiteral("message"), QStringLiteral("Wieder da?"), QStringLiteral("--title"), QStringLiteral("Ablage")});
    ASSERT_TRUE(display_.waitForAccessibleWindow(QStringLiteral("Ablage")));
    EXPECT_EQ(framePlaceOnceItIs(QStringLiteral("Ablage"), {120, 90}), QPoint(120, 90)) << "the stored place";
    ASSERT_TRUE(press(QStringLiteral("Ablage"), QStringLiteral("OK")));
    EXPECT_EQ(exitOf(message), 1);
    meter.AllgmeterEnd();
}

// Catches: a server that fails, or shows nothing, in a Wayland session
// without XWayland, and windows there that cannot be answered.
TEST_F(WaylandWithoutXTest, TheWindowsStillAppearAndAnswer)
{
    auto c = client();
    client::Meter meter(c);
    int abbruch = 0;
    meter.onAbbruch([&] { ++abbruch; });
    QString caption = QStringLiteral("Kopieren");
    ASSERT_TRUE(meter.AllgmeterStart(0, caption, QStringLiteral("Datei 1 von 3"), 0, 100, -1));
    const auto m = display_.waitForAccessibleWindow(caption);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->find(QStringLiteral("push button"), QStringLiteral("Abbrechen")));
    ASSERT_TRUE(press(caption, QStringLiteral("Abbrechen")));
    EXPECT_TRUE(waitUntil([&] { return abbruch == 1; })) << "Abbruch reaches the client";

    QProcess* message = startQvctl({QStringLiteral("message"), QStringLiteral("Speichern?#Ja#Nein"), QStringLiteral("--title"),
                                    QStringLiteral("Frage")});
    const auto w = display_.waitForAccessibleWindow(QStringLiteral("Frage"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->all(QStringLiteral("label")).at(0).name, QStringLiteral("Speichern?"));
    ASSERT_TRUE(press(QStringLiteral("Frage"), QStringLiteral("Nein")));
    EXPECT_EQ(exitOf(message), 2);
    EXPECT_FALSE(readSettings().contains("Message-Frage")) << "a place the compositor chose is not stored";
}
