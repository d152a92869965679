// The invariant number texts the settings file holds: Str-like output (no
// leading zero, exponent form at the edges, sign blank variant) and Val-like
// input (leading numeric part, &H/&O, blanks ignored).

#include "core/InvariantNumber.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(InvariantNumber, NumberToTextLikeStr)
{
    struct Case {
        double value;
        bool single;
        const char* text;
    };
    // Doubles print up to 15 significant digits (0.1 + 0.2 gives ".3", 2/3 rounds up to
    // ".666666666666667"), singles up to 7 (16777216 gives "1.677722E+07"). Plain form holds from
    // 1E-4 up to 15 integer digits; 1E+15 and 1E-05 switch to exponent form with at least two
    // exponent digits. Negative zero prints as "0".
    for (const Case& c : {Case{0, false, "0"}, Case{-0.0, false, "0"}, Case{5, false, "5"}, Case{-3, false, "-3"},
                          Case{0.5, false, ".5"}, Case{-0.25, false, "-.25"}, Case{1234.5, false, "1234.5"},
                          Case{0.1 + 0.2, false, ".3"}, Case{1.0 / 3, false, ".333333333333333"},
                          Case{2.0 / 3, false, ".666666666666667"}, Case{123456789012345, false, "123456789012345"},
                          Case{1e15, false, "1E+15"}, Case{1.5e300, false, "1.5E+300"}, Case{0.0001, false, ".0001"},
                          Case{1e-5, false, "1E-05"}, Case{-2.5e-7, false, "-2.5E-07"}, Case{0.1f, true, ".1"},
                          Case{16777216.0, true, "1.677722E+07"}, Case{1234.5678f, true, "1234.568"}}) {
        EXPECT_EQ(numberToText(c.value, c.single), QString::fromLatin1(c.text)) << c.text;
    }
}

TEST(InvariantNumber, SignedFormPutsABlankBeforeNonNegativeNumbers)
{
    // The blank takes the place of the minus sign, so signed and unsigned results line up.
    EXPECT_EQ(numberToTextSigned(1200), " 1200");
    EXPECT_EQ(numberToTextSigned(0), " 0");
    EXPECT_EQ(numberToTextSigned(0.5), " .5");
    EXPECT_EQ(numberToTextSigned(-100), "-100");
}

TEST(InvariantNumber, TextToNumberLikeVal)
{
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number: a comma, a second
    // point, or a bare "e". Blanks and tabs are skipped anywhere, so "1 2 3" reads as 123 and "-
    // 5" as -5. "D" works as an exponent letter. "&HFFFF" gives -1 while "&H10000" gives 65536. A
    // prefix or sign with no digits reads as 0.
    for (const Case& c : {Case{"12,5abc", 12}, Case{"1,000", 1}, Case{"  -3.5e2x", -350}, Case{"1D2", 100},
                          Case{"1e", 1}, Case{".5", 0.5}, Case{"-.25", -0.25}, Case{"+7", 7}, Case{"1.2.3", 1.2},
                          Case{"1 2 3", 123}, Case{"- 5", -5}, Case{"\t42", 42}, Case{"&HFF", 255}, Case{"&hff", 255},
                          Case{"&HFFFF", -1}, Case{"&H10000", 65536}, Case{"&O17", 15}, Case{"&H", 0},
                          Case{"&HG", 0}, Case{"abc", 0}, Case{"", 0}, Case{".", 0}, Case{"-", 0}, Case{"True", 0}}) {
        EXPECT_DOUBLE_EQ(textToNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(InvariantNumber, TextRoundTripsThroughTheSettingsForm)
{
    // Values such as 0.1 and -123456.789 need all 15 digits of the text to come back within
    // DOUBLE_EQ's tolerance.
    for (double v : {0.5, -0.25, 1234.5, 1e15, 1e-5, 3.0, -123456.789, 0.1}) {
        EXPECT_DOUBLE_EQ(textToNumber(numberToText(v)), v) << v;
    }
}

}  // namespace
}  // namespace qv
