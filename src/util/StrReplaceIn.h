#pragma once
// In-place replacement of every occurrence of a text.

#include <QString>

#include <cstdint>

namespace qv {

// Comparison modes of StrReplaceIn.
constexpr std::int32_t kCompareBinary = 0;  // exact
constexpr std::int32_t kCompareText = 1;    // without regard to letter case (Ä = ä too)

// Replaces every occurrence of sSuchen in sText by sErsetzen, from the first
// character on, left to right; a replacement is never searched again. An
// empty sText or sSuchen leaves sText as it is.
//
// Failure style: ignore and go on. An invalid lCompare (anything but 0 and
// 1) leaves sText unchanged: the caller's text is never lost to a wrong
// argument.
void StrReplaceIn(QString& sText, const QString& sSuchen, const QString& sErsetzen, std::int32_t lCompare);

}  // namespace qv
