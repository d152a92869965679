// The Qt skin engine with the style files the program ships: every file and
// section the settings can choose is there and usable; applying a section
// paints a window and removing it gives the window its own look back; a bad
// style file keeps the current style. Renders NormalWhite and NormalAero to
// /tmp/qv_skin_*.png for a look by eye.

#include "dialogs/SkinOnly.h"
#include "dialogs/SkinStyleFile.h"
#include "platform/qt/SkinQtEngine.h"

#include "QtApp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

QString shippedStylesDir()
{
    return QStringLiteral(QV_SOURCE_DIR "/data/Styles");
}

QString shipped(const char* file)
{
    return QDir(shippedStylesDir()).filePath(QString::fromLatin1(file));
}

// A window like the progress window: a text, a bar, a button.
class SampleWindow : public QWidget {
public:
    SampleWindow()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Daten werden kopiert ..."), this));
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 100);
        bar->setValue(60);
        layout->addWidget(bar);
        auto* button = new QPushButton(QStringLiteral("Abbrechen"), this);
        button->setDefault(true);
        layout->addWidget(button);
        setWindowTitle(QStringLiteral("Fortschritt"));
        setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        resize(360, 130);
    }
};

class SkinQtEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ensureWidgetsApplication()); }
};

// Catches a shipped file missing, broken, or lacking a section the settings
// can choose.
TEST_F(SkinQtEngineTest, ShippedFilesHoldEverySection)
{
    QStringList sections{QStringLiteral("NormalWhite.ini"), QStringLiteral("NormalAero.ini")};
    for (std::int16_t i = 0; i <= 7; ++i)
        sections << skinSectionOfProgramType(i);
    for (const char* file : {"Windows10.cjstyles", "Windows8.cjstyles", "Office2010.cjstyles", "Office2007_neu.cjstyles"}) {
        const SkinStyleFile f = SkinStyleFile::read(shipped(file));
        ASSERT_TRUE(f.isValid()) << file;
        for (const QString& s : sections) {
            const auto sheet = f.styleSheet(s);
            ASSERT_TRUE(sheet.has_value()) << file << " " << s.toStdString();
            EXPECT_TRUE(sheet->contains(QStringLiteral("QProgressBar::chunk"))) << file << " " << s.toStdString();
        }
    }
}

// Catches an engine that loses the window's own style sheet or does not give
// it back on removal.
TEST_F(SkinQtEngineTest, ApplyPaintsAndRemoveRestores)
{
    SampleWindow w;
    const QString own = w.styleSheet();
    SkinQtEngine engine(&w);
    EXPECT_EQ(engine.hostWindow(), w.winId());

    ASSERT_TRUE(engine.applyWindow(engine.hostWindow()));
    EXPECT_EQ(w.styleSheet(), own);  // nothing loaded yet
    ASSERT_TRUE(engine.loadSkin(shipped("Windows10.cjstyles"), QStringLiteral("NormalWhite.ini")));
    EXPECT_TRUE(w.styleSheet().startsWith(*engine.currentStyleSheet()));
    EXPECT_TRUE(w.styleSheet().endsWith(own));
    EXPECT_TRUE(engine.isApplied(&w));

    ASSERT_TRUE(engine.removeWindow(w.winId()));
    EXPECT_EQ(w.styleSheet(), own);
    EXPECT_FALSE(engine.isApplied(&w));
}

// Catches a bad file or section that unstyles the window or crashes.
TEST_F(SkinQtEngineTest, BadStyleFileKeepsTheCurrentStyle)
{
    QTemporaryDir dir;
    const QString notAStyle = dir.filePath(QStringLiteral("bad.cjstyles"));
    QFile f(notAStyle);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[NormalWhite.ini]\nQWidget { background: red; }\n");
    f.close();

    SampleWindow w;
    SkinQtEngine engine(&w);
    ASSERT_TRUE(engine.applyWindow(w.winId()));
    ASSERT_TRUE(engine.loadSkin(shipped("Windows8.cjstyles"), QStringLiteral("NormalAero.ini")));
    const QString painted = w.styleSheet();

    EXPECT_FALSE(engine.loadSkin(notAStyle, QStringLiteral("NormalWhite.ini")));
    EXPECT_FALSE(engine.lastError().isEmpty());
    EXPECT_FALSE(engine.loadSkin(shipped("Windows8.cjstyles"), QStringLiteral("NoSuchSection.ini")));
    EXPECT_FALSE(engine.loadSkin(dir.filePath(QStringLiteral("missing.cjstyles")), QStringLiteral("NormalWhite.ini")));
    EXPECT_EQ(w.styleSheet(), painted);
}

TEST_F(SkinQtEngineTest, UnknownHandleFailsExcludedClassIsLeftAlone)
{
    SkinQtEngine engine;
    EXPECT_EQ(engine.hostWindow(), SkinWindowHandle(0));
    EXPECT_FALSE(engine.applyWindow(0));

    SampleWindow w;
    w.setProperty("qvWindowClass", QStringLiteral("TreeView20WndClass"));
    ASSERT_TRUE(engine.excludeWindowClass(QStringLiteral("TreeView20WndClass")));
    ASSERT_TRUE(engine.loadSkin(shipped("Windows10.cjstyles"), QStringLiteral("NormalWhite.ini")));
    EXPECT_TRUE(engine.applyWindow(w.winId()));
    EXPECT_FALSE(engine.isApplied(&w));
    EXPECT_EQ(w.styleSheet(), QStringLiteral("QLabel { font-weight: bold; }"));
}

// Catches auto-apply that does not reach windows shown later.
TEST_F(SkinQtEngineTest, AutoApplyPaintsWindowsWhenShown)
{
    SkinQtEngine engine;
    ASSERT_TRUE(engine.loadSkin(shipped("Windows10.cjstyles"), QStringLiteral("DarkGray.ini")));
    ASSERT_TRUE(engine.setAutoApply(true));
    SampleWindow w;
    w.show();
    EXPECT_TRUE(engine.isApplied(&w));
    ASSERT_TRUE(engine.setAutoApply(false));
    SampleWindow later;
    later.show();
    EXPECT_FALSE(engine.isApplied(&later));
}

// The whole way a window goes: settings, program directory, file choice,
// engine. Renders the two main looks to /tmp.
TEST_F(SkinQtEngineTest, RendersNormalWhiteAndNormalAero)
{
    const struct {
        const char* file;
        const char* section;
        const char* png;
        bool greenChunk;
    } looks[] = {{"Windows10.cjstyles", "NormalWhite.ini", "/tmp/qv_skin_NormalWhite.png", true},
                 {"Windows8.cjstyles", "NormalAero.ini", "/tmp/qv_skin_NormalAero.png", true},
                 {"Office2010.cjstyles", "NormalAero.ini", "/tmp/qv_skin_Office2010_NormalAero.png", true},
                 {"Office2007_neu.cjstyles", "NormalAero.ini", "/tmp/qv_skin_Office2007_NormalAero.png", true},
                 {"Windows10.cjstyles", "DarkGray.ini", "/tmp/qv_skin_DarkGray.png", false}};
    for (const auto& look : looks) {
        SampleWindow w;
        SkinQtEngine engine(&w);
        ASSERT_TRUE(engine.applyWindow(w.winId()));
        ASSERT_TRUE(engine.loadSkin(shipped(look.file), QString::fromLatin1(look.section))) << look.file;
        w.show();
        const QPixmap image = w.grab();
        ASSERT_FALSE(image.isNull());
        // The bar's filled part shows the skin's colour, not the platform's
        // (catches a sheet that is set but never reaches the children).
        auto* bar = w.findChild<QProgressBar*>();
        const QImage barImage = bar->grab().toImage();
        const QColor chunk = barImage.pixelColor(4, barImage.height() / 2);
        EXPECT_EQ(chunk.green() > chunk.blue() + 40 && chunk.green() > chunk.red() + 40, look.greenChunk) << look.png << " " << chunk.name().toStdString();
        EXPECT_TRUE(image.save(QString::fromLatin1(look.png)));
    }
}

}  // namespace
}  // namespace qv::test
