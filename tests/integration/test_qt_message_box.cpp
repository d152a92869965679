// The real message box on Qt's offscreen platform: buttons of each set, the
// default button, Escape and the close button, icon and on-top flags. Each
// case shows the box from a task, as the server does, and acts on the open
// box as a user would (keys, close, click) while the event loop runs.

#include "platform/qt/QtMessageBox.h"

#include "core/MessageBoxStyle.h"
#include "core/Tasks.h"

#include <QAbstractButton>
#include "QtApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qv::platform {
namespace {

using Std = QMessageBox::StandardButton;

class QtMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::ensureWidgetsApplication());
    }

    // Shows the box and runs act on it once it is open; a box act leaves
    // open is closed by its first button so the test cannot hang.
    int showAndAct(const QString& text, int style, std::function<void(QMessageBox&)> act)
    {
        QTimer::singleShot(0, [act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QPointer<QMessageBox> guard(box);
            act(*box);
            if (guard && guard->isVisible())
                guard->buttons().first()->click();
        });
        return showInTask(text, style);
    }

    // Shows the box from a task and runs the event loop until it is answered.
    static int showInTask(const QString& text, int style, const QString& owner = QStringLiteral("client"))
    {
        int result = -1;
        bool done = false;
        tasks::spawn(owner, [&] {
            result = QtMessageBox().show(text, QStringLiteral("Titel"), style);
            done = true;
        });
        for (int i = 0; i < 1000 && !done; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(done) << "the box was never answered";
        return result;
    }

    static void press(QMessageBox& box, int key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&box, &down);
    }
};

struct SetCase {
    int style;
    QList<Std> buttons;
    Std defaultButton;
    int escapeResult;  // 0: Escape and closing do nothing
};

TEST_F(QtMessageBoxTest, ButtonSetsDefaultsAndEscape)
{
    const QList<SetCase> cases{
        {mb::OkOnly, {Std::Ok}, Std::Ok, mb::ResultOk},
        {mb::OkCancel | mb::DefaultButton2, {Std::Ok, Std::Cancel}, Std::Cancel, mb::ResultCancel},
        {mb::AbortRetryIgnore | mb::DefaultButton2, {Std::Abort, Std::Retry, Std::Ignore}, Std::Retry, 0},
        {mb::YesNoCancel | mb::DefaultButton3, {Std::Yes, Std::No, Std::Cancel}, Std::Cancel, mb::ResultCancel},
        {mb::YesNo, {Std::Yes, Std::No}, Std::Yes, 0},
        {mb::RetryCancel | mb::DefaultButton4, {Std::Retry, Std::Cancel}, Std::Retry, mb::ResultCancel},  // no 4th
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.style);
        bool stillOpenAfterEscape = false;
        const int byEscape = showAndAct("Text", c.style, [&](QMessageBox& box) {
            QList<Std> shown;
            for (QAbstractButton* b : box.buttons())
                shown.append(box.standardButton(b));
            std::sort(shown.begin(), shown.end());
            QList<Std> expected = c.buttons;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(box.standardButton(box.defaultButton()), c.defaultButton);
            EXPECT_EQ(box.windowFlags().testFlag(Qt::WindowCloseButtonHint), c.escapeResult != 0);
            press(box, Qt::Key_Escape);
            box.close();
            stillOpenAfterEscape = box.isVisible();
            if (stillOpenAfterEscape)
                box.button(c.buttons.last())->click();
        });
        if (c.escapeResult != 0) {
            EXPECT_FALSE(stillOpenAfterEscape);
            EXPECT_EQ(byEscape, c.escapeResult);
        } else {
            EXPECT_TRUE(stillOpenAfterEscape);
        }
    }
}

TEST_F(QtMessageBoxTest, ResultIsThePressedButton)
{
    struct Press {
        int style;
        Std button;
        int result;
    };
    for (const Press& p : {Press{mb::AbortRetryIgnore, Std::Abort, mb::ResultAbort},
                           Press{mb::AbortRetryIgnore, Std::Ignore, mb::ResultIgnore},
                           Press{mb::YesNo, Std::No, mb::ResultNo}, Press{mb::YesNoCancel, Std::Yes, mb::ResultYes},
                           Press{mb::RetryCancel, Std::Retry, mb::ResultRetry},
                           Press{mb::OkCancel, Std::Ok, mb::ResultOk}}) {
        EXPECT_EQ(showAndAct("Text", p.style, [&](QMessageBox& box) { box.button(p.button)->click(); }), p.result);
    }
    // Enter presses the default button.
    EXPECT_EQ(showAndAct("Text", mb::YesNoCancel | mb::DefaultButton2,
                         [](QMessageBox& box) { press(box, Qt::Key_Return); }),
              mb::ResultNo);
}

TEST_F(QtMessageBoxTest, TextTitleIconAndForegroundFlags)
{
    struct IconCase {
        int style;
        QMessageBox::Icon icon;
        bool onTop;
    };
    for (const IconCase& c : {IconCase{mb::Critical, QMessageBox::Critical, false},
                              IconCase{mb::Question | mb::SystemModal, QMessageBox::Question, true},
                              IconCase{mb::Exclamation | mb::SetForeground, QMessageBox::Warning, true},
                              IconCase{mb::Information, QMessageBox::Information, false},
                              IconCase{0, QMessageBox::NoIcon, false}}) {
        SCOPED_TRACE(c.style);
        showAndAct("Zeile 1\nZeile 2", c.style, [&](QMessageBox& box) {
            EXPECT_EQ(box.text(), "Zeile 1\nZeile 2");
            EXPECT_EQ(box.windowTitle(), "Titel");
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop);
            if (c.style & mb::SystemModal) {
                EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
            }
        });
    }
}

// Catches a box that stays open for a client that has left (nobody can use
// its answer) and a box that opens where nobody could wait for it.
TEST_F(QtMessageBoxTest, ABoxNobodyWaitsForClosesWithItsUnattendedAnswer)
{
    QTimer::singleShot(0, [] {
        ASSERT_NE(QApplication::activeModalWidget(), nullptr);
        tasks::cancelOwnedBy(QStringLiteral("leaving"));
    });
    EXPECT_EQ(showInTask("Lesen fehlgeschlagen", mb::RetryCancel, QStringLiteral("leaving")), mb::ResultCancel);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is gone";

    // Outside a task nothing can wait for a box: a debug build stops there,
    // a release build answers with the default and opens nothing.
    int answer = -1;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEBUG_DEATH(answer = QtMessageBox().show("ohne Aufgabe", "Titel", mb::YesNo | mb::DefaultButton2),
                       "a wait outside a task");
    if (answer != -1) {
        EXPECT_EQ(answer, mb::ResultNo);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "outside a task no box opens";
    }
}

}  // namespace
}  // namespace qv::platform
