#pragma once
// The splash window (frmSplash) as the splash logic drives it: the window
// system's side only. What happens when it loads, fades in and unloads is
// the logic's (Splash.h), so it can be tested without a display;
// platform/qt/QtSplashWindow is the real window.
//
// Design state after every create(): hidden, both pictures visible,
// lblTitle "Modul", lblAppLongName empty, lblVersion "Version", fully
// opaque, no timer running. Lengths are twips.

#include <QString>

#include <functional>

namespace qv {

class PlacementWindow;
namespace translation {
class TranslatableForm;
}

// The window's three timers.
enum class SplashTimer { Transparent, SelfUnload, TrackingUnload };

// The two background pictures: the photograph (Image1, also the handle the
// window is dragged by) and the bitmap (Image2).
enum class SplashBackground { Photograph, Bitmap };

class SplashWindow {
public:
    struct Events {
        std::function<void(SplashTimer)> timerFired;
    };

    virtual ~SplashWindow() = default;

    void setEvents(Events events) { events_ = std::move(events); }

    virtual bool isLoaded() const = 0;
    virtual void create() = 0;
    // Takes the window away; its timers stop with it.
    virtual void destroy() = 0;

    // What the load steps work on (valid while loaded).
    virtual translation::TranslatableForm& form() = 0;
    // Size of the window and of its screen, and moving it (twips).
    virtual PlacementWindow& placement() = 0;

    // The display scale: the screen's logical DPI / 96; 0 when unknown.
    virtual double dpiFactor() const = 0;
    // Makes that picture fill the window (inside a one-pixel margin) and
    // hides the other one.
    virtual void useBackground(SplashBackground picture) = 0;

    virtual QString title() const = 0;
    virtual void setTitle(const QString& text) = 0;
    virtual QString longName() const = 0;
    virtual void setLongName(const QString& text) = 0;
    virtual QString version() const = 0;
    virtual void setVersion(const QString& text) = 0;

    // Keeps the window above all others, without moving or resizing it.
    virtual void setTopMost() = 0;
    virtual void setDropShadow() = 0;
    // 0 transparent .. 255 opaque; where the window system cannot make a
    // window translucent, nothing happens.
    virtual void setAlpha(int byAlpha) = 0;
    virtual void show() = 0;  // not modal

    // A running timer fires timerFired every intervalMs until stopped.
    virtual void startTimer(SplashTimer timer, int intervalMs) = 0;
    virtual void stopTimer(SplashTimer timer) = 0;

protected:
    Events events_;
};

}  // namespace qv
