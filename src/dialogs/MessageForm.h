#pragma once
// The server's message window: a text beside a state icon, up to ten
// buttons captioned by the caller, an optional check box; sized to its
// content, top-most while open, placed per caption. MessageForm_Show is the
// one routine behind qv_Misc.Message (modal: the call is answered when the
// window closes) and the modeless MsgBoxExt (answered at once; the window
// lives on until a button is pressed).
//
// A modal call suspends its task: other clients are served while the window
// is open, several modal and modeless windows may be open at once, each its
// own instance. When the calling client leaves, its window closes (as if
// closed without a button). Without a display nobody could answer a window:
// its text goes to the log and the focused button answers at once.

#include "dialogs/MessageWindow.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qv {

struct DialogEnvironment;

class MessageForms {
public:
    using WindowFactory = std::function<std::unique_ptr<MessageWindow>()>;

    // A client's text is cut to this many characters: no window shows more,
    // and the server must not lay out a text of any size because a client
    // sent it.
    static constexpr qsizetype kMaxTextLength = 65536;
    // The placement key of a window is this prefix and its caption.
    static constexpr const char* kPlacementPrefix = "Message-";

    MessageForms(const DialogEnvironment& env, WindowFactory makeWindow);
    ~MessageForms();
    MessageForms(const MessageForms&) = delete;
    MessageForms& operator=(const MessageForms&) = delete;

    // Returns the number of the pressed button (1..10), 0 when sText is
    // empty (nothing is shown), when the window was closed without a button,
    // and always in the modeless form. bChecked: the check box's initial
    // state; it gets the box's state at the press, only when txtChkHinweis
    // is not empty. Throws AutomationError when the window cannot be built
    // (more than ten buttons, a layout beyond 32-bit lengths). The modal
    // form suspends the calling task until the window is answered
    // (core/Tasks.h).
    std::int16_t MessageForm_Show(const QString& sText, const QString& sTitel, std::int32_t vbMsgIcon,
                                  const QString& txtChkHinweis, bool& bChecked, bool bModeless);

    // Modeless windows still open.
    int openModeless();

private:
    class Form;
    void build(Form& form, const QString& sText, std::int32_t vbMsgIcon, const QString& txtChkHinweis, bool bChecked);
    std::int16_t waitForAnswer(Form& form);

    const DialogEnvironment& env_;
    WindowFactory makeWindow_;
    std::vector<std::unique_ptr<Form>> modeless_;
};

}  // namespace qv
