#pragma once
// The connect text of a database open, as the suite writes it:
// ";pwd=<password>", possibly with other ';'-separated parts before it.
// The password must never reach a trace line or an error text; maskConnect
// gives the form that may be shown.

#include <QString>

namespace qv::platform {

// The value of the first "pwd=" part (key in any letter case, blanks around
// the key ignored), up to the next ';'. Empty when there is none.
QString connectPassword(const QString& connect);

// The connect text with the value of every "pwd=" part replaced by "***"
// (an empty password stays empty, so ";pwd=" still reads as "no password").
QString maskConnect(const QString& connect);

}  // namespace qv::platform
