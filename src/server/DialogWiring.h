#pragma once
// What every dialog window of the server works with: the same translation,
// placement and skin steps as the progress window, the settings, and
// whether anybody can answer a window at all.

#include "dialogs/DialogEnvironment.h"
#include "server/MeterWiring.h"

#include <functional>

namespace qv {

// The parts must outlive the environment. unattended: nobody can answer a
// window of the running call (no display, or a client that said so).
DialogEnvironment dialogEnvironment(const MeterParts& parts, std::function<bool()> unattended);

}  // namespace qv
