/*
 * Defines the qv.config category, with info messages and above enabled.
 */
#include "config/ConfigLog.h"

namespace qv {
Q_LOGGING_CATEGORY(lcConfig, "qv.config", QtInfoMsg)
}
