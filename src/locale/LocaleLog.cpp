/*
 * Defines the "qv.locale" logging category, which is enabled from info level upward.
 */
#include "locale/LocaleLog.h"

namespace qv {
Q_LOGGING_CATEGORY(lcLocale, "qv.locale", QtInfoMsg)
}
