#pragma once
// The invariant number <-> text conversions the settings file relies on.
// Files written by the suite's other programs use exactly this form, so it
// must not follow the user's locale.

#include <QString>

namespace qv {

// Number to text like the classic Str$: point as decimal separator, no digit
// grouping, no zero before the point (.5, -.25), up to 15 significant digits
// (7 for single precision), exponent form "1E+15" outside 1E-5 .. 1E15.
// No sign blank: 5 gives "5".
QString numberToText(double value, bool singlePrecision = false);

// The same with one blank before a non-negative number (" 1200"), as used by
// the window placement record.
QString numberToTextSigned(double value, bool singlePrecision = false);

// Text to number like the classic Val: the leading numeric part of the text,
// blanks skipped, point as decimal separator, &H and &O prefixes; 0 when the
// text does not start with a number. "12,5abc" gives 12.
double textToNumber(const QString& text);

// What the strict reading found in a text.
enum class StrictNumber {
    Number,     // the value is in out
    NotNumber,  // the text is no number ("", "abc", "&H", "&H1G", "inf")
    TooLarge,   // a number, but larger than a Double holds ("1E400") or, as
                // &H/&O, than 32 bits
};

// Strict form for type conversions: the whole text (trimmed) must be a
// decimal number with point, or &H/&O and digits of that base (up to four hex
// or six octal digits of a 16-bit value are an Integer, so &HFFFF is -1;
// otherwise a 32-bit Long, so &HFFFFFFFF is -1 too).
StrictNumber readStrictNumber(const QString& text, double& out);

// readStrictNumber() for callers that need no reason: true for a Number.
bool parseNumberStrict(const QString& text, double& out);

}  // namespace qv
