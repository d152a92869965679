#pragma once
// The system's locale service on glibc: the system's locale configuration
// ($QV_SYSTEM_ROOT/etc/locale.conf, else $QV_SYSTEM_ROOT/etc/default/locale)
// and the data of a named locale from glibc's locale database through
// newlocale()/nl_langinfo_l(). Neither setlocale() nor the process's LANG or
// LC_* variables are used: the server's own environment never matters.
// glibc finds a locale in its locale path only (LOCPATH, then
// /usr/lib/locale); it takes a name with a '/' as a path below that, not as
// a folder of its own.

#include "locale/SystemLocale.h"

namespace qv {

class GlibcSystemLocale : public SystemLocale {
public:
    std::optional<QString> configuration() override;
    std::optional<LocaleTimeData> timeData(const QString& name) override;
    std::optional<LocaleMoneyData> moneyData(const QString& name) override;
};

}  // namespace qv
