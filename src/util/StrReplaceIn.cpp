/*
 * Replaces text in place with QString::replace, after turning away empty inputs and unknown
 * comparison modes.
 */
#include "util/StrReplaceIn.h"

namespace qv {

void StrReplaceIn(QString& sText, const QString& sSuchen, const QString& sErsetzen, std::int32_t lCompare)
{
    if (sText.isEmpty() || sSuchen.isEmpty())
        return;
    if (lCompare != kCompareBinary && lCompare != kCompareText)
        return;
    // Mode 1 ignores letter case.
    sText.replace(sSuchen, sErsetzen, lCompare == kCompareText ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

}  // namespace qv
