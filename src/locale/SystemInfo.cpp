/*
 * Answers locale queries from the system's default locale. Each query reads and parses the
 * configuration anew, then GetInfo routes the item code by category to the time or the monetary
 * locale. Time formats are converted from strftime form to picture strings, and the separators are
 * taken from those pictures. A configuration, locale or data set that is not available yields an
 * empty string.
 */
#include "locale/SystemInfo.h"

#include "locale/SystemLocale.h"
#include "locale/WindowsPictures.h"

namespace qv {

QString SystemInfo::Zeitformat() const { return item(LocaleItem::TimeFormat); }
QString SystemInfo::ZeitFormatTrennzeichen() const { return item(LocaleItem::TimeSeparator); }
QString SystemInfo::DatumLangesDatumsformat() const { return item(LocaleItem::LongDate); }
QString SystemInfo::DatumKurzesDatumsformat() const { return item(LocaleItem::ShortDate); }
QString SystemInfo::DatumTrennzeichen() const { return item(LocaleItem::DateSeparator); }
// The grouping and the digit count are wrapped in Variant strings; the other accessors return
// plain text.
Variant SystemInfo::WaerungStellenZifferngruppierung() const { return Variant::string(item(LocaleItem::MonetaryGrouping)); }
Variant SystemInfo::WaerungNachkommastellen() const { return Variant::string(item(LocaleItem::CurrencyDigits)); }
QString SystemInfo::WaerungTausenderTrennzeichen() const { return item(LocaleItem::MonetaryThousandSep); }
QString SystemInfo::WaerungDezimalTrennzeichen() const { return item(LocaleItem::MonetaryDecimalSep); }
QString SystemInfo::WaerungseinheitNational() const { return item(LocaleItem::CurrencySymbol); }
QString SystemInfo::WaerungseinheitInternational() const { return item(LocaleItem::IntlCurrencySymbol); }

// The configuration is read again on every call, so a change shows at the next query.
QString SystemInfo::item(LocaleItem code) const { return GetInfo(systemDefaultLocale(), static_cast<std::int32_t>(code)); }

SystemLocaleId SystemInfo::systemDefaultLocale() const
{
    // No configuration text gives an empty SystemLocaleId, whose time and monetary locales both
    // resolve to "C".
    const std::optional<QString> text = system_.configuration();
    return text ? parseLocaleConfiguration(*text) : SystemLocaleId{};
}

// item arrives as a raw int32, and a code that is not a LocaleItem falls past the switch to an
// empty string.
QString SystemInfo::GetInfo(const SystemLocaleId& locale, std::int32_t item) const
{
    switch (static_cast<LocaleItem>(item)) {
    case LocaleItem::TimeFormat:
    case LocaleItem::TimeSeparator:
    case LocaleItem::LongDate:
    case LocaleItem::ShortDate:
    case LocaleItem::DateSeparator:
        return timeItem(locale.timeLocale(), static_cast<LocaleItem>(item));
    case LocaleItem::MonetaryGrouping:
    case LocaleItem::CurrencyDigits:
    case LocaleItem::MonetaryThousandSep:
    case LocaleItem::MonetaryDecimalSep:
    case LocaleItem::CurrencySymbol:
    case LocaleItem::IntlCurrencySymbol:
        return moneyItem(locale.monetaryLocale(), static_cast<LocaleItem>(item));
    }
    return {};
}

QString SystemInfo::timeItem(const QString& name, LocaleItem code) const
{
    // An empty name or a locale without time data yields an empty item for every time code.
    const std::optional<LocaleTimeData> data = name.isEmpty() ? std::nullopt : system_.timeData(name);
    if (!data)
        return {};
    switch (code) {
    case LocaleItem::TimeFormat: return pictureFromStrftime(data->timeFormat);
    // Each separator is derived from the converted picture, so it stays consistent with the format
    // item it belongs to.
    case LocaleItem::TimeSeparator: return separatorOfPicture(pictureFromStrftime(data->timeFormat));
    // The long date format is returned as stored, with no strftime conversion, unlike the short
    // date.
    case LocaleItem::LongDate: return data->longDateFormat;
    case LocaleItem::ShortDate: return pictureFromStrftime(data->dateFormat);
    case LocaleItem::DateSeparator: return separatorOfPicture(pictureFromStrftime(data->dateFormat));
    default: return {};
    }
}

QString SystemInfo::moneyItem(const QString& name, LocaleItem code) const
{
    // Same pattern as timeItem: no monetary data for the locale gives an empty item.
    const std::optional<LocaleMoneyData> data = name.isEmpty() ? std::nullopt : system_.moneyData(name);
    if (!data)
        return {};
    switch (code) {
    // The numeric and symbol fields are rendered by helper functions; the separators are returned
    // as stored.
    case LocaleItem::MonetaryGrouping: return groupingText(data->grouping);
    case LocaleItem::CurrencyDigits: return fractionDigitsText(data->fractionDigits);
    case LocaleItem::MonetaryThousandSep: return data->thousandsSeparator;
    case LocaleItem::MonetaryDecimalSep: return data->decimalSeparator;
    case LocaleItem::CurrencySymbol: return localSymbolText(data->localSymbol);
    case LocaleItem::IntlCurrencySymbol: return internationalSymbolText(data->internationalSymbol);
    default: return {};
    }
}

}  // namespace qv
