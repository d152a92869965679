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

// Strict form for type conversions: the whole text (trimmed) must be a number.
// Returns false when it is not.
bool parseNumberStrict(const QString& text, double& out);

}  // namespace qv
