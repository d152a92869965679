#pragma once
// The run-time error number a call raises, 0 when it raises none.

#include "core/AutomationError.h"

#include <functional>

namespace qv::test {

inline int errorNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const AutomationError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace qv::test
