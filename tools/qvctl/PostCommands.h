#pragma once

#include "Commands.h"

namespace qvctl {

// post send [FIELD=VALUE...] [--receive-off]
// post monitor [--count N] [--set FIELD=VALUE]... [--sendback]
Action preparePost(const QStringList& args);

}  // namespace qvctl
