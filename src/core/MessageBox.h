#pragma once
// The platform message box: a modal window with a text, a title and the
// button set, icon and default button of a message-box style. While it is
// open other clients' calls are served (the calling task waits).

#include <QString>

namespace qv {

class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Shows the box and returns the result constant of the pressed button
    // (qv::mb::ResultOk ...). Closing the window counts as Cancel where the set
    // has one, otherwise as the only or the first button.
    // Suspends the calling task until the box is answered (core/Tasks.h):
    // other calls run meanwhile, and process-wide state may have changed
    // when it returns.
    virtual int show(const QString& text, const QString& title, int style) = 0;
};

}  // namespace qv
