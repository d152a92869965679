#pragma once

#include "Commands.h"

namespace qvctl {

// error NUMBER [--description D] [--source S] [--text T] [--title T]
//       [--style emi|emw|msg]
// Shows the server's error message for an error object made of these values
// and prints the button pressed as "Retry (4)".
Action prepareError(const QStringList& args);

}  // namespace qvctl
