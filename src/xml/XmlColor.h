#pragma once
// A colour stored in a document as the text "(red, green, blue)", for
// example "(255, 128, 0)", and the platform colour value it stands for
// (red + 256 * green + 65536 * blue).

#include <QString>

#include <cstdint>

namespace qv::xml {

// "(" + red + ", " + green + ", " + blue + ")", each a decimal integer.
QString colorText(std::int16_t red, std::int16_t green, std::int16_t blue);

// Reads a colour text: split at ", " into three parts; red is the number
// in the first part after its first character, green the second part,
// blue the third part without its last character. Each number is read as a
// 32-bit integer (leading and trailing blanks allowed) and combined like
// the platform's RGB: a component above 255 counts as 255.
// Throws AutomationError: 9 when there are fewer than three parts, 13 when
// a part is no number, 6 when it does not fit 32 bits, 5 when a component
// is negative.
std::int32_t colorValue(const QString& text);

// The platform colour value of three components (RGB): above 255 counts as
// 255; a negative component throws AutomationError 5.
std::int32_t rgb(std::int32_t red, std::int32_t green, std::int32_t blue);

}  // namespace qv::xml
