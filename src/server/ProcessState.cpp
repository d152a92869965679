/*
 * Hands out one process-wide state, created on the first call.
 */
#include "ProcessState.h"

namespace qv {

ProcessState& processState()
{
    static ProcessState state;
    return state;
}

}  // namespace qv
