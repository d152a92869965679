// FensterNachVorn with the Qt window system (offscreen platform): the
// window is brought forward while the given window owns it, then gets its
// former owner back; handles that are no windows of this process change
// nothing.

#include "platform/qt/QtWindowOwner.h"
#include "util/FensterNachVorn.h"

#include "QtApp.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace qv {
namespace {

class WindowOwnerTest : public ::testing::Test {
protected:
    // The widgets below are made with the fixture, before SetUp().
    static void SetUpTestSuite() { ASSERT_TRUE(test::ensureWidgetsApplication()); }

    void SetUp() override
    {
        ASSERT_TRUE(test::ensureWidgetsApplication());
        for (QWidget* w : {&client, &former, &window}) {
            w->resize(200, 100);
            w->show();
        }
        window.windowHandle()->setTransientParent(former.windowHandle());
    }

    static std::int32_t handle(QWidget& w) { return std::int32_t(w.winId()); }

    QWidget client, former, window;
    platform::QtWindowOwner owners;
};

// Catches the owner not set for the moment of the raise, or not given back.
TEST_F(WindowOwnerTest, OwnerDuringTheRaiseThenTheFormerOneAgain)
{
    QList<QWindow*> ownersSeen;
    QObject::connect(window.windowHandle(), &QWindow::transientParentChanged,
                     [&](QWindow* parent) { ownersSeen << parent; });
    EXPECT_EQ(owners.owner(handle(window)), handle(former));

    FensterNachVorn(owners, handle(client), handle(window));

    EXPECT_EQ(ownersSeen, (QList<QWindow*>{client.windowHandle(), former.windowHandle()}));
    EXPECT_EQ(window.windowHandle()->transientParent(), former.windowHandle());
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::focusWindow(), window.windowHandle());
}

TEST_F(WindowOwnerTest, UnknownWindowChangesNothing)
{
    FensterNachVorn(owners, handle(client), 0x7ffffff0);
    EXPECT_EQ(owners.owner(0x7ffffff0), 0);
    FensterNachVorn(owners, 0, handle(window));
    EXPECT_EQ(window.windowHandle()->transientParent(), former.windowHandle());
}

}  // namespace
}  // namespace qv
