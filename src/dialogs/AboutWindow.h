#pragma once
// The about window (frmInfo) as the about logic drives it: the window
// system's side only; platform/qt/QtAboutWindow is the real window.
//
// Design state after every create(): hidden; lblTitle, lblDescription,
// lblVersion, lblDisclaimer with their design texts; cmdOK the default and
// the cancel button (Enter and Escape press it); cmdInternet disabled
// without a tooltip. Each time it is activated it comes to the front, puts
// the focus on cmdOK and stays above other windows.

#include <QString>

#include <functional>

namespace qv {

class SkinEngine;
namespace translation {
class TranslatableForm;
}

class AboutWindow {
public:
    struct Events {
        std::function<void()> okPressed;        // cmdOK, Enter, Escape or the close box
        std::function<void()> internetPressed;  // cmdInternet
    };

    virtual ~AboutWindow() = default;

    void setEvents(Events events) { events_ = std::move(events); }

    virtual bool isLoaded() const = 0;
    virtual void create() = 0;
    // Takes the window away (also from inside one of its own events).
    virtual void destroy() = 0;

    // What the load and unload steps work on (valid while loaded).
    virtual translation::TranslatableForm& form() = 0;
    virtual SkinEngine* skinEngine() = 0;

    virtual QString caption() const = 0;
    virtual void setCaption(const QString& text) = 0;
    virtual QString title() const = 0;
    virtual void setTitle(const QString& text) = 0;
    virtual QString version() const = 0;
    virtual void setVersion(const QString& text) = 0;
    // Enables cmdInternet with the homepage as its tooltip.
    virtual void offerHomepage(const QString& address) = 0;

    virtual void show() = 0;  // not modal; brings it to the front

protected:
    Events events_;
};

}  // namespace qv
