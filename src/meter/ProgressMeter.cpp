#include "meter/ProgressMeter.h"

#include "core/MessageBox.h"
#include "core/MessageBoxStyle.h"
#include "core/Tasks.h"
#include "core/IgnoreFailure.h"
#include "meter/MeterLog.h"
#include "meter/MeterRegistry.h"

#include <cmath>

namespace qv {

namespace {

// A load or unload step of the window: skipped when the server gave none,
// its failure ignored (the window is usable without it).
template <class Step, class Target>
void windowStep(const char* what, const Step& step, const Target& target)
{
    if (step)
        ignoreFailure(lcMeter, what, [&] { step(target()); });
}

std::int32_t roundedHalfEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

}  // namespace

// The meter's window as the error service sees it. It does not load an
// unloaded window: such a window is not visible and needs no hiding.
class ProgressMeter::RegistryEntry : public errors::ProgressWindow {
public:
    explicit RegistryEntry(ProgressMeter& meter) : meter_(meter) {}
    bool isVisible() const override { return meter_.window_->isLoaded() && meter_.window_->isVisible(); }
    void hide() override
    {
        if (meter_.window_->isLoaded())
            meter_.window_->hide();
    }
    void show() override { meter_.win().show(); }

private:
    ProgressMeter& meter_;
};

ProgressMeter::ProgressMeter(std::unique_ptr<MeterWindow> window, MeterSettings settings, const MeterEnvironment& env,
                             std::function<void()> raiseAbbruch)
    : window_(std::move(window)), settings_(std::move(settings)), env_(env), raiseAbbruch_(std::move(raiseAbbruch))
{
    registryEntry_ = std::make_shared<RegistryEntry>(*this);
    if (env_.registry)
        iMeterIndex_ = env_.registry->add(registryEntry_);
    // A press raises Abbruch and an unload saves the placement: both may wait
    // (for the client's handler, for the settings lock), so each runs as a
    // task of its own, which does nothing once the meter is gone.
    const auto asTask = [alive = std::weak_ptr<int>(alive_)](std::function<void()> step) {
        return [alive, step = std::move(step)] {
            tasks::spawn(QString(), [alive, step] {
                if (!alive.expired())
                    step();
            });
        };
    };
    window_->setEvents({asTask([this] { onCancelPressed(); }), [this] { onCancelFocused(); }, asTask([this] { unload(); })});
    load();
}

ProgressMeter::~ProgressMeter()
{
    // The terminator ignores every failure.
    ignoreFailure(lcMeter, "disarming the activation timer", [&] {
        if (window_->isLoaded())
            window_->setActivateTimerArmed(false);
    });
    ignoreFailure(lcMeter, "unloading the window", [&] { unload(); });
    ignoreFailure(lcMeter, "leaving the registry", [&] {
        if (env_.registry)
            env_.registry->remove(registryEntry_.get());
    });
}

MeterWindow& ProgressMeter::win()
{
    if (!window_->isLoaded())
        load();
    return *window_;
}

void ProgressMeter::load()
{
    window_->create();
    if (env_.windowLoaded)
        env_.windowLoaded();
    const auto form = [this]() -> auto& { return window_->form(); };
    const auto placement = [this]() -> auto& { return window_->placement(); };
    const auto skin = [this] { return window_->skinEngine(); };
    windowStep("translating the window", env_.translateWindow, form);
    windowStep("restoring the placement", env_.restorePlacement, placement);
    windowStep("skinning the window", env_.applySkin, skin);
}

void ProgressMeter::unload()
{
    if (!window_->isLoaded())
        return;
    const auto placement = [this]() -> auto& { return window_->placement(); };
    const auto skin = [this] { return window_->skinEngine(); };
    windowStep("saving the placement", env_.savePlacement, placement);
    windowStep("releasing the skin", env_.releaseSkin, skin);
    window_->destroy();
    if (env_.windowUnloaded)
        env_.windowUnloaded();
}

QString ProgressMeter::tr(const QString& text) const { return env_.TRT ? env_.TRT(text) : text; }

bool ProgressMeter::AllgmeterStart(std::optional<std::int32_t> lParenthWnd, QString& sFormCaption, const QString& sBeschriftung,
                                   std::int32_t lMinVal, std::int32_t lMaxVal, std::int16_t bShowCancel)
{
    bool result = true;
    bool reported = false;
    MeterWindow& w = win();
    // A refused range: an upper bound above what the bar takes is cut to the
    // bar's maximum without a word; anything else is told to the user (once
    // per start) and the start goes on with the next step.
    auto refused = [&] {
        if (lMaxVal > kMaxBarBound) {
            w.setBarUpper(kMaxBarBound);
            return;
        }
        if (!reported && env_.messageBox) {
            reported = true;
            env_.messageBox->show(tr(QStringLiteral("Die Ablaufverfolgungs-Anzeige konnte nicht gestartet werden!")),
                                  tr(QStringLiteral("Hinweis")), mb::Exclamation);
        }
        result = false;
    };

    if (sFormCaption.isEmpty())
        sFormCaption = tr(QStringLiteral("Bearbeitung :"));
    w.setCaption(sFormCaption);
    w.setDescription(sBeschriftung);
    if (!w.setBarLower(lMinVal))
        refused();
    if (!w.setBarUpper(lMaxVal))
        refused();
    if (!w.setBarValue(lMinVal))
        refused();
    w.setCancelVisible(bShowCancel != 0);
    w.setBarWidth(bShowCancel == -1 ? kMeterBarWidthWithCancel : kMeterBarWidthWithoutCancel);
    if (sAviFile_.isEmpty())
        Animation(ANIMATION_COPY);

    ignoreFailure(lcMeter, "setting the owner", [&] {
        if (lParenthWnd && *lParenthWnd > 0)
            w.setOwner(*lParenthWnd);
    });
    w.show();  // the one failure that reaches the client
    ignoreFailure(lcMeter, "playing the clip", [&] {
        if (!sAviFile_.isEmpty())
            playClip();
        if (lParenthWnd && *lParenthWnd == 0)
            w.setTopMost();
    });
    bAbbruch_ = false;
    return result;
}

void ProgressMeter::playClip()
{
    MeterWindow& w = win();
    if (w.openClip(sAviFile_)) {
        w.setAutoPlay(true);
        w.setStripVisible(true);
    } else {
        sAviFile_.clear();
    }
}

bool ProgressMeter::AllgmeterUpdate(std::int32_t lAktVal)
{
    MeterWindow& w = win();
    bool result = bAbbruch_;
    const ProgressBarModel& bar = w.bar();
    if (bar.lower() <= lAktVal && lAktVal <= bar.upper()) {
        if (!w.setBarValue(lAktVal))
            w.setBarValue(kMaxBarBound);
        w.repaint();
    } else {
        result = false;
    }
    bAbbruch_ = false;
    w.setActivateTimerArmed(true);
    return result;
}

std::int16_t ProgressMeter::AllgMeterUpdateMitLabel(std::int32_t lAktVal, const QString& sBeschriftung, const QString& sCaption)
{
    MeterWindow& w = win();
    w.setDescription(sBeschriftung);
    if (!sCaption.isEmpty())
        w.setCaption(sCaption);
    return AllgmeterUpdate(lAktVal) ? -1 : 0;
}

void ProgressMeter::AllgmeterEnd()
{
    Animation(ANIMATION_NOTHING);
    win().hide();
}

void ProgressMeter::Show()
{
    MeterWindow& w = win();
    w.show();
    w.setTopMost();
}

void ProgressMeter::Hide()
{
    MeterWindow& w = win();
    w.hide();
    w.setActivateTimerArmed(false);
}

bool ProgressMeter::bHide()
{
    MeterWindow& w = win();
    const bool wasVisible = w.isVisible();
    w.setActivateTimerArmed(false);
    w.hide();
    return wasVisible;
}

void ProgressMeter::Animation(std::int32_t eAnimation)
{
    MeterWindow& w = win();
    sAviFile_ = env_.programDirectory ? env_.programDirectory() : QString();
    if (eAnimation == ANIMATION_NOTHING) {
        w.setAutoPlay(false);
        w.stopClip();
        w.setStripVisible(false);
        sAviFile_.clear();
        return;
    }
    // Values outside the enumeration add no file name: the directory alone
    // cannot be opened, so no clip is chosen.
    sAviFile_ += animationClipFile(eAnimation);
    if (w.isVisible()) {
        w.setAutoPlay(false);
        w.stopClip();
    }
    bool opened = false;
    ignoreFailure(lcMeter, "opening the clip", [&] {
        if (w.openClip(sAviFile_)) {
            w.setAutoPlay(true);
            opened = true;
        }
    });
    if (opened)
        w.setStripVisible(true);
    else
        sAviFile_.clear();  // the strip keeps its previous visibility
}

std::int32_t ProgressMeter::lAktwert() { return roundedHalfEven(win().bar().value()); }

void ProgressMeter::setLAktwert(std::int32_t value)
{
    MeterWindow& w = win();
    ignoreFailure(lcMeter, "moving the bar", [&] {
        if (!w.setBarValue(value))
            w.setBarValue(kMaxBarBound);
    });
    w.setActivateTimerArmed(true);
    // A cancel press stopped the clip; a new value starts it again.
    ignoreFailure(lcMeter, "restarting the clip", [&] {
        if (w.stripVisible() && bAbbruch_ && w.openClip(sAviFile_))
            w.setAutoPlay(true);
    });
    bAbbruch_ = false;
}

std::int32_t ProgressMeter::lStart() { return roundedHalfEven(win().bar().lower()); }

void ProgressMeter::setLStart(std::int32_t value)
{
    MeterWindow& w = win();
    if (!w.setBarLower(value))
        w.setBarLower(0);
}

std::int32_t ProgressMeter::lEnd() { return roundedHalfEven(win().bar().upper()); }

void ProgressMeter::setLEnd(std::int32_t value)
{
    MeterWindow& w = win();
    if (!w.setBarUpper(value))
        w.setBarUpper(kMaxBarBound);
}

QString ProgressMeter::sBeschreibung() { return win().description(); }
void ProgressMeter::setSBeschreibung(const QString& text) { win().setDescription(text); }
bool ProgressMeter::bCancelVisible() { return win().cancelVisible(); }

void ProgressMeter::setBCancelVisible(bool visible)
{
    MeterWindow& w = win();
    w.setCancelVisible(visible);
    w.setBarWidth(visible ? kMeterBarWidthWithCancel : kMeterBarWidthWithoutCancel);
}

QString ProgressMeter::sCaption() { return win().caption(); }
void ProgressMeter::setSCaption(const QString& text) { win().setCaption(text); }
std::int32_t ProgressMeter::lHwnd() { return win().handle(); }
void ProgressMeter::setLHwnd(std::int32_t hWndFocus) { lHwndFocus_ = hWndFocus; }
std::int32_t ProgressMeter::lLeft() { return win().left(); }
void ProgressMeter::setLLeft(std::int32_t twips) { win().setLeft(twips); }
std::int32_t ProgressMeter::lTop() { return win().top(); }
void ProgressMeter::setLTop(std::int32_t twips) { win().setTop(twips); }

void ProgressMeter::onCancelPressed()
{
    bAbbruch_ = true;
    window_->setActivateTimerArmed(false);
    // The client's handler is waited for in this task: other calls are
    // served meanwhile, and the client may even release this meter.
    const std::weak_ptr<int> alive = alive_;
    if (raiseAbbruch_) {
        const auto raise = raiseAbbruch_;
        raise();
    }
    if (alive.expired() || !window_->isLoaded())
        return;
    ignoreFailure(lcMeter, "stopping the clip", [&] {
        if (window_->stripVisible())
            window_->setAutoPlay(false);
    });
    window_->startCancelTimer();
}

void ProgressMeter::onCancelFocused()
{
    if (lHwndFocus_ != 0 && window_->isLoaded())
        window_->giveFocusTo(lHwndFocus_);
}

}  // namespace qv
