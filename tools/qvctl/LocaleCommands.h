#pragma once

#include "Commands.h"

namespace qvctl {

// locale [ITEM]: the system's locale information. Without ITEM one
// "Name: value" line per property of qv_SystemInfo in interface order; with
// ITEM (a property name, any letter case) its value alone.
Action prepareLocale(const QStringList& args);

}  // namespace qvctl
