/*
 * Setters check before storing, so a refused number leaves all three fields as they were.
 */
#include "meter/ProgressBarModel.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
bool isBound(double v) { return std::isfinite(v) && v >= 0 && v <= kMaxBarBound; }
}  // namespace

bool ProgressBarModel::setLower(double v)
{
    if (!isBound(v))
        return false;
    lower_ = v;
    return true;
}

bool ProgressBarModel::setUpper(double v)
{
    if (!isBound(v) || v < lower_)
        return false;
    upper_ = v;
    return true;
}

bool ProgressBarModel::setValue(double v)
{
    if (!std::isfinite(v) || v < lower_ || v > upper_)
        return false;
    value_ = v;
    return true;
}

double ProgressBarModel::fraction() const
{
    if (upper_ <= lower_)
        return 0;
    // For bounds 0..200 and value 50 this gives 0.25; the clamp covers a value left outside after
    // a bound moved.
    return std::clamp((value_ - lower_) / (upper_ - lower_), 0.0, 1.0);
}

}  // namespace qv
