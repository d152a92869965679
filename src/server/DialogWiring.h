#pragma once
// What every dialog window of the server works with: the same translation,
// placement and skin steps as the progress window, the settings, and
// whether anybody can answer a window at all.

#include "dialogs/DialogEnvironment.h"
#include "server/MeterWiring.h"

namespace qv {

// The parts must outlive the environment. unattended: no display.
DialogEnvironment dialogEnvironment(const MeterParts& parts, bool unattended);

}  // namespace qv
