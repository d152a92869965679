#pragma once
// The locale items qv_SystemInfo reports, with the item codes clients of the
// former platform know them by.

#include <cstdint>

namespace qv {

enum class LocaleItem : std::int32_t {
    TimeFormat = 4099,          // "HH:mm:ss"
    TimeSeparator = 30,         // ":"
    LongDate = 32,              // "dddd, d. MMMM yyyy"
    ShortDate = 31,             // "dd.MM.yyyy"
    DateSeparator = 29,         // "."
    MonetaryGrouping = 24,      // "3;0"
    CurrencyDigits = 25,        // "2"
    MonetaryThousandSep = 23,   // "."
    MonetaryDecimalSep = 22,    // ","
    CurrencySymbol = 20,        // "€"
    IntlCurrencySymbol = 21,    // "EUR"
};

}  // namespace qv
