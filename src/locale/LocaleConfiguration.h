#pragma once
// The system's default locale as its configuration names it: systemd's
// /etc/locale.conf or Debian's /etc/default/locale, both lines of
// KEY=value with optional quotes.

#include <QString>

namespace qv {

struct SystemLocaleId {
    QString all;        // LC_ALL: overrides every category when set
    QString time;       // LC_TIME
    QString monetary;   // LC_MONETARY
    QString lang;       // LANG: the fallback of every category

    // The locale whose data time and date items come from ("C" when the
    // configuration names none).
    QString timeLocale() const { return firstOf(time); }
    // The locale whose data monetary items come from ("C" when none).
    QString monetaryLocale() const { return firstOf(monetary); }

private:
    QString firstOf(const QString& category) const;
};

// Reads a configuration text. Comments (#), blank lines, unknown keys and
// lines without "=" are skipped; a value may stand in double or single
// quotes; a later line overrides an earlier one.
SystemLocaleId parseLocaleConfiguration(const QString& text);

}  // namespace qv
