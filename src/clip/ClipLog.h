#pragma once
// The logging category of the shared clipboard ("qv.clip"). Warnings also
// reach the trace log when it is on; debug lines (ignored failures) are off
// unless switched on, e.g. QT_LOGGING_RULES="qv.clip.debug=true".

#include <QLoggingCategory>

namespace qv {
Q_DECLARE_LOGGING_CATEGORY(lcClip)
}
