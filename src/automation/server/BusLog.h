#pragma once
// The logging categories of the bus side: "qv.bus" (calls, faults of the
// server) and "qv.bus.events" (event sinks that fail). Warnings also reach
// the trace log when it is on (trace/TraceMessages.h).

#include <QLoggingCategory>

namespace qv {
Q_DECLARE_LOGGING_CATEGORY(lcBus)
Q_DECLARE_LOGGING_CATEGORY(lcEvents)
}  // namespace qv
