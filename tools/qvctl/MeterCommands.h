#pragma once

#include "ExitStatus.h"

#include "Commands.h"

namespace qvctl {

// meter [--caption T] [--text T] [--min N] [--max N] [--no-cancel]
//       [--animation N] [--parent XID] [--prog-key KEY]
// Shows a progress meter and moves it by the lines read from standard input:
// a number updates the bar, "#text" changes the description. Ends at the end
// of the input (status 0) or when the user presses cancel (kMeterCancelled).
// A start the server refused (a range the bar cannot take) gives
// kCallFailed at the end of the input, unless the user cancelled.
Action prepareMeter(const QStringList& args);

}  // namespace qvctl
