/*
 * Defines the dialogs' logging category, on from info level up.
 */
#include "dialogs/DialogsLog.h"

namespace qv {
Q_LOGGING_CATEGORY(lcDialogs, "qv.dialogs", QtInfoMsg)
}
