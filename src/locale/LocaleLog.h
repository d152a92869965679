#pragma once
// The logging category of the system's locale ("qv.locale"): what the locale
// service left aside, e.g. a locale configuration that was not read.

#include <QLoggingCategory>

namespace qv {
Q_DECLARE_LOGGING_CATEGORY(lcLocale)
}
