#pragma once
// The server's diagnostics in the trace log: every warning (and worse) of a
// "qv.*" logging category is also written to the process trace when the
// trace is on, so support finds the reason of a failed settings write or a
// failing event sink next to the rest of the story. Messages still go to
// where they went before (standard error, the journal).

#include <QString>

namespace qv::trace {

class TraceLog;

// Forwards the warnings to `log` from now on (the server passes the process
// trace at start-up); nullptr stops the forwarding.
void forwardWarningsToTrace(TraceLog* log);

// The trace line of one message: "<category>: <text>"; the level is named
// for anything worse than a warning.
QString traceLineOfMessage(const char* category, bool critical, const QString& text);

}  // namespace qv::trace
