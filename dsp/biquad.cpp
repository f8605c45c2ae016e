/*
 * Fills a Biquad for four bilinear designs: one helper sets the shared denominator and zeroes all
 * history, then each designer writes its own numerator.
 */
#include "biquad.h"

#include <cmath>

#include "full_circle.h"

namespace {

// The denominator shared by the four designs; returns K for the numerators.
double designDenominator(double f, double Q, double rate, Biquad& out)
{
    // K is the prewarped tangent of half the normalised angle; f = rate / 4 gives K close to 1.
    const double K = std::tan(f * kFullCircle / rate * 0.5);
    const double KK = K * K;
    // Only the reciprocal is kept, so each step multiplies instead of dividing.
    out.a0Inverse = 1.0 / (KK + K / Q + 1.0);
    out.a1 = 2.0 * (KK - 1.0);
    out.a2 = KK - K / Q + 1.0;
    out.x1 = out.x2 = 0.0;
    out.y1 = out.y2 = 0.0;
    return K;
}

} // namespace

void designLowpass(double f, double Q, double rate, Biquad& out)
{
    const double K = designDenominator(f, Q, rate, out);
    const double KK = K * K;
    // At 0 Hz the numerator sums to 4KK and the denominator to (KK+K/Q+1)+2(KK-1)+(KK-K/Q+1) =
    // 4KK, so the gain is exactly 1.
    out.b0 = KK;
    out.b1 = 2.0 * KK;
    out.b2 = KK;
}

void designLowShelf(double f, double Q, double V, double rate, Biquad& out)
{
    const double K = designDenominator(f, Q, rate, out);
    const double KK = K * K;
    const double root = std::sqrt(2.0 * V);
    out.b0 = V * KK + root * K + 1.0;
    out.b1 = 2.0 * (V * KK - 1.0);
    out.b2 = V * KK - root * K + 1.0;
}

void designPeak(double f, double Q, double g, double rate, Biquad& out)
{
    const double K = designDenominator(f, Q, rate, out);
    const double KK = K * K;
    out.b0 = KK + (g / Q) * K + 1.0;
    out.b1 = 2.0 * (KK - 1.0);
    out.b2 = KK - (g / Q) * K + 1.0;
}

void designHighpass(double f, double Q, double rate, double restValue, Biquad& out)
{
    designDenominator(f, Q, rate, out);
    out.b0 = 1.0;
    out.b1 = -2.0;
    out.b2 = 1.0;
    // This must follow the helper, which zeroes x1 and x2; the output history stays at zero.
    out.x1 = out.x2 = restValue;
}
