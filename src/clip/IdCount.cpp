/*
 * Counts the nonzero IDs of a separator-delimited list, reading each item's leading number the way
 * Basic's Val does. An over-long item or too many counted items gives count 0 with the failure
 * "Overflow". leadingNumber sends "&H"/"&O" texts to radix reading and everything else to the
 * decimal scan.
 */
#include "clip/IdCount.h"

namespace qv::clip {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int digitValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - '0';
    const QChar u = c.toUpper();
    // A to F in either case give 10 to 15; anything else gives -1, which ends radixNumber.
    return u >= QLatin1Char('A') && u <= QLatin1Char('F') ? u.unicode() - 'A' + 10 : -1;
}

double radixNumber(QStringView digits, int radix)
{
    double value = 0;
    for (QChar c : digits) {
        const int d = digitValue(c);
        // Stops at the first digit that is invalid for the radix, e.g. "&O19" reads 1.
        if (d < 0 || d >= radix)
            break;
        value = value * radix + d;
    }
    return value;
}

// Sign, digits, decimal part and exponent as far as they go.
double decimalNumber(QStringView t)
{
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    while (i < t.size() && isDigit(t[i]))
        ++i;
    if (i < t.size() && t[i] == QLatin1Char('.'))
        for (++i; i < t.size() && isDigit(t[i]);)
            ++i;
    // The exponent is taken only when digits follow it: "12e" reads 12, and "1d3" reads 1000 once
    // d becomes e.
    if (i < t.size() && QStringLiteral("eEdD").contains(t[i])) {
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            ++j;
        if (j < t.size() && isDigit(t[j])) {
            while (j < t.size() && isDigit(t[j]))
                ++j;
            i = j;
        }
    }
    QString number = t.first(i).toString();
    number.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    // "-" or "." alone is no number (0); an exponent too large for a double
    // reads as infinity, which is not 0 either.
    return number.toDouble();
}

}  // namespace

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const QStringView t = text.sliced(i);
    // "&H1F" gives 31; "&" alone or "&X" falls through to the decimal scan and reads 0.
    if (t.size() >= 2 && t[0] == QLatin1Char('&')) {
        const QChar kind = t[1].toUpper();
        if (kind == QLatin1Char('H'))
            return radixNumber(t.sliced(2), 16);
        if (kind == QLatin1Char('O'))
            return radixNumber(t.sliced(2), 8);
    }
    return decimalNumber(t);
}

IdCount countIds(QStringView idList)
{
    QStringView list = idList;
    // Only one leading separator is dropped; a trailing one simply ends the loop. With a leading
    // separator, "5", "0", "7" as items gives a count of 2.
    if (list.startsWith(kIdSeparator))
        list = list.sliced(1);
    int count = 0;
    qsizetype start = 0;
    while (start < list.size()) {
        qsizetype end = list.indexOf(kIdSeparator, start);
        if (end < 0)
            end = list.size();  // the separator the copy is given at its end
        const QStringView item = list.sliced(start, end - start);
        if (item.size() > kMaxIdItemLength)
            return {0, QStringLiteral("Overflow")};
        // Short-circuiting means only nonzero items raise count; empty items between adjacent
        // separators read 0.
        if (leadingNumber(item) != 0 && ++count > kMaxIdCount)
            return {0, QStringLiteral("Overflow")};
        start = end + 1;
    }
    return {static_cast<std::int16_t>(count), {}};
}

}  // namespace qv::clip
