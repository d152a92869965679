#pragma once
// The port to the system's locale service: the system's locale
// configuration and the data the system has for a named locale, as the
// system holds them (POSIX/strftime form). Turning them into the pictures
// and values clients expect is the logic's part (WindowsPictures.h).

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv {

struct LocaleTimeData {
    QString timeFormat;      // strftime form, "%H:%M:%S"
    QString dateFormat;      // strftime form, "%d.%m.%Y"
    QString longDateFormat;  // already a picture, "dddd, d. MMMM yyyy"; empty when unknown
};

struct LocaleMoneyData {
    QByteArray grouping;            // group sizes, one byte each; the last repeats, CHAR_MAX ends grouping
    int fractionDigits = 127;       // CHAR_MAX (or more) when the locale does not say
    QString thousandsSeparator;
    QString decimalSeparator;
    QString internationalSymbol;    // "EUR " (three letters and a separator)
    QString localSymbol;            // "€"
};

class SystemLocale {
public:
    virtual ~SystemLocale() = default;
    // The text of the system's locale configuration (KEY=value lines), read
    // at each call; nullopt when the system has none.
    virtual std::optional<QString> configuration() = 0;
    // The time and date data of locale `name`; nullopt when the system does
    // not know that locale.
    virtual std::optional<LocaleTimeData> timeData(const QString& name) = 0;
    // The monetary data of locale `name`; nullopt when the system does not
    // know that locale.
    virtual std::optional<LocaleMoneyData> moneyData(const QString& name) = 0;
};

}  // namespace qv
