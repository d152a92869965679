#pragma once
// The system's locale service on glibc: the system's locale configuration
// ($QV_SYSTEM_ROOT/etc/locale.conf, else $QV_SYSTEM_ROOT/etc/default/locale)
// and the data of a named locale from glibc's locale database through
// newlocale()/nl_langinfo_l(). Neither setlocale() nor the process's LANG or
// LC_* variables are used: the server's own environment never matters.
// glibc finds a locale in its locale path only (LOCPATH, then
// /usr/lib/locale); it takes a name with a '/' as a path below that, not as
// a folder of its own.
//
// The configuration is read without ever waiting or growing: only a regular
// file (or a symbolic link to one) of at most 64 KiB is read; anything else
// in its place (a FIFO, a device, a directory, a larger file) counts as
// missing, with a log line.

#include "locale/SystemLocale.h"

#include <QHash>

namespace qv {

class GlibcSystemLocale : public SystemLocale {
public:
    std::optional<QString> configuration() override;
    std::optional<LocaleTimeData> timeData(const QString& name) override;
    std::optional<LocaleMoneyData> moneyData(const QString& name) override;

private:
    // Logs that the file at path was refused for reason; an empty reason
    // means it was read (or is missing).
    void noteRefusal(const QString& path, const QString& reason);

    QHash<QString, QString> refusals_;  // path -> the reason logged last
};

}  // namespace qv
