#include "core/OleDate.h"

#include <cmath>

namespace qv::platform {

namespace {
const QDate kDayZero(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;
// The days 100-01-01 and 9999-12-31, the ends of the automation date.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.0;
}  // namespace

bool isOleDateInRange(double ole)
{
    // False for NaN too.
    return ole > kFirstDay - 1 && ole < kLastDay + 1;
}

double toOleDate(const QDateTime& dt)
{
    const double days = double(kDayZero.daysTo(dt.date()));
    const double fraction = dt.time().msecsSinceStartOfDay() / 1000 / kSecondsPerDay;
    // Before day 0 the time still counts forward from midnight: -1.25 is
    // 1899-12-29 06:00.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromOleDate(double ole)
{
    if (!isOleDateInRange(ole))
        return {};
    const double whole = std::trunc(ole);
    const double fraction = std::fabs(ole - whole);
    qint64 seconds = std::llround(fraction * kSecondsPerDay);
    qint64 days = qint64(whole);
    if (seconds >= qint64(kSecondsPerDay)) {
        seconds -= qint64(kSecondsPerDay);
        days += 1;  // the time counts forward from midnight, also before day 0
    }
    return QDateTime(kDayZero.addDays(days), QTime(0, 0).addSecs(int(seconds)));
}

}  // namespace qv::platform
