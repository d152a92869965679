/*
 * Counts loaded windows; the count never drops below zero, and every call emits changed.
 */
#include "automation/server/LoadedWindows.h"

namespace qv {

void LoadedWindows::loaded()
{
    ++count_;
    emit changed(count_);
}

void LoadedWindows::unloaded()
{
    if (count_ > 0)
        --count_;
    emit changed(count_);
}

}  // namespace qv
