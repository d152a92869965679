/*
 * Converts between the "(r, g, b)" colour text and the packed colour value; colorValue parses the
 * text and packs the numbers through rgb.
 */
#include "xml/XmlColor.h"

#include "core/AutomationError.h"
#include "core/Variant.h"
#include "xml/XmlErrors.h"

#include <QStringList>

#include <algorithm>

namespace qv::xml {

QString colorText(std::int16_t red, std::int16_t green, std::int16_t blue)
{
    return QStringLiteral("(%1, %2, %3)").arg(red).arg(green).arg(blue);
}

std::int32_t colorValue(const QString& text)
{
    const QStringList parts = text.split(QStringLiteral(", "));
    if (parts.size() < 3)
        throw AutomationError(vberr::SubscriptOutOfRange, QStringLiteral("Subscript out of range: colour text '%1'").arg(text));
    const auto number = [](const QString& part) { return Variant::string(part).toLong(); };
    // The "(" is cut from the first part and the ")" from the third, so "(255, 128, 0)" gives 255
    // + 256 * 128 + 0 = 33023.
    return rgb(number(parts[0].mid(1)), number(parts[1]), number(parts[2].chopped(std::min<qsizetype>(1, parts[2].size()))));
}

std::int32_t rgb(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    if (red < 0 || green < 0 || blue < 0)
        throw invalidArgument(QStringLiteral("a colour component is negative"));
    const auto clamp = [](std::int32_t c) { return std::min(c, 255); };
    // Components are clamped, not wrapped: rgb(300, 0, 0) is 255.
    return clamp(red) + 256 * clamp(green) + 65536 * clamp(blue);
}

}  // namespace qv::xml
