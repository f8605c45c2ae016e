// The head's power section: a static, inverting soft-step transfer curve, tabled on a
// uniform 0.1 grid and read with Catmull-Rom cubic interpolation. Its output for silence is
// the value the DC blocker after it rests at.
#pragma once

#include <cmath>

namespace head {

struct PowerAmpCurve {
    struct Row {
        double x, y;
    };
    static constexpr int kRowCount = 4000;
    // x = -199.9 + 0.1 r; generated, see power_amp_table.cpp.
    static const Row rows[kRowCount];
};

// The curve's output for a zero input.
constexpr double kPowerAmpRestValue = -0.212997229504;

// Replaces the sample by the curve's value at it. Beyond +-180 the curve holds its end
// rows; a sample that is not a number falls to the upper end, so a NaN leaves the power
// section as a finite number.
inline void applyPowerAmpCurve(double& sample)
{
    constexpr double kInterpolatedRange = 180.0;
    constexpr double kRowsPerUnit = 10.0;
    constexpr double kZeroRow = 1999.0;
    const PowerAmpCurve::Row* rows = PowerAmpCurve::rows;
    const double v = sample;
    if (v > -kInterpolatedRange && v < kInterpolatedRange) {
        const int i = static_cast<int>(std::floor(kRowsPerUnit * v + kZeroRow));
        const double t = (v - rows[i].x) / (rows[i + 1].x - rows[i].x);
        const double yPrev = rows[i - 1].y, y0 = rows[i].y, y1 = rows[i + 1].y, y2 = rows[i + 2].y;
        const double m0 = (y1 - yPrev) / 2.0;
        const double m1 = (y2 - y0) / 2.0;
        sample = y0 + m0 * t + (3.0 * (y1 - y0) - 2.0 * m0 - m1) * t * t + (2.0 * (y0 - y1) + m0 + m1) * t * t * t;
    } else if (v <= -kInterpolatedRange) {
        sample = rows[0].y;
    } else {
        sample = rows[PowerAmpCurve::kRowCount - 1].y;
    }
}

} // namespace head
