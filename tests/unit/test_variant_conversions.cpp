// The automation conversions every typed argument, property and settings
// write goes through: which values convert, and which fail with Overflow (6)
// or Type mismatch (13) instead of storing a wrong value.

#include "core/AutomationError.h"
#include "core/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

// Values no client variable holds. Converting them must fail with Overflow, while a Variant can
// still carry them unchanged.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One conversion: the source value, the target type, and either the expected result or the
// expected error number.
struct ConversionCase {
    const char* what;
    Variant value;
    VarType target;
    Variant expected;  // ignored when error is set
    // Defaults to 0, so rows that convert need only their expected value.
    int error = 0;     // the run-time error number expected, 0 for none
};

// Prints the label of a failing row instead of its Variant fields.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.what; }

class VariantConversionTest : public ::testing::TestWithParam<ConversionCase> {};

// A row passes in two ways. Either convertedTo returns with error 0 and the result equals
// expected, or it throws an AutomationError whose number equals error. Any other exception reaches
// gtest and fails the test.
TEST_P(VariantConversionTest, ConvertsOrFailsWithTheClassicErrorNumber)
{
    const ConversionCase& c = GetParam();
    try {
        const Variant converted = c.value.convertedTo(c.target);
        // A row that expects an error but converts fails here, and the message shows the value it
        // wrongly produced.
        EXPECT_EQ(c.error, 0) << "converted to " << converted.debugText().toStdString();
        if (c.error == 0) {
            // expected holds only an empty Variant in error rows, so it is compared only when no
            // error is expected.
            EXPECT_EQ(converted, c.expected) << converted.debugText().toStdString();
        }
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), c.error) << e.description().toStdString();
    }
}

// Builds a String-typed Variant, decoding the bytes as Latin-1.
Variant text(const char* s) { return Variant::string(QString::fromLatin1(s)); }

INSTANTIATE_TEST_SUITE_P(
    Table, VariantConversionTest,
    ::testing::Values(
        // Hex and octal texts: a literal without digits is no number, one
        // that needs more than 32 bits does not fit.
        ConversionCase{"&H alone", text("&H"), VarType::Long, {}, vberr::TypeMismatch},
        ConversionCase{"&O alone", text("&o"), VarType::Long, {}, vberr::TypeMismatch},
        ConversionCase{"& alone", text("&"), VarType::Long, {}, vberr::TypeMismatch},
        ConversionCase{"&H with a non-hex digit", text("&H1G"), VarType::Long, {}, vberr::TypeMismatch},
        ConversionCase{"&O with an 8", text("&O18"), VarType::Long, {}, vberr::TypeMismatch},
        ConversionCase{"&H of 72 bits", text("&HFFFFFFFFFFFFFFFFFF"), VarType::Long, {}, vberr::Overflow},
        ConversionCase{"&H of 33 bits", text("&H1FFFFFFFF"), VarType::Long, {}, vberr::Overflow},
        ConversionCase{"&H of 32 bits is -1", text("&HFFFFFFFF"), VarType::Long, Variant::longValue(-1)},
        ConversionCase{"&H of four digits is an Integer", text("&HFFFF"), VarType::Long, Variant::longValue(-1)},
        ConversionCase{"&H of five digits is a Long", text("&H10000"), VarType::Long, Variant::longValue(65536)},
        ConversionCase{"&H in lower case, blanks around", text(" &hff "), VarType::Long, Variant::longValue(255)},
        ConversionCase{"&O", text("&O17"), VarType::Integer, Variant::integer(15)},
        ConversionCase{"&H too large for an Integer", text("&H10000"), VarType::Integer, {}, vberr::Overflow},
        // Decimal texts.
        ConversionCase{"empty text", text(""), VarType::Long, {}, vberr::TypeMismatch},
        ConversionCase{"words", text("zwölf"), VarType::Double, {}, vberr::TypeMismatch},
        ConversionCase{"inf is a word", text("inf"), VarType::Double, {}, vberr::TypeMismatch},
        ConversionCase{"nan is a word", text("NaN"), VarType::Double, {}, vberr::TypeMismatch},
        ConversionCase{"beyond a Double", text("1E400"), VarType::Double, {}, vberr::Overflow},
        ConversionCase{"beyond a Double, negative", text("-1E400"), VarType::Long, {}, vberr::Overflow},
        ConversionCase{"beyond a Long", text("2147483648"), VarType::Long, {}, vberr::Overflow},
        ConversionCase{"half to even", text("2.5"), VarType::Long, Variant::longValue(2)},
        ConversionCase{"a Double text", text(" -1.5E3 "), VarType::Double, Variant::dbl(-1500)},
        // Single precision.
        ConversionCase{"a Double beyond a Single", Variant::dbl(1e300), VarType::Single, {}, vberr::Overflow},
        ConversionCase{"a text beyond a Single", text("1E300"), VarType::Single, {}, vberr::Overflow},
        ConversionCase{"a Double within a Single", Variant::dbl(0.5), VarType::Single, Variant::single(0.5f)},
        // NaN and the infinities: no client variable holds them.
        ConversionCase{"NaN to text", Variant::dbl(kNaN), VarType::String, {}, vberr::Overflow},
        ConversionCase{"+Infinity to text", Variant::dbl(kInf), VarType::String, {}, vberr::Overflow},
        ConversionCase{"-Infinity to text", Variant::dbl(-kInf), VarType::String, {}, vberr::Overflow},
        ConversionCase{"an infinite Single to text", Variant::single(std::numeric_limits<float>::infinity()),
                       VarType::String, {}, vberr::Overflow},
        ConversionCase{"an infinite Single to Double", Variant::single(-std::numeric_limits<float>::infinity()),
                       VarType::Double, {}, vberr::Overflow},
        ConversionCase{"NaN to Long", Variant::dbl(kNaN), VarType::Long, {}, vberr::Overflow},
        ConversionCase{"NaN to Single", Variant::dbl(kNaN), VarType::Single, {}, vberr::Overflow},
        ConversionCase{"Infinity to Boolean", Variant::dbl(kInf), VarType::Boolean, {}, vberr::Overflow},
        ConversionCase{"NaN to Date", Variant::dbl(kNaN), VarType::Date, {}, vberr::Overflow},
        // Dates: 1 January 100 to 31 December 9999, nothing beyond.
        ConversionCase{"a Double beyond the dates to Date", Variant::dbl(1e300), VarType::Date, {}, vberr::Overflow},
        ConversionCase{"the day after 9999 to Date", Variant::dbl(2958466), VarType::Date, {}, vberr::Overflow},
        ConversionCase{"the day before the year 100 to Date", text("-657435"), VarType::Date, {}, vberr::Overflow},
        ConversionCase{"31 December 9999 to Date", Variant::dbl(2958465.5), VarType::Date, Variant::date(2958465.5)},
        ConversionCase{"a Date beyond the dates to text", Variant::date(1e300), VarType::String, {}, vberr::Overflow},
        ConversionCase{"a Date beyond the dates to Double", Variant::date(-1e300), VarType::Double, {}, vberr::Overflow},
        ConversionCase{"a Date beyond the dates to Boolean", Variant::date(3e6), VarType::Boolean, {}, vberr::Overflow},
        ConversionCase{"1 January 100 to text", Variant::date(-657434), VarType::String, text("-657434")},
        ConversionCase{"a finite Double to text", Variant::dbl(-0.25), VarType::String, text("-.25")}));

TEST(VariantConversions, ANaNStillTravelsAsItIs)
{
    // What a client sent comes back unchanged (by-reference arguments, event
    // arguments) and shows in traces; only converting it fails.
    EXPECT_TRUE(std::isnan(Variant::dbl(kNaN).toDouble()));
    // debugText names the Variant's type and prints the raw number, so an infinity shows as "inf"
    // rather than raising an error.
    EXPECT_EQ(Variant::dbl(kInf).debugText(), QStringLiteral("Double(inf)"));
    EXPECT_EQ(Variant::date(1e300).toDouble(), 1e300);
    EXPECT_EQ(Variant::date(1e300).debugText(), QStringLiteral("Date(1e+300)"));
}

}  // namespace
}  // namespace qv
