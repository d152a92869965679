/*
 * Stores the program key and mirrors it into the process state.
 */
#include "meter/MeterSettings.h"

#include "core/ProcessState.h"

namespace qv {

void MeterSettings::setProgKey(const QString& key)
{
    sProgKey_ = key;
    state_.gsIniDatei = key;
}

}  // namespace qv
