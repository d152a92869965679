#pragma once
// The platform message box on Qt Widgets (QMessageBox). Needs a
// QApplication. show() suspends the calling task until the box is answered:
// other clients' calls are served while it is open, and process-wide state
// may change meanwhile. A box whose task is cancelled (its client left) is
// closed and answered as mb::unattendedAnswer says; outside a task no box
// is shown at all and that is the answer too.

#include "core/MessageBox.h"

namespace qv::platform {

class QtMessageBox : public MessageBox {
public:
    // style: button set 0..5 (OK, OK/Cancel, Abort/Retry/Ignore,
    // Yes/No/Cancel, Yes/No, Retry/Cancel), icon 16/32/48/64, default button
    // 256/512/768 (the first button when the set has fewer), 4096
    // system-modal and 65536 set-foreground (both keep the box on top and
    // bring it to the front). Escape and the window's close button give
    // Cancel where the set has it and OK for the OK-only box; Abort/Retry/
    // Ignore and Yes/No cannot be closed that way. Returns the mb::Result
    // constant of the pressed button.
    int show(const QString& text, const QString& title, int style) override;
};

}  // namespace qv::platform
