/*
 * Defines the qv.clip category, with info messages and above enabled.
 */
#include "clip/ClipLog.h"

namespace qv {
Q_LOGGING_CATEGORY(lcClip, "qv.clip", QtInfoMsg)
}
