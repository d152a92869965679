#pragma once
// The message box of a server without a display (the offscreen platform):
// nobody could ever answer a window there, so the message goes to the log
// (standard error or the journal, and the trace log when it is on) and the
// box is answered at once as mb::unattendedAnswer says: its default button,
// or Cancel/Abort where the default would repeat a failing step.

#include "core/MessageBox.h"

namespace qv {

class UnattendedMessageBox : public MessageBox {
public:
    int show(const QString& text, const QString& title, int style) override;
};

// The log line of an unattended box: title, text, the buttons and the answer.
QString unattendedMessageText(const QString& text, const QString& title, int style, int answer);

}  // namespace qv
