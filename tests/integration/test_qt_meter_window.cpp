// The progress window as a Qt window (offscreen): its design state, the bar
// width rule, clips, a stable window handle, and which input counts as a
// cancel press.

#include "QtApp.h"

#include "platform/qt/QtMeterWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv {
namespace {

// Each test gets a created but hidden window; its three event callbacks only count their calls
// into presses, focusEvents and unloadRequests.
class QtMeterWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::ensureWidgetsApplication());
        window.setEvents({[this] { ++presses; }, [this] { ++focusEvents; }, [this] { ++unloadRequests; }});
        window.create();
    }
    // Looks the button up by object name on each call, so after a destroy and create it finds the
    // button of the current widget, not a stale pointer.
    QPushButton* cancel() const { return window.widget()->findChild<QPushButton*>(QStringLiteral("cmdCancel")); }

    platform::QtMeterWindow window{nullptr};
    int presses = 0;
    int focusEvents = 0;
    int unloadRequests = 0;
};

TEST_F(QtMeterWindowTest, DesignStateAndTheBarWidthRuleOnResize)
{
    ASSERT_TRUE(window.isLoaded());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.cancelVisible());
    EXPECT_EQ(window.bar().upper(), 100);
    EXPECT_FALSE(window.stripVisible());
    for (const char* name : {"Animation1", "LabelAllgMeter", "mtrAllg", "cmdCancel"})
        EXPECT_NE(window.widget()->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(cancel()->text(), QStringLiteral("&Abbrechen"));

    // The rule follows the button whenever the window is resized.
    window.setCancelVisible(false);
    // Old and new size are equal, so the window keeps its size and the event only makes the rule
    // run; the same event is sent again once the button is back.
    QResizeEvent resize(window.widget()->size(), window.widget()->size());
    QCoreApplication::sendEvent(window.widget(), &resize);
    // With the button hidden the bar is about 1140 wider (5295 against 4155); the tolerance of 15
    // allows for rounding.
    EXPECT_NEAR(window.barWidth(), 5295, 15);
    window.setCancelVisible(true);
    QCoreApplication::sendEvent(window.widget(), &resize);
    EXPECT_NEAR(window.barWidth(), 4155, 15);
}

TEST_F(QtMeterWindowTest, OnlyAMouseButtonGoingDownIsACancelPress)
{
    window.show();
    // Space down and up would normally click a push button; together with the program's click()
    // below, it must leave presses at 0.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(cancel(), &space);
    QCoreApplication::sendEvent(cancel(), &spaceUp);
    cancel()->click();
    EXPECT_EQ(presses, 0) << "a click, by keyboard or program, does nothing";

    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
        // The press holds button b, and the release holds no button, so one left and one right
        // press bring presses to 2.
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), cancel()->mapToGlobal(QPointF(5, 5)), b, b, Qt::NoModifier);
        QCoreApplication::sendEvent(cancel(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), cancel()->mapToGlobal(QPointF(5, 5)), b, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(cancel(), &up);
    }
    EXPECT_EQ(presses, 2) << "any mouse button";
}

TEST_F(QtMeterWindowTest, UnloadFromInsideTheButtonsOwnPressIsSafe)
{
    // The press callback now destroys the window from inside the button's own mouse handling; the
    // window is destroyed and created again after setEvents, so the button pressed belongs to the
    // new window.
    window.setEvents({[this] { window.destroy(); }, {}, {}});
    window.destroy();
    window.create();
    window.show();
    QPushButton* button = cancel();
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(button, &down);
    EXPECT_FALSE(window.isLoaded());
    // Delivers pending deferred deletions while the test still runs, so anything the unload freed
    // late is freed here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(QtMeterWindowTest, ClipsOpenOnlyWhenTheyAreClipsAndTheHandleStaysOnTopMost)
{
    QTemporaryDir dir;
    const QString notAClip = dir.filePath(QStringLiteral("qvCopy.Avi"));
    QFile f(notAClip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A RIFF header and the AVI form type with no clip after it must be refused, like a folder or
    // a missing file.
    f.write("RIFF\0\0\0\0AVI LIST", 16);
    f.close();
    EXPECT_FALSE(window.openClip(notAClip));
    EXPECT_FALSE(window.openClip(dir.path()));
    EXPECT_FALSE(window.openClip(dir.filePath(QStringLiteral("missing.Avi"))));
    // The shipped clip is looked up in the src folder beside the test binary's folder.
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/qvCopy.Avi");
    ASSERT_TRUE(QFile::exists(shipped)) << qPrintable(shipped);
    EXPECT_TRUE(window.openClip(shipped));

    window.show();
    // The handle is read before setTopMost, so a new native window would show as a changed number.
    const std::int32_t before = window.handle();
    window.setTopMost();
    EXPECT_EQ(window.handle(), before) << "top-most must not make a new native window";
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace qv
