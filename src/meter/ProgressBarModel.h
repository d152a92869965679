#pragma once
// The three numbers of the progress bar and which of them it takes. The bar
// of the original platform refused some bounds and values with an error;
// the meter's fallbacks (0 for the lower bound, 32600 for the upper bound and
// the value) rely on that, so the rules are kept in one place here:
//   - a bound must lie within 0..kMaxBarBound;
//   - the upper bound must not lie below the lower bound (the lower bound is
//     set first when a meter starts, so it may pass the old upper bound for a
//     moment);
//   - the value must lie within the bounds.
// Refused numbers leave the bar as it was.

namespace qv {

inline constexpr double kMaxBarBound = 32600;

class ProgressBarModel {
public:
    double lower() const { return lower_; }
    double upper() const { return upper_; }
    double value() const { return value_; }

    // Each returns false and changes nothing when the bar refuses the number.
    bool setLower(double v);
    bool setUpper(double v);
    bool setValue(double v);

    // The value's position within the bounds, 0..1 (0 when the bounds are
    // empty or crossed).
    double fraction() const;

private:
    double lower_ = 0;
    double upper_ = 100;
    double value_ = 0;
};

}  // namespace qv
