#pragma once
// The logging category of the settings ("qv.config"). Warnings also reach the trace log
// when it is on (trace/TraceMessages.h); debug lines (ignored failures) are
// off unless switched on, e.g. QT_LOGGING_RULES="qv.config.debug=true".

#include <QLoggingCategory>

namespace qv {
Q_DECLARE_LOGGING_CATEGORY(lcConfig)
}
