/*
 * Checks every character of text against the XML 1.0 character ranges; toUcs4 joins surrogate
 * pairs into one code point first, and empty text passes.
 */
#include "xml/XmlText.h"

#include <QList>

namespace qv::xml {

bool isXmlText(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
                             || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed)
            return false;
    }
    return true;
}

}  // namespace qv::xml
