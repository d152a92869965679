/*
 * Defines the two bus logging categories, both logging from info level.
 */
#include "automation/server/BusLog.h"

namespace qv {
Q_LOGGING_CATEGORY(lcBus, "qv.bus", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEvents, "qv.bus.events", QtInfoMsg)
}  // namespace qv
