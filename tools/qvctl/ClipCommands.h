#pragma once

#include "Commands.h"

namespace qvctl {

// clip set|get|clear AREA ..., clip count LIST, clip text TEXT, clip like:
// the storage areas all applications share, the ID count of a list, and
// the desktop's clipboard text.
Action prepareClip(const QStringList& args);

}  // namespace qvctl
