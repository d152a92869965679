/*
 * Defines the transport's logging category, which shows info and above by default.
 */
#include "automation/sdbus/TransportLog.h"

namespace qv::sdbus {
Q_LOGGING_CATEGORY(lcTransport, "qv.bus.transport", QtInfoMsg)
}  // namespace qv::sdbus
