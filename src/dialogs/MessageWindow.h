#pragma once
// The message window (frmMessage) as its logic drives it: the window
// system's side only. What its load, activation, button and unload steps do
// is the logic's (MessageForm), so it can be tested without a display;
// platform/qt/QtMessageWindow is the real window.
//
// Lengths are twips. Design state after load(): hidden, caption "Achtung!",
// the information icon at its design place, the label empty, the check box
// and all ten buttons hidden, not top-most.

#include "dialogs/MessageLayout.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace qv {

class PlacementWindow;
namespace translation {
class TranslatableForm;
}

class MessageWindow {
public:
    // What the window reports. Each comes from the event loop, never from
    // inside one of the window's own calls, so a handler may unload it.
    struct Events {
        std::function<void()> activated;            // the window became the active one
        std::function<void(int index)> buttonPressed;  // MsgButton(index) was pressed
        std::function<void()> closeRequested;       // closed by the window system (close box, Escape)
    };

    virtual ~MessageWindow() = default;
    void setEvents(Events events) { events_ = std::move(events); }

    virtual void load() = 0;
    // Takes the window away (also when it was never shown).
    virtual void unload() = 0;
    virtual bool isLoaded() const = 0;

    virtual translation::TranslatableForm& form() = 0;
    virtual PlacementWindow& placement() = 0;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;

    // The application-wide mouse pointer: the arrow while the window is
    // loaded, the saved one again afterwards.
    virtual void pointerToArrow() = 0;
    virtual void restorePointer() = 0;

    // The icon box: its width, and the icon it shows (loaded by resource name).
    virtual int iconWidth() const = 0;
    virtual void showIcon(MessageIcon icon, int left, int top) = 0;
    // The auto-sizing label's size with this text in it (as a button would
    // show it when asButton: "&" marks a mnemonic there).
    virtual double measureWidth(const QString& text, bool asButton) = 0;
    virtual double measureHeight(const QString& text) = 0;
    // The label's width and height with the text wrapped at that width
    // (between words; a word longer than the width is broken): the width
    // is the one given, which the label keeps.
    virtual std::pair<double, double> measureWrapped(const QString& text, double width) = 0;
    // Shows the text at that place: as it is, or wrapped at wrapWidth.
    virtual void showText(const QString& text, double left, double top, std::optional<double> wrapWidth) = 0;
    virtual double checkBoxHeight() const = 0;
    // The check box's width with that caption: its box, the gap and the
    // text in the real font.
    virtual double checkBoxWidth(const QString& caption) = 0;
    virtual void showCheckBox(const QString& caption, bool checked, const TwipRect& place) = 0;
    virtual bool checkBoxChecked() const = 0;
    virtual void showButton(int index, const QString& caption, const TwipRect& place) = 0;
    // Gives MsgButton(index) the keyboard focus.
    virtual void focusButton(int index) = 0;

    // The height of title bar and borders.
    virtual int nonClientHeight() const = 0;
    // The window's size with title bar and borders: its inside gets the
    // height less nonClientHeight() and the whole width. A window not yet
    // placed anywhere is centred on the screen at that size.
    virtual void setSize(int width, int height) = 0;
    // The screen without the task bar.
    virtual TwipRect workArea() const = 0;

    // Shows the window above all others (modal: the server's other windows
    // take no input meanwhile; the caller does not wait here).
    virtual void show(bool modal) = 0;
    virtual void setTopMost(bool topMost) = 0;

protected:
    Events events_;
};

}  // namespace qv
