// A direct-form-I biquad that redesigns only when it is called with a cutoff other than the
// one of its stored coefficients (compared exactly). The engine passes one cutoff per block,
// so a moving cutoff redesigns once per block and a steady one never.
#pragma once

#include <cmath>

#include "full_circle.h"

namespace drelk {

constexpr double kSlotFilterQ = 0.7;
// The design must stay below Nyquist: a cutoff past it makes the section unstable, and the
// slot's output would run to inf and NaN for good.
constexpr double kHighestDesignFraction = 0.49;
// And above 0 Hz: there K = 0 puts a double pole on z = 1, and a low-pass that was running
// grows without bound from its stored history. Out-of-range parameter values reach this (they
// are kept as they came); values in range design at 10 Hz and more once their smoothing has
// left the fresh instance's 0.
constexpr double kLowestDesignHz = 1.0;

struct TrackingBiquad {
    double a0Inverse = 0, a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double lastCutoff = 0;

    void reset() { *this = TrackingBiquad(); }

    // The common denominator of both responses; returns K squared for the low-pass.
    double designDenominator(double cutoff, double q, double rate)
    {
        const double limited = std::fmin(std::fmax(cutoff, kLowestDesignHz), kHighestDesignFraction * rate);
        const double k = std::tan(limited * kFullCircle / rate * 0.5);
        lastCutoff = cutoff;
        a0Inverse = 1.0 / (k * k + k / q + 1.0);
        a1 = 2.0 * (k * k - 1.0);
        a2 = k * k - k / q + 1.0;
        return k * k;
    }

    double step(double x)
    {
        const double y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) * a0Inverse;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

inline void processLowpass(double cutoff, double q, double rate, TrackingBiquad& section, double& sample)
{
    if (cutoff != section.lastCutoff) {
        const double kk = section.designDenominator(cutoff, q, rate);
        section.b0 = kk;
        section.b1 = 2.0 * kk;
        section.b2 = kk;
    }
    sample = section.step(sample);
}

inline void processHighpass(double cutoff, double q, double rate, TrackingBiquad& section, double& sample)
{
    if (cutoff != section.lastCutoff) {
        section.designDenominator(cutoff, q, rate);
        section.b0 = 1.0;
        section.b1 = -2.0;
        section.b2 = 1.0;
    }
    sample = section.step(sample);
}

} // namespace drelk
