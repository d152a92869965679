/*
 * Defines the meter log category, which shows info messages and above by default.
 */
#include "meter/MeterLog.h"

namespace qv {
Q_LOGGING_CATEGORY(lcMeter, "qv.meter", QtInfoMsg)
}
