#pragma once
// The automation date (an OLE date: days since 1899-12-30, the time of day as
// the fraction) and the date-time it stands for, to the second.

#include <QDateTime>

namespace qv::platform {

double toOleDate(const QDateTime& dt);
// An invalid QDateTime when ole is out of the range of the automation date.
QDateTime fromOleDate(double ole);

}  // namespace qv::platform
