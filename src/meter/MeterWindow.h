#pragma once
// The progress window (frmMeter) as the meter object drives it: the window
// system's side only. What happens when the window loads and unloads
// (translation, placement, skin) is the meter's (ProgressMeter), so it can be
// tested without a display; platform/QtMeterWindow is the real window.
//
// Lengths and positions are twips. Design state after every create(): hidden,
// empty caption and description, bar 0..100 at 0, cancel button visible, bar
// 4275 twips wide, no clip, strip hidden, not top-most, no owner.

#include "meter/ProgressBarModel.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace qv {

class SkinEngine;
class PlacementWindow;
namespace translation {
class TranslatableForm;
}

// Design sizes of the window, in twips.
inline constexpr int kMeterBarLeft = 135;
inline constexpr int kMeterBarWidthWithCancel = 4155;
inline constexpr int kMeterBarWidthWithoutCancel = 5295;
inline constexpr int kMeterBarDesignWidth = 4275;
inline constexpr int kMeterCancelDelayMs = 5000;
inline constexpr const char* kMeterPlacementTag = "3.0|frmAllgMeter";

class MeterWindow {
public:
    // What the window reports to its meter.
    struct Events {
        std::function<void()> cancelPressed;   // a mouse button went down on the cancel button
        std::function<void()> cancelFocused;   // the cancel button got the keyboard focus
        std::function<void()> unloadRequested; // the cancel timer fired, or the user closed the window
    };

    virtual ~MeterWindow() = default;

    void setEvents(Events events) { events_ = std::move(events); }

    // Loading: create() makes the window in its design state (hidden);
    // destroy() takes it away. isLoaded() tells which.
    virtual bool isLoaded() const = 0;
    virtual void create() = 0;
    virtual void destroy() = 0;

    // What the load and unload steps work on (valid while loaded).
    virtual translation::TranslatableForm& form() = 0;
    virtual PlacementWindow& placement() = 0;
    virtual SkinEngine* skinEngine() = 0;

    virtual QString caption() const = 0;
    virtual void setCaption(const QString& text) = 0;
    virtual QString description() const = 0;
    virtual void setDescription(const QString& text) = 0;

    // The bar: the model's rules decide what it takes.
    virtual const ProgressBarModel& bar() const = 0;
    virtual bool setBarLower(double v) = 0;
    virtual bool setBarUpper(double v) = 0;
    virtual bool setBarValue(double v) = 0;
    virtual int barWidth() const = 0;
    virtual void setBarWidth(int twips) = 0;

    virtual bool cancelVisible() const = 0;
    virtual void setCancelVisible(bool visible) = 0;

    // The animation strip. openClip: false when the file is missing or not a
    // clip (the strip keeps its old clip then).
    virtual bool openClip(const QString& path) = 0;
    virtual void setAutoPlay(bool on) = 0;
    virtual void stopClip() = 0;
    virtual bool stripVisible() const = 0;
    virtual void setStripVisible(bool visible) = 0;

    virtual bool isVisible() const = 0;
    virtual void show() = 0;  // not modal
    virtual void hide() = 0;
    // Keeps the window above all others, without moving or resizing it.
    virtual void setTopMost() = 0;
    // hWndOwner: another window (of any process) that owns this one.
    virtual void setOwner(std::int32_t hWndOwner) = 0;
    virtual std::int32_t handle() = 0;
    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual void setLeft(int twips) = 0;
    virtual void setTop(int twips) = 0;
    // Paints the window now, not when the event loop comes to it.
    virtual void repaint() = 0;

    // Starts the cancel timer: unloadRequested fires kMeterCancelDelayMs later.
    virtual void startCancelTimer() = 0;
    // The re-activation timer: armed after value updates, disarmed on hide and
    // cancel. It has no interval, so it never fires.
    virtual void setActivateTimerArmed(bool armed) = 0;
    virtual bool activateTimerArmed() const = 0;
    // Gives the keyboard focus to window hWnd (of any process).
    virtual void giveFocusTo(std::int32_t hWnd) = 0;

protected:
    Events events_;
};

}  // namespace qv
