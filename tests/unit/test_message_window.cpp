// The message window's logic over a recording window: how the text and the
// button list are split, the twip arithmetic of the layout, the focused
// button, keeping the window on the screen, and the load, press, close and
// unload steps of modal, modeless and unattended windows.

#include "AutomationErrorNumber.h"

#include "core/PlacementWindow.h"
#include "core/Tasks.h"
#include "dialogs/DialogEnvironment.h"
#include "dialogs/MessageForm.h"
#include "translation/FormControls.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/RunUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace qv {
namespace {

using test::runUntil;

// ---- splitting, icons, focused button ----------------------------------

struct SplitRow {
    const char* sText;
    const char* text;
    QStringList buttons;
};

// Catches: a list cut at the wrong "#", empty fields not ending the list,
// trailing blanks kept, carriage returns left in the text.
TEST(MessageParts, TheButtonListFollowsTheFirstHashAndEndsAtAnEmptyField)
{
    const SplitRow rows[] = {
        {"Gespeichert.", "Gespeichert.", {"OK"}},
        {"Speichern?#Ja#Nein#Abbrechen", "Speichern?", {"Ja", "Nein", "Abbrechen"}},
        {"Frage#A##B", "Frage", {"A"}},
        {"Nur schliessen#", "Nur schliessen", {}},
        {"Zeile 1\r\nZeile 2#Ja  #Nein ", "Zeile 1\nZeile 2", {"Ja", "Nein"}},
        {"#Eins", "", {"Eins"}},
        {"Text#  #Zwei", "Text", {}},
    };
    for (const SplitRow& r : rows) {
        const MessageParts p = splitMessage(QString::fromUtf8(r.sText));
        EXPECT_EQ(p.text, QString::fromUtf8(r.text)) << r.sText;
        EXPECT_EQ(p.buttons, r.buttons) << r.sText;
    }
}

// Catches: icons chosen by bits instead of the exact value, and default
// buttons that ignore how many buttons there are or the order of the tests.
TEST(MessageStyle, OnlyExactValuesChooseIconsAndTheBitsChooseTheFocusedButton)
{
    const std::pair<int, MessageIcon> icons[] = {{16, MessageIcon::Critical},     {32, MessageIcon::Question},
                                                 {48, MessageIcon::Exclamation},  {64, MessageIcon::Information},
                                                 {0, MessageIcon::Information},   {48 + 256, MessageIcon::Information},
                                                 {4144, MessageIcon::Information}, {32 + 512, MessageIcon::Information}};
    for (const auto& [style, icon] : icons)
        EXPECT_EQ(messageIconOf(style), icon) << style;
    EXPECT_EQ(resourceNameOf(MessageIcon::Exclamation), QStringLiteral("EXCLAMATION"));

    struct Row {
        int n, style, index;
    };
    const Row rows[] = {{1, 256, 0}, {2, 256, 1}, {2, 512, 0}, {3, 256, 1}, {3, 512, 2}, {3, 768, 2},
                        {4, 256, 1}, {4, 512, 2}, {4, 768, 3}, {10, 768 + 48, 3}, {0, 768, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(defaultButtonOf(r.n, r.style), r.index) << r.n << " buttons, style " << r.style;
}

// ---- layout --------------------------------------------------------------

MessageMeasures measures(std::vector<double> buttons, double checkHeight = 0)
{
    MessageMeasures m;
    m.iconWidth = 480;
    m.textWidth = 2000;
    m.textHeight = 195;
    m.buttonWidths = std::move(buttons);
    m.checkHeight = checkHeight;
    m.nonClientHeight = 450;
    return m;
}

// Catches: a wrong term anywhere in the arithmetic (margins, the button
// gap, the centred row, the non-client correction, the check box band).
TEST(MessageLayoutTest, SizesTheWindowToTextAndButtonsInTwips)
{
    const MessageLayout l = layOutMessage(measures({300, 1200}), false);
    EXPECT_EQ(l.icon.left, 150);
    EXPECT_EQ(l.icon.top, 150);
    EXPECT_DOUBLE_EQ(l.labelLeft, 930);
    EXPECT_DOUBLE_EQ(l.labelTop, 302.5);  // centred on the 500-twip band
    ASSERT_EQ(l.buttons.size(), 2u);
    // btnW = 1200 + 180; row = 2 * 1470 - 90 = 2850; content = 480 + 300 + 2500.
    EXPECT_EQ(l.buttons[0].left, 365);
    EXPECT_EQ(l.buttons[1].left, 365 + 1470);
    EXPECT_EQ(l.buttons[1].top, 800);
    EXPECT_EQ(l.buttons[1].width, 1380);
    EXPECT_EQ(l.buttons[1].height, 330);
    EXPECT_EQ(l.width, 3580);
    EXPECT_EQ(l.height, 500 + 1140 + 70);
    EXPECT_FALSE(l.checkBox);

    const MessageLayout c = layOutMessage(measures({300, 1200}, 255), true);
    ASSERT_TRUE(c.checkBox);
    EXPECT_EQ(c.checkBox->left, 365);
    EXPECT_EQ(c.checkBox->top, 800);
    EXPECT_EQ(c.checkBox->width, 3580 - 365);
    EXPECT_EQ(c.buttons[0].top, 800 + 255 + 150);
    EXPECT_EQ(c.height, 500 + 255 + 1290 + 70);
}

// Catches: a row wider than the text not widening the window, the
// minimum button width lost, a short frame not corrected the other way.
TEST(MessageLayoutTest, AWideButtonRowSetsTheWidthAndButtonsKeepTheirMinimum)
{
    MessageMeasures m = measures({100, 100, 100, 100});
    m.textWidth = 100;
    m.textHeight = 900;
    m.nonClientHeight = 0;
    const MessageLayout l = layOutMessage(m, false);
    EXPECT_EQ(l.buttons[3].width, 1125);
    EXPECT_EQ(l.buttons[0].left, 150);  // the row is the content
    EXPECT_EQ(l.width, 4 * 1215 - 90 + 300);
    EXPECT_DOUBLE_EQ(l.labelTop, 150);
    EXPECT_EQ(l.height, 900 + 1140 + 380);
}

// Catches: a window wider than the screen (a long line at a large scale)
// left so, the text wrapped while free room could still go, a wrap width
// that leaves the window too wide, and a window whose button row alone is
// too wide made worse by wrapping.
TEST(MessageLayoutTest, ATooWideWindowGivesUpFreeRoomFirstThenWrapsItsText)
{
    struct Row {
        const char* fault;
        double textWidth;
        std::vector<double> buttons;
        int areaWidth;
        double padding;
        std::optional<double> wrap;
    };
    // The window is 300 + 480 + 300 + text + padding wide (the row of one
    // minimum button is narrower): room for text and padding = area - 1080.
    const Row rows[] = {
        {"a window that fits changed", 2000, {100}, 15360, 500, std::nullopt},
        {"free room kept while the text would wrap", 2000, {100}, 3300, 220, std::nullopt},
        {"wrapped wider than the room", 20000, {100}, 9000, 0, 7920},
        {"wrapped into nothing", 20000, {100}, 1500, 0, kMessageLeastWrapWidth},
    };
    for (const Row& r : rows) {
        MessageMeasures m = measures(r.buttons);
        m.textWidth = r.textWidth;
        const TextFit fit = fitTextToWidth(m, r.areaWidth);
        EXPECT_DOUBLE_EQ(fit.textPadding, r.padding) << r.fault;
        EXPECT_EQ(fit.wrapWidth, r.wrap) << r.fault;
        if (r.wrap && *r.wrap > kMessageLeastWrapWidth) {
            m.textWidth = *fit.wrapWidth;
            m.textPadding = fit.textPadding;
            EXPECT_EQ(layOutMessage(m, false).width, r.areaWidth) << r.fault;
        }
    }
}

// Catches: a check box whose caption is longer than the space from the
// button row to the window's edge clipped there, and a short one widening
// the window.
TEST(MessageLayoutTest, ALongCheckBoxCaptionWidensTheWindowUntilItFits)
{
    for (const double checkWidth : {1000.0, 3000.0, 3001.0, 9000.0}) {
        MessageMeasures m = measures({300, 1200}, 255);
        m.checkWidth = checkWidth;
        const MessageLayout l = layOutMessage(m, true);
        ASSERT_TRUE(l.checkBox);
        EXPECT_GE(l.checkBox->width, checkWidth) << checkWidth;
        EXPECT_EQ(l.checkBox->left + l.checkBox->width, l.width) << "it ends at the window's edge";
        if (checkWidth <= 3000) {
            EXPECT_EQ(l.width, 3580) << "a caption that fits leaves the window as it is";
        }
        EXPECT_EQ(l.buttons[0].left, l.checkBox->left) << "the row still starts where the box does";
    }
}

// Catches: an eleventh button written past the ten the window has, and
// lengths that wrap around instead of failing.
TEST(MessageLayoutTest, MoreThanTenButtonsAndLengthsBeyond32BitsFailTheCall)
{
    EXPECT_EQ(test::errorNumber([] { layOutMessage(measures(std::vector<double>(10, 100.0)), false); }), 0);
    EXPECT_EQ(test::errorNumber([] { layOutMessage(measures(std::vector<double>(11, 100.0)), false); }), 340);
    MessageMeasures huge = measures({100});
    huge.textWidth = 3e9;
    EXPECT_EQ(test::errorNumber([&] { layOutMessage(huge, false); }), 6);
}

// Catches: the size changed, the edges pulled in the wrong order, the
// work area's own offset ignored.
TEST(MessageLayoutTest, FitToWorkAreaMovesTheWindowInsideKeepingItsSize)
{
    const TwipRect area{0, 600, 15000, 10000};
    struct Row {
        TwipRect window;
        int left, top;
    };
    const Row rows[] = {
        {{1000, 1000, 3000, 2000}, 1000, 1000},
        {{14000, 9000, 3000, 2000}, 12000, 8600},
        {{-500, 0, 3000, 2000}, 0, 600},
        {{5000, 5000, 20000, 12000}, 0, 600},
    };
    for (const Row& r : rows) {
        const TwipPoint p = fitToWorkArea(r.window, area);
        EXPECT_EQ(p.left, r.left) << r.window.left;
        EXPECT_EQ(p.top, r.top) << r.window.top;
    }
}

// ---- the window's steps ---------------------------------------------------

class FakeForm : public translation::TranslatableForm {
public:
    QString name() const override { return QStringLiteral("frmMessage"); }
    QString caption() const override { return {}; }
    void setCaption(const QString&) override {}
    std::vector<std::unique_ptr<translation::FormControl>> controls() override { return {}; }
};

class FakePlacement : public PlacementWindow {
public:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int left() const override { return left_; }
    int top() const override { return top_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    WindowState windowState() const override { return WindowState::Normal; }
    BorderStyle borderStyle() const override { return BorderStyle::FixedDialog; }
    QString placementTag() const override { return QStringLiteral("1.0|frmMessage"); }
    void move(int l, int t) override { left_ = l, top_ = t; }
    void move(int l, int t, int w, int h) override { left_ = l, top_ = t, width_ = w, height_ = h; }
    void setWindowState(WindowState) override {}
    void refresh() override {}
    int screenWidth() const override { return 15360; }
    int screenHeight() const override { return 11520; }
    std::vector<ScreenArea> workAreas() const override { return {{0, 0, 15360, 11000}}; }
    bool positionIsReal() const override { return true; }
};

// What a test sees of every window the forms made.
struct WindowRecord {
    bool loaded = false;
    bool shown = false;
    bool modal = false;
    bool topMost = false;
    bool arrow = false;
    QString caption = QStringLiteral("Achtung!");
    MessageIcon icon = MessageIcon::Information;
    QString text;
    std::optional<QString> checkCaption;
    bool checked = false;
    std::map<int, QString> buttons;
    int focused = -1;
    std::optional<double> wrapWidth;
    int areaWidth = 15360;
    int width = 0;  // the window's outer width as laid out
};

class FakeMessageWindow : public MessageWindow {
public:
    explicit FakeMessageWindow(WindowRecord& r) : r_(r) {}
    void load() override { r_.loaded = true; }
    void unload() override { r_.loaded = false, r_.shown = false; }
    bool isLoaded() const override { return r_.loaded; }
    translation::TranslatableForm& form() override { return form_; }
    PlacementWindow& placement() override { return placement_; }
    QString caption() const override { return r_.caption; }
    void setCaption(const QString& c) override { r_.caption = c; }
    void pointerToArrow() override { r_.arrow = true; }
    void restorePointer() override { r_.arrow = false; }
    int iconWidth() const override { return 480; }
    void showIcon(MessageIcon icon, int, int) override { r_.icon = icon; }
    double measureWidth(const QString& text, bool) override { return 60.0 * text.size(); }
    double measureHeight(const QString& text) override { return 195.0 * (text.count(QLatin1Char('\n')) + 1); }
    std::pair<double, double> measureWrapped(const QString& text, double width) override
    {
        const double lines = std::ceil(measureWidth(text, false) / width);
        return {width, 195.0 * lines};
    }
    void showText(const QString& text, double, double, std::optional<double> wrapWidth) override
    {
        r_.text = text;
        r_.wrapWidth = wrapWidth;
    }
    double checkBoxHeight() const override { return 255; }
    double checkBoxWidth(const QString& caption) override { return 60.0 * caption.size() + 300; }
    void showCheckBox(const QString& caption, bool checked, const TwipRect&) override
    {
        r_.checkCaption = caption;
        r_.checked = checked;
    }
    bool checkBoxChecked() const override { return r_.checked; }
    void showButton(int index, const QString& caption, const TwipRect&) override { r_.buttons[index] = caption; }
    void focusButton(int index) override { r_.focused = index; }
    int nonClientHeight() const override { return 450; }
    TwipRect workArea() const override { return {0, 0, r_.areaWidth, 11000}; }
    void setSize(int w, int h) override
    {
        placement_.width_ = w, placement_.height_ = h;
        r_.width = w;
    }
    void show(bool modal) override { r_.shown = true, r_.modal = modal; }
    void setTopMost(bool on) override { r_.topMost = on; }

    // What the user does.
    void activate() { events_.activated(); }
    void press(int index) { const auto h = events_.buttonPressed; h(index); }
    void close() { const auto h = events_.closeRequested; h(); }

private:
    WindowRecord& r_;
    FakeForm form_;
    FakePlacement placement_;
};

class MessageFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One application for the rest of the program: the task scheduler's
        // posted continuations must not die with a test's application.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        env_.TRT = [](const QString& t) { return QStringLiteral("[%1]").arg(t); };
        env_.restorePlacement = [this](PlacementWindow& w, const QString& key) {
            restoredKeys_ << key;
            if (stored_.contains(key))
                w.move(stored_[key].first, stored_[key].second);
        };
        env_.savePlacement = [this](PlacementWindow& w, const QString& key) { stored_[key] = {w.left(), w.top()}; };
        env_.windowLoaded = [this] { ++loadedWindows_; };
        env_.windowUnloaded = [this] { --loadedWindows_; };
        env_.unattended = [this] { return unattended_; };
    }
    void TearDown() override { tasks::cancelAllAndFinish(); }


    // Runs a modal message as a client's call would (a task); the result
    // arrives when the window closes.
    struct Pending {
        std::optional<std::int16_t> result;
        bool checked = false;
        int error = 0;
    };
    std::shared_ptr<Pending> startModal(const QString& text, const QString& title, int style, const QString& check = {},
                                        bool checked = false)
    {
        auto p = std::make_shared<Pending>();
        p->checked = checked;
        tasks::spawn(QStringLiteral(":1.7"), [=, this] {
            p->error = test::errorNumber([&] { p->result = forms_.MessageForm_Show(text, title, style, check, p->checked, false); });
        });
        return p;
    }
    DialogEnvironment env_;
    std::vector<std::unique_ptr<WindowRecord>> records_;
    std::vector<FakeMessageWindow*> windows_;  // valid while their form lives
    QStringList restoredKeys_;
    QMap<QString, QPair<int, int>> stored_;
    int loadedWindows_ = 0;
    bool unattended_ = false;
    int areaWidth_ = 15360;  // the work area's width of every window made
    // Last: its windows record into the members above.
    MessageForms forms_{env_, [this] {
                            records_.push_back(std::make_unique<WindowRecord>());
                            records_.back()->areaWidth = areaWidth_;
                            auto w = std::make_unique<FakeMessageWindow>(*records_.back());
                            windows_.push_back(w.get());
                            return w;
                        }};
};

// Catches: the text of a window too wide for its screen shown unwrapped,
// or the window laid out from the unwrapped measures.
TEST_F(MessageFormsTest, ALineTooLongForTheScreenIsWrappedAndTheWindowFits)
{
    areaWidth_ = 6000;
    bool unused = false;
    const QString text(200, QLatin1Char('w'));  // 12000 twips in one line
    forms_.MessageForm_Show(text + QStringLiteral("#Ja#Nein#Abbrechen"), QStringLiteral("T"), 0, {}, unused, true);
    ASSERT_EQ(records_.size(), 1u);
    ASSERT_TRUE(records_[0]->wrapWidth);
    EXPECT_DOUBLE_EQ(*records_[0]->wrapWidth, 6000 - 1080);
    EXPECT_EQ(records_[0]->width, 6000);

    areaWidth_ = 15360;
    forms_.MessageForm_Show(QStringLiteral("Kurz#Ja"), QStringLiteral("U"), 0, {}, unused, true);
    EXPECT_FALSE(records_[1]->wrapWidth) << "a text that fits stays one line";
}

// Catches: a window for an empty text, bChecked touched when nothing was
// shown.
TEST_F(MessageFormsTest, AnEmptyTextShowsNothingAndAnswersZero)
{
    bool checked = true;
    EXPECT_EQ(forms_.MessageForm_Show(QString(), QStringLiteral("T"), 16, QStringLiteral("x"), checked, false), 0);
    EXPECT_TRUE(records_.empty());
    EXPECT_TRUE(checked);
}

// Catches: the wrong button number, the check box's state not read at the
// press, the placement stored under another key, the pointer or the
// loaded-window count left behind, the focus not following the style.
TEST_F(MessageFormsTest, AModalCallAnswersWithThePressedButtonAndTheCheckBox)
{
    auto p = startModal(QStringLiteral("Speichern?#Ja#Nein#Abbrechen"), QStringLiteral("  Beleg  "), 32 + 512,
                        QStringLiteral("Nicht mehr fragen"), true);
    ASSERT_TRUE(runUntil([&] { return !records_.empty() && records_[0]->shown; }));
    WindowRecord& r = *records_[0];
    EXPECT_TRUE(r.modal);
    EXPECT_EQ(r.caption, QStringLiteral("Beleg"));
    EXPECT_EQ(r.icon, MessageIcon::Information);
    EXPECT_EQ(r.buttons.size(), 3u);
    EXPECT_EQ(r.checkCaption, QStringLiteral("Nicht mehr fragen"));
    EXPECT_TRUE(r.checked);
    EXPECT_TRUE(r.arrow);
    EXPECT_EQ(loadedWindows_, 1);
    EXPECT_EQ(restoredKeys_, QStringList{QStringLiteral("Message-Beleg")});

    windows_[0]->activate();
    EXPECT_TRUE(r.topMost);
    EXPECT_EQ(r.focused, 2);
    r.checked = false;  // the user clears the box
    windows_[0]->press(1);
    ASSERT_TRUE(runUntil([&] { return p->result.has_value(); }));
    EXPECT_EQ(*p->result, 2);
    EXPECT_FALSE(p->checked);
    EXPECT_FALSE(r.loaded);
    EXPECT_FALSE(r.arrow);
    EXPECT_FALSE(r.topMost);
    EXPECT_EQ(loadedWindows_, 0);
    EXPECT_TRUE(stored_.contains(QStringLiteral("Message-Beleg")));
}

// Catches: a close counted as a button, the check state of a closed window
// reported as checked, an empty caption not translated (and its placement
// key not following it).
TEST_F(MessageFormsTest, ClosingWithoutAButtonAnswersZeroAndUnchecked)
{
    auto p = startModal(QStringLiteral("Nur schliessen#"), QStringLiteral("   "), 48, QStringLiteral("Merken"), true);
    ASSERT_TRUE(runUntil([&] { return !records_.empty() && records_[0]->shown; }));
    EXPECT_TRUE(records_[0]->buttons.empty());
    EXPECT_EQ(records_[0]->caption, QStringLiteral("[Hinweis...]"));
    EXPECT_EQ(records_[0]->icon, MessageIcon::Exclamation);
    windows_[0]->close();
    ASSERT_TRUE(runUntil([&] { return p->result.has_value(); }));
    EXPECT_EQ(*p->result, 0);
    EXPECT_FALSE(p->checked);
    EXPECT_TRUE(stored_.contains(QStringLiteral("Message-[Hinweis...]")));
}

// Catches: a second window waiting for the first, a modeless window held
// by the call, the wrong window answering.
TEST_F(MessageFormsTest, ModelessAndModalWindowsLiveSideBySide)
{
    bool unused = false;
    EXPECT_EQ(forms_.MessageForm_Show(QStringLiteral("Hinweis eins"), QStringLiteral("Eins"), 64, {}, unused, true), 0);
    EXPECT_EQ(forms_.MessageForm_Show(QStringLiteral("Hinweis zwei"), QStringLiteral("Zwei"), 64, {}, unused, true), 0);
    EXPECT_EQ(forms_.openModeless(), 2);
    auto first = startModal(QStringLiteral("Erste#A#B"), QStringLiteral("Modal 1"), 0);
    auto second = startModal(QStringLiteral("Zweite#C#D"), QStringLiteral("Modal 2"), 0);
    ASSERT_TRUE(runUntil([&] { return records_.size() == 4 && records_[3]->shown; }));
    EXPECT_FALSE(records_[0]->modal);

    windows_[2]->press(0);  // the first modal window, the second still open
    ASSERT_TRUE(runUntil([&] { return first->result.has_value(); }));
    EXPECT_EQ(*first->result, 1);
    EXPECT_FALSE(second->result.has_value());
    windows_[0]->press(0);
    ASSERT_TRUE(runUntil([&] { return forms_.openModeless() == 1; }));
    windows_[3]->press(1);
    ASSERT_TRUE(runUntil([&] { return second->result.has_value(); }));
    EXPECT_EQ(*second->result, 2);
    EXPECT_EQ(loadedWindows_, 1);
}

// Catches: an unbuildable window left loaded (the server would never end)
// or shown.
TEST_F(MessageFormsTest, AWindowThatCannotBeBuiltIsTakenAwayAndTheCallFails)
{
    auto p = startModal(QStringLiteral("Zu viele#1#2#3#4#5#6#7#8#9#10#11"), QStringLiteral("T"), 0);
    ASSERT_TRUE(runUntil([&] { return p->error != 0; }));
    EXPECT_EQ(p->error, 340);
    EXPECT_FALSE(records_[0]->loaded);
    EXPECT_FALSE(records_[0]->shown);
    EXPECT_EQ(loadedWindows_, 0);
}

// Catches: a window nobody can answer waiting for ever, or answering with
// something else than its focused button.
TEST_F(MessageFormsTest, WithoutADisplayTheFocusedButtonAnswersAtOnce)
{
    unattended_ = true;
    auto p = startModal(QStringLiteral("Weiter?#Ja#Nein#Abbrechen"), QStringLiteral("T"), 512, QStringLiteral("Merken"), true);
    ASSERT_TRUE(runUntil([&] { return p->result.has_value(); }));
    EXPECT_EQ(*p->result, 3);
    EXPECT_TRUE(p->checked);
    auto none = startModal(QStringLiteral("Ohne Knopf#"), QStringLiteral("T"), 0);
    ASSERT_TRUE(runUntil([&] { return none->result.has_value(); }));
    EXPECT_EQ(*none->result, 0);
    bool unused = false;
    forms_.MessageForm_Show(QStringLiteral("Nebenbei"), QStringLiteral("T"), 0, {}, unused, true);
    EXPECT_EQ(forms_.openModeless(), 0);
    EXPECT_EQ(loadedWindows_, 0);
    for (const auto& r : records_)
        EXPECT_FALSE(r->shown);
}

// Catches: a window left open (and the server alive) after its caller left.
TEST_F(MessageFormsTest, AWindowWhoseCallerLeftClosesWithoutAnswer)
{
    auto p = startModal(QStringLiteral("Frage#Ja#Nein"), QStringLiteral("T"), 0);
    ASSERT_TRUE(runUntil([&] { return !records_.empty() && records_[0]->shown; }));
    tasks::cancelOwnedBy(QStringLiteral(":1.7"));
    ASSERT_TRUE(runUntil([&] { return p->result.has_value(); }));
    EXPECT_EQ(*p->result, 0);
    EXPECT_FALSE(records_[0]->loaded);
    EXPECT_EQ(loadedWindows_, 0);
}

// Catches: a client's text of any size reaching the window whole.
TEST_F(MessageFormsTest, AHugeTextIsCutBeforeItIsLaidOut)
{
    bool unused = false;
    forms_.MessageForm_Show(QString(1000000, QLatin1Char('x')), QStringLiteral("T"), 0, {}, unused, true);
    EXPECT_EQ(records_[0]->text.size(), MessageForms::kMaxTextLength);
}

}  // namespace
}  // namespace qv
