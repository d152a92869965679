/*
 * Defines the qv.registry category, enabled from info messages up.
 */
#include "registry/RegistryLog.h"

namespace qv {
Q_LOGGING_CATEGORY(lcRegistry, "qv.registry", QtInfoMsg)
}
