#pragma once
// Where a routine with the "report with Retry" failure style reports what
// went wrong. The user's answer decides whether the failing step is repeated.

#include "core/ErrState.h"

#include <QString>

namespace qv {

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // Shows the error with Retry offered and returns the message-box result
    // (qv::mb::ResultRetry to repeat the step).
    virtual int reportWithRetry(const ErrState& err, const QString& msgText, const QString& title) = 0;
};

}  // namespace qv
