#pragma once
// The logging category of the registry settings ("qv.registry"). Warnings
// (a store that cannot be used) also reach the trace log when it is on
// (trace/TraceMessages.h).

#include <QLoggingCategory>

namespace qv {
Q_DECLARE_LOGGING_CATEGORY(lcRegistry)
}
