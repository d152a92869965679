#pragma once
// The automation date (an OLE date: days since 1899-12-30, the time of day as
// the fraction) and the date-time it stands for, to the second.

#include <QDateTime>

namespace qv::platform {

// Whether ole is a day of the automation date's range: 1 January 100 to
// 31 December 9999, its times included. Before day 0 the time counts forward
// from midnight, so 1 January 100 runs from -657434 down to just above
// -657435, and 31 December 9999 from 2958465 up to just below 2958466.
bool isOleDateInRange(double ole);

double toOleDate(const QDateTime& dt);
// An invalid QDateTime when ole is out of the range of the automation date
// (isOleDateInRange).
QDateTime fromOleDate(double ole);

}  // namespace qv::platform
