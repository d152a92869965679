#pragma once
// The first error reporter: the plain platform message box with Retry and
// Cancel and the critical icon. The error message service takes its place
// once it exists.

#include "errors/ErrorReporter.h"
#include "platform/MessageBox.h"

namespace qv {

class MessageBoxErrorReporter : public ErrorReporter {
public:
    explicit MessageBoxErrorReporter(platform::MessageBox& messageBox) : messageBox_(messageBox) {}

    // Shows "<number>: <description>" followed by msgText, titled title
    // ("qv_Runtime" when empty); returns the box's result (mb::ResultRetry or
    // mb::ResultCancel).
    int reportWithRetry(const ErrState& err, const QString& msgText, const QString& title) override;

private:
    platform::MessageBox& messageBox_;
};

}  // namespace qv
