#pragma once
// The system's locale data (POSIX/strftime form) turned into the pictures
// and values clients of the former platform expect: "%d.%m.%Y" becomes
// "dd.MM.yyyy", group sizes {3, 3} become "3;0". Pure functions.

#include <QByteArray>
#include <QString>

namespace qv {

// A strftime format as a date/time picture. Fields without a counterpart
// (time zone, week number, ...) are left out; literal text that holds
// letters is quoted ('...'); spaces at either end are trimmed. "%T" gives
// "HH:mm:ss", "%-d" (no padding) "d", "%e" "d", "%p" "tt".
QString pictureFromStrftime(const QString& format);

// The separator of a picture: the literal text between its first and second
// field, quotes removed ("HH:mm:ss" -> ":", "dd.MM.yyyy" -> "."); empty when
// the picture has fewer than two fields.
QString separatorOfPicture(const QString& picture);

// Group sizes, where the last size repeats unless CHAR_MAX (or more) ends
// grouping, as "3;0" (3, repeated), "3;2;0" (3, then 2 repeated) or "3"
// (one group of 3, then none). No grouping at all gives "0".
QString groupingText(const QByteArray& sizes);

// The number of fraction digits as text ("2"); empty when the locale does
// not say (CHAR_MAX or more, or negative).
QString fractionDigitsText(int digits);

// The international currency symbol: its three letters ("EUR " -> "EUR").
QString internationalSymbolText(const QString& symbol);

// The local currency symbol, at most six characters.
QString localSymbolText(const QString& symbol);

}  // namespace qv
