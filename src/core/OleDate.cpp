#include "core/OleDate.h"

#include <cmath>

namespace qv::platform {

namespace {
const QDate kDayZero(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;
// 100-01-01 .. 9999-12-31, the range of the automation date.
constexpr double kMinOle = -657434.0;
constexpr double kMaxOle = 2958466.0;
}  // namespace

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
    if (!std::isfinite(ole) || ole < kMinOle || ole >= kMaxOle)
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
