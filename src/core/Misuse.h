#pragma once
// A call used where it cannot work (a wait outside a task, a fiber resumed
// from inside itself) is a fault of the calling code, never a state to carry
// on from quietly: debug builds stop at once with the reason, as Qt's own
// code does, and release builds log it and take the documented way out.

#include <QtGlobal>

namespace qv {

inline void reportMisuse(const char* where, const char* what)
{
    Q_ASSERT_X(false, where, what);
    qWarning("%s: %s", where, what);
}

}  // namespace qv
