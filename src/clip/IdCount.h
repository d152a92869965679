#pragma once
// Counting the record IDs of an ID list: decimal IDs separated by U+017E
// (code 158 of Windows-1252), a separator at either end optional. An item
// counts when the number it starts with is not 0.

#include <QString>
#include <QStringView>

#include <cstdint>

namespace qv::clip {

inline constexpr QChar kIdSeparator{0x017E};
// The count is a 16-bit number, and items are read with 16-bit positions.
inline constexpr int kMaxIdCount = 32767;
inline constexpr qsizetype kMaxIdItemLength = 32765;

struct IdCount {
    std::int16_t count = 0;
    // Empty when the list could be counted; otherwise why not (count is 0).
    QString failure;
};

IdCount countIds(QStringView idList);

// The number a text starts with, read as Basic reads one: blanks before it
// are skipped; a sign, digits, a decimal point and an exponent, or &H/&O
// and hexadecimal/octal digits; reading stops at the first character that
// cannot belong to it. No number at all reads as 0.
double leadingNumber(QStringView text);

}  // namespace qv::clip
