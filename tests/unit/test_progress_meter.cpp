// The meter's logic over a recording window: ranges and their fallbacks, the
// cancel mark, the start's message, owner and top-most, the clip choice, the
// self-unload and reload, and the registry the error service reads.

#include "ConfigTestSupport.h"

#include "core/ProcessState.h"
#include "errors/HiddenProgressWindows.h"
#include "meter/MeterRegistry.h"
#include "meter/ProgressMeter.h"
#include "translation/FormControls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace qv {
namespace {

// A form with a fixed name, no caption and no controls, so the translate hook has nothing to
// change; the window hands it out through form().
class FakeForm : public translation::TranslatableForm {
public:
    QString name() const override { return QStringLiteral("frmMeter"); }
    QString caption() const override { return {}; }
    void setCaption(const QString&) override {}
    std::vector<std::unique_ptr<translation::FormControl>> controls() override { return {}; }
};

// Records what the meter does to its window; clips "open" when the file exists.
class FakeMeterWindow : public MeterWindow {
public:
    // Lives outside the window and is reached by reference, so a test can still read it after the
    // meter has unloaded or recreated the window. Its defaults are the design state that each
    // create() restores.
    struct State {
        bool loaded = false;
        int creations = 0;
        QString caption, description;
        ProgressBarModel bar;
        int barWidth = kMeterBarDesignWidth;
        bool cancelVisible = true;
        QString clip;
        bool playing = false;
        bool stripVisible = false;
        bool visible = false;
        bool topMost = false;
        std::int32_t owner = 0;
        int repaints = 0;
        bool cancelTimer = false;
        bool activateArmed = true;
        std::int32_t focusGivenTo = 0;
    };
    // The State must outlive this window; every fixture test declares it before the meter that
    // owns the window.
    explicit FakeMeterWindow(State& s) : s_(s) {}

    // Copies of the handlers: the meter, and this window with it, may be
    // gone when a handler returns.
    void pressCancel() { const auto h = events_.cancelPressed; h(); }
    // Calls the handler directly, unlike the two handlers around it, because the focus handler
    // does not release the meter.
    void focusCancel() { events_.cancelFocused(); }
    void fireCancelTimer() { const auto h = events_.unloadRequested; h(); }

    bool isLoaded() const override { return s_.loaded; }
    // The creation count is read before State is reset to its defaults and then written back.
    // After an unload and a reload, creations is 2, which is what the first test checks.
    void create() override
    {
        const int n = s_.creations + 1;
        s_ = State{};
        s_.loaded = true;
        s_.creations = n;
    }
    // Only loaded and visible change, so fields such as caption and cancelTimer can still be read
    // after an unload.
    void destroy() override { s_.loaded = false; s_.visible = false; }
    translation::TranslatableForm& form() override { return form_; }
    PlacementWindow& placement() override { return placement_; }
    SkinEngine* skinEngine() override { return nullptr; }
    QString caption() const override { return s_.caption; }
    void setCaption(const QString& t) override { s_.caption = t; }
    QString description() const override { return s_.description; }
    void setDescription(const QString& t) override { s_.description = t; }
    const ProgressBarModel& bar() const override { return s_.bar; }
    bool setBarLower(double v) override { return s_.bar.setLower(v); }
    bool setBarUpper(double v) override { return s_.bar.setUpper(v); }
    bool setBarValue(double v) override { return s_.bar.setValue(v); }
    int barWidth() const override { return s_.barWidth; }
    void setBarWidth(int t) override { s_.barWidth = t; }
    bool cancelVisible() const override { return s_.cancelVisible; }
    void setCancelVisible(bool v) override { s_.cancelVisible = v; }
    // Only a regular file that exists counts. A directory path fails, so the fake reports no clip
    // for a value that resolves to the program directory alone.
    bool openClip(const QString& path) override
    {
        if (!QFileInfo(path).isFile())
            return false;
        s_.clip = path;
        return true;
    }
    // Playing needs both autoplay and a clip that was opened earlier.
    void setAutoPlay(bool on) override { s_.playing = on && !s_.clip.isEmpty(); }
    void stopClip() override { s_.playing = false; }
    bool stripVisible() const override { return s_.stripVisible; }
    void setStripVisible(bool v) override { s_.stripVisible = v; }
    bool isVisible() const override { return s_.visible; }
    void show() override { s_.visible = true; }
    void hide() override { s_.visible = false; }
    void setTopMost() override { s_.topMost = true; }
    void setOwner(std::int32_t h) override { s_.owner = h; }
    // The handle is fixed at 4242, so lHwnd() can be told apart from what setLHwnd() stored.
    std::int32_t handle() override { return 4242; }
    int left() const override { return 0; }
    int top() const override { return 0; }
    void setLeft(int) override {}
    void setTop(int) override {}
    void repaint() override { ++s_.repaints; }
    void startCancelTimer() override { s_.cancelTimer = true; }
    void setActivateTimerArmed(bool a) override { s_.activateArmed = a; }
    bool activateTimerArmed() const override { return s_.activateArmed; }
    void giveFocusTo(std::int32_t h) override { s_.focusGivenTo = h; }

private:
    State& s_;
    FakeForm form_;
    test::FakeWindow placement_;
};

// Wires the environment to recorders. TRT wraps text in «», so expected strings show which texts
// were translated. The placement and skin hooks append to steps, which records their order. The
// load and unload hooks keep loadedWindows balanced.
class ProgressMeterTest : public ::testing::Test {
protected:
    ProgressMeterTest()
    {
        env.registry = &registry;
        env.messageBox = &box;
        env.TRT = [](const QString& t) { return QStringLiteral("«%1»").arg(t); };
        // The trailing slash matters: the expected clip paths are this directory string joined
        // directly to a file name.
        env.programDirectory = [this] { return programDir.path() + QLatin1Char('/'); };
        env.translateWindow = [this](translation::TranslatableForm&) { steps << QStringLiteral("translate"); };
        env.restorePlacement = [this](PlacementWindow&) { steps << QStringLiteral("restore"); };
        env.savePlacement = [this](PlacementWindow&) { steps << QStringLiteral("save"); };
        env.applySkin = [this](SkinEngine*) { steps << QStringLiteral("skin"); };
        env.releaseSkin = [this](SkinEngine*) { steps << QStringLiteral("unskin"); };
        env.windowLoaded = [this] { ++loadedWindows; };
        env.windowUnloaded = [this] { --loadedWindows; };
        // Only the copy clip exists by default, so the print clip is missing in the clip test.
        writeClip(QStringLiteral("qvCopy.Avi"));
    }

    void writeClip(const QString& name)
    {
        QFile f(programDir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes are irrelevant, because the fake's openClip only checks that the file exists.
        f.write("GIF89a");
    }

    // The raw window pointer is taken before ownership moves into the meter, so it is valid only
    // while that meter holds the window. The Abbruch callback counts each raise and then runs
    // duringAbbruch, which lets a test act from inside the event.
    std::unique_ptr<ProgressMeter> makeMeter(FakeMeterWindow::State& s, FakeMeterWindow** window = nullptr)
    {
        auto w = std::make_unique<FakeMeterWindow>(s);
        if (window)
            *window = w.get();
        return std::make_unique<ProgressMeter>(std::move(w), MeterSettings(state), env, [this] {
            ++abbruchRaised;
            if (duringAbbruch)
                duringAbbruch();
        });
    }

    // The caption goes through a local variable because AllgmeterStart takes it by reference and
    // may write the default caption into it. The non-empty "Kopieren" is kept, as a later test
    // reads it back from the window.
    bool start(ProgressMeter& m, std::int32_t lo, std::int32_t hi, std::int16_t cancel = -1,
               std::optional<std::int32_t> parent = 0)
    {
        QString caption = QStringLiteral("Kopieren");
        return m.AllgmeterStart(parent, caption, QStringLiteral("Datei 1"), lo, hi, cancel);
    }

    QTemporaryDir programDir;
    ProcessState state;
    MeterRegistry registry;
    test::RecordingMessageBox box;
    MeterEnvironment env;
    QStringList steps;
    int loadedWindows = 0;
    int abbruchRaised = 0;
    std::function<void()> duringAbbruch;
};

// Loading order and the design state; a cancel press unloads the window
// after the timer and the next access brings it back hidden.
TEST_F(ProgressMeterTest, LoadsTranslatedPlacedSkinnedAndReloadsAfterTheCancelTimer)
{
    FakeMeterWindow::State s;
    FakeMeterWindow* w = nullptr;
    auto m = makeMeter(s, &w);
    // The hooks run while the meter is being constructed, in this order.
    EXPECT_EQ(steps, (QStringList{"translate", "restore", "skin"}));
    EXPECT_TRUE(s.loaded);
    EXPECT_FALSE(s.visible);
    EXPECT_EQ(loadedWindows, 1);
    // Index 1 because this is the first meter created on a fresh registry.
    EXPECT_EQ(m->iMeterIndex(), 1);

    ASSERT_TRUE(start(*m, 0, 100));
    ASSERT_TRUE(s.stripVisible);
    w->pressCancel();
    EXPECT_EQ(abbruchRaised, 1);
    EXPECT_TRUE(m->bAbbruch());
    EXPECT_FALSE(s.playing) << "the clip stops on a cancel press";
    EXPECT_FALSE(s.activateArmed);
    ASSERT_TRUE(s.cancelTimer);

    steps.clear();
    // The timer handler unloads the window: placement is saved first, then the skin is released,
    // and the loaded count drops to 0.
    w->fireCancelTimer();
    EXPECT_EQ(steps, (QStringList{"save", "unskin"}));
    EXPECT_FALSE(s.loaded);
    EXPECT_EQ(loadedWindows, 0);

    // The cancel mark survives the unload; the update reloads the window.
    EXPECT_TRUE(m->AllgmeterUpdate(50)) << "design range 0..100 holds 50";
    EXPECT_TRUE(s.loaded);
    EXPECT_FALSE(s.visible);
    EXPECT_EQ(s.creations, 2);
    EXPECT_EQ(loadedWindows, 1);
    // The update at the line above returned true and cleared the cancel mark, so the same value
    // now returns false.
    EXPECT_FALSE(m->AllgmeterUpdate(50));
}

// What an update returns and does, for values inside and outside the range,
// with and without a cancel press before it.
TEST_F(ProgressMeterTest, UpdateReportsACancelOnlyForAValueInRangeAndClearsItAlways)
{
    struct Case {
        std::int32_t value;
        bool pressed;
        bool result;
        double barAfter;
    };
    // Traced against the range 10..199. A cancel press before 50 or 10 makes the update return
    // true and moves the bar, so both bounds are inclusive. With 200 or 9 the result is false
    // whatever the press, and the bar stays at the last accepted value, 10. In every row the mark
    // is cleared afterwards.
    const Case cases[] = {
        {50, false, false, 50}, {50, true, true, 50},    {10, true, true, 10},  {200, true, false, 10},
        {9, true, false, 10},   {200, false, false, 10},
    };
    FakeMeterWindow::State s;
    FakeMeterWindow* w = nullptr;
    auto m = makeMeter(s, &w);
    ASSERT_TRUE(start(*m, 10, 199));
    for (const Case& c : cases) {
        if (c.pressed)
            w->pressCancel();
        EXPECT_EQ(m->AllgmeterUpdate(c.value), c.result) << c.value << " pressed " << c.pressed;
        EXPECT_EQ(s.bar.value(), c.barAfter) << c.value;
        EXPECT_FALSE(m->bAbbruch()) << "an update clears the cancel mark";
        EXPECT_TRUE(s.activateArmed);
    }
    // MitLabel: description always, caption only when given; -1/0.
    w->pressCancel();
    // After a press the result is -1, otherwise 0. An empty description is still written, but an
    // empty caption leaves "Kopieren" in place.
    EXPECT_EQ(m->AllgMeterUpdateMitLabel(20, QString(), QString()), -1);
    EXPECT_EQ(s.description, QString());
    EXPECT_EQ(s.caption, QStringLiteral("Kopieren"));
    EXPECT_EQ(m->AllgMeterUpdateMitLabel(21, QStringLiteral("Datei 2"), QStringLiteral("Neu")), 0);
    EXPECT_EQ(s.description, QStringLiteral("Datei 2"));
    EXPECT_EQ(s.caption, QStringLiteral("Neu"));
}

// Ranges the bar takes, cuts or refuses; the message comes once per start.
TEST_F(ProgressMeterTest, StartRangesAndTheirFallbacks)
{
    struct Case {
        std::int32_t lo, hi;
        bool result;
        bool message;
        double lower, upper, value;
    };
    // The columns are the start's arguments, the expected result, whether the message box appears,
    // and the bar's lower, upper and value afterwards. Every row starts from a fresh window with
    // the design range 0..100, and upper values are capped at 32600.
    const Case cases[] = {
        {0, 100, true, false, 0, 100, 0},
        {200, 500, true, false, 200, 500, 200},         // the lower bound passes the old upper one first
        {0, 40000, true, false, 0, 32600, 0},          // cut without a word
        {0, 32600, true, false, 0, 32600, 0},
        {10, 5, false, true, 10, 100, 10},            // min above max
        {-5, 100, false, true, 0, 100, 0},            // negative: bar keeps its design bounds
        {-5, 40000, true, false, 0, 32600, 0},        // a large max hides the refused min
        {32601, 32700, true, false, 0, 32600, 0},
    };
    for (const Case& c : cases) {
        box.calls.clear();
        FakeMeterWindow::State s;
        // A new meter for each case, so no range carries over from the previous row.
        auto m = makeMeter(s);
        EXPECT_EQ(start(*m, c.lo, c.hi), c.result) << c.lo << ".." << c.hi;
        // The ASSERT ends the test before calls[0] is read when no message was recorded.
        ASSERT_EQ(box.calls.size(), c.message ? 1 : 0) << c.lo << ".." << c.hi;
        if (c.message) {
            EXPECT_EQ(box.calls[0].text, QStringLiteral("«Die Ablaufverfolgungs-Anzeige konnte nicht gestartet werden!»"));
            EXPECT_EQ(box.calls[0].title, QStringLiteral("«Hinweis»"));
            EXPECT_EQ(box.calls[0].style, mb::OkOnly + mb::Exclamation);
        }
        EXPECT_EQ(s.bar.lower(), c.lower) << c.lo << ".." << c.hi;
        EXPECT_EQ(s.bar.upper(), c.upper) << c.lo << ".." << c.hi;
        EXPECT_EQ(s.bar.value(), c.value) << c.lo << ".." << c.hi;
        EXPECT_TRUE(s.visible) << "the window shows even after a refused range";
    }
}

TEST_F(ProgressMeterTest, StartCaptionCancelButtonOwnerAndTopMost)
{
    struct Case {
        std::int16_t cancel;
        std::optional<std::int32_t> parent;
        bool buttonVisible;
        int barWidth;
        std::int32_t owner;
        bool topMost;
    };
    // Cancel 0 hides the button and gives the wide bar (5295), and -1 shows it with the narrow bar
    // (4155). A positive parent becomes the owner without top-most, parent 0 gives top-most with
    // no owner, and a negative or absent parent gives neither.
    const Case cases[] = {
        {0, 0, false, 5295, 0, true},
        {-1, 0, true, 4155, 0, true},
        {1, 77, true, 5295, 77, false},     // a non-zero other than -1 keeps the wide bar
        {-1, -3, true, 4155, 0, false},     // negative: neither owner nor top-most
        {-1, std::nullopt, true, 4155, 0, false},
    };
    for (const Case& c : cases) {
        FakeMeterWindow::State s;
        auto m = makeMeter(s);
        // Empty, so the start replaces it with the translated default caption.
        QString caption;
        EXPECT_TRUE(m->AllgmeterStart(c.parent, caption, QStringLiteral("x"), 0, 10, c.cancel));
        EXPECT_EQ(caption, QStringLiteral("«Bearbeitung :»")) << "the caller's variable gets the default caption";
        EXPECT_EQ(s.caption, caption);
        EXPECT_EQ(s.cancelVisible, c.buttonVisible) << c.cancel;
        EXPECT_EQ(s.barWidth, c.barWidth) << c.cancel;
        EXPECT_EQ(s.owner, c.owner);
        EXPECT_EQ(s.topMost, c.topMost);
    }
    FakeMeterWindow::State s;
    auto m = makeMeter(s);
    // The bar width follows the button outside a start too: 5295 when the button is hidden, 4155
    // when it is shown.
    m->setBCancelVisible(false);
    EXPECT_EQ(s.barWidth, 5295);
    m->setBCancelVisible(true);
    EXPECT_EQ(s.barWidth, 4155);
}

TEST_F(ProgressMeterTest, ClipChoiceMissingFilesAndOutOfRangeValues)
{
    FakeMeterWindow::State s;
    auto m = makeMeter(s);
    const QString dir = programDir.path() + QLatin1Char('/');

    // The clip path is the program directory joined with the clip's file name. A clip that opens
    // shows the strip and starts playing.
    m->Animation(ANIMATION_COPY);
    EXPECT_EQ(m->sAviFile(), dir + QStringLiteral("qvCopy.Avi"));
    EXPECT_TRUE(s.stripVisible);
    EXPECT_TRUE(s.playing);

    m->Animation(ANIMATION_PRINT);  // missing: no clip chosen, the strip keeps its state
    EXPECT_EQ(m->sAviFile(), QString());
    EXPECT_TRUE(s.stripVisible);

    m->Animation(99);
    EXPECT_EQ(m->sAviFile(), QString()) << "the directory alone is no clip";

    // Hides the strip and stops playback, leaving no clip chosen.
    m->Animation(ANIMATION_NOTHING);
    EXPECT_FALSE(s.stripVisible);
    EXPECT_FALSE(s.playing);

    // With no clip chosen the start picks the copy clip again.
    ASSERT_TRUE(start(*m, 0, 10));
    EXPECT_EQ(m->sAviFile(), dir + QStringLiteral("qvCopy.Avi"));
    // With the copy clip deleted, the next start finds nothing to open.
    QFile::remove(dir + QStringLiteral("qvCopy.Avi"));
    m->Animation(ANIMATION_NOTHING);
    ASSERT_TRUE(start(*m, 0, 10));
    EXPECT_EQ(m->sAviFile(), QString()) << "a missing copy clip leaves the meter without animation, no message";
    EXPECT_TRUE(box.calls.isEmpty());

    // Ending hides both the window and the animation strip.
    m->AllgmeterEnd();
    EXPECT_FALSE(s.visible);
    EXPECT_FALSE(s.stripVisible);
}

TEST_F(ProgressMeterTest, PropertiesFallBackAndHandleGetDiffersFromPut)
{
    FakeMeterWindow::State s;
    FakeMeterWindow* w = nullptr;
    auto m = makeMeter(s, &w);
    // Out-of-range bounds fall back: a negative start becomes 0, and an end above 32600 is cut to
    // 32600.
    m->setLStart(-4);
    EXPECT_EQ(m->lStart(), 0);
    m->setLEnd(50000);
    EXPECT_EQ(m->lEnd(), 32600);
    m->setLStart(10);
    // The range is now 10..32600, so 5000 is taken and 40000 is refused, leaving the value at the
    // fallback 32600.
    m->setLAktwert(5000);
    EXPECT_EQ(m->lAktwert(), 5000);
    m->setLAktwert(40000);
    EXPECT_EQ(m->lAktwert(), 32600) << "a refused value falls back to 32600";
    // With the end lowered to 100, both 101 and the fallback 32600 lie outside the range, so the
    // value stays where it was.
    m->setLEnd(100);
    m->setLAktwert(101);
    EXPECT_EQ(m->lAktwert(), 32600) << "the fallback is refused too and ignored";

    // The stored handle is only where focus goes when the cancel button gets focus; the getter
    // returns the window's own handle.
    m->setLHwnd(777);
    EXPECT_EQ(m->lHwnd(), 4242);
    w->focusCancel();
    EXPECT_EQ(s.focusGivenTo, 777);

    // After a cancel press a new value restarts the stopped clip.
    ASSERT_TRUE(start(*m, 0, 10));
    w->pressCancel();
    ASSERT_FALSE(s.playing);
    m->setLAktwert(3);
    EXPECT_TRUE(s.playing);
    EXPECT_FALSE(m->bAbbruch());

    // After Show the first bHide read is true and the next one false, and the activation timer
    // ends up disarmed.
    m->Show();
    EXPECT_TRUE(m->bHide());
    EXPECT_FALSE(m->bHide());
    EXPECT_FALSE(s.activateArmed);
}

// The client releases the meter from inside its Abbruch handler: nothing of
// the meter may be touched after the event returns (the sanitizer build
// catches a use after free).
TEST_F(ProgressMeterTest, ReleasedDuringItsOwnAbbruchEvent)
{
    FakeMeterWindow::State s;
    FakeMeterWindow* w = nullptr;
    auto m = makeMeter(s, &w);
    ASSERT_TRUE(start(*m, 0, 10));
    // The callback destroys the meter while pressCancel is still on the stack. This works only
    // because the fake copies the handler before calling it.
    duringAbbruch = [&] { m.reset(); };
    w->pressCancel();
    EXPECT_EQ(m, nullptr);
    // Destroying the meter removes it from the registry and unloads its window. The cancel timer
    // is never started for a meter that is already gone.
    EXPECT_EQ(registry.count(), 0);
    EXPECT_EQ(loadedWindows, 0);
    EXPECT_FALSE(s.cancelTimer);
}

TEST_F(ProgressMeterTest, RegistryKeepsCreationOrderAndTheErrorServiceSkipsHiddenOnes)
{
    FakeMeterWindow::State s1, s2, s3;
    auto m1 = makeMeter(s1);
    auto m2 = makeMeter(s2);
    auto m3 = makeMeter(s3);
    // Indices follow creation order, 1 to 3.
    EXPECT_EQ(m3->iMeterIndex(), 3);
    m1.reset();
    ASSERT_EQ(registry.count(), 2);
    // registered() holds weak pointers. After the first meter is released, the remaining two keep
    // their creation order.
    EXPECT_EQ(registry.registered()[0].lock(), m2->progressWindow());
    EXPECT_EQ(registry.registered()[1].lock(), m3->progressWindow());

    m2->Show();  // m3 stays hidden
    {
        // While this object lives, the visible meter is hidden. On leaving the scope, only the
        // meter it hid is shown again.
        errors::HiddenProgressWindows hidden(&registry);
        EXPECT_FALSE(s2.visible);
        EXPECT_FALSE(s3.visible);
    }
    EXPECT_TRUE(s2.visible);
    EXPECT_FALSE(s3.visible) << "a hidden meter stays hidden";

    m2.reset();
    m3.reset();
    // Releasing the last meters empties the registry and unloads every window.
    EXPECT_EQ(registry.count(), 0);
    EXPECT_EQ(loadedWindows, 0);
}

}  // namespace
}  // namespace qv
