#pragma once
// The long date picture of a locale from Qt's copy of the Unicode CLDR data
// (glibc has no long date picture). Qt's date letters match the pictures
// clients expect (d, dd, ddd, dddd, M ... MMMM, yy, yyyy, quoted literals).

#include <QString>

namespace qv {

// The long date picture of POSIX locale `name` ("de_DE.UTF-8" ->
// "dddd, d. MMMM yyyy"); empty when Qt does not know the language.
QString cldrLongDateFormat(const QString& name);

}  // namespace qv
