/*
 * Turns the Gain pot position into biquad coefficients and filters one sample at a time. design
 * stores the pot-independent component products and presets the histories. process first calls
 * follow, which reruns recompute only when p differs from the cached position, then takes a
 * direct-form step that overwrites x.
 */
#include "gain_network.h"

namespace zolvend {

namespace {
// Any real pot position differs from it, so the first step always computes coefficients.
constexpr double kNoPosition = 10.0;
} // namespace

void GainNetwork::design(double C1, double C2, double potOhms, double rOhms, double rate, double initialInput)
{
    R = rOhms;
    Rpot = potOhms;
    c1RRpot = C1 * R * Rpot;
    n2Product = C1 * C2 * R * Rpot * Rpot;
    rRpotC1 = R * Rpot * C1;
    rRpotC2 = R * Rpot * C2;
    d1Square = (C1 + C2) * Rpot * Rpot;
    K = 2.0 * rate;
    K2 = K * K;
    potCache = kNoPosition;
    // Inputs start at the rest level and outputs at 0. Because b0 + b1 + b2 = 0 (the numerator has
    // no s^0 term), a constant input at that level gives exactly 0 from the first sample.
    x1 = x2 = initialInput;
    y1 = y2 = 0.0;
}

void GainNetwork::recompute(double p)
{
    const double q = p * (1.0 - p);
    const double N2 = n2Product * q;
    const double N1 = c1RRpot * p;
    const double D2 = N2;
    const double D1 = rRpotC1 + (1.0 - p) * rRpotC2 + d1Square * q;
    const double D0 = R + p * Rpot;
    // Substituting s = K (1 - z^-1) / (1 + z^-1) and multiplying through by (1 + z^-1)^2 gives
    // these. The N1 s term adds K (1 - z^-2), with no z^-1 part, so b1 holds only N2.
    b0 = N2 * K2 + N1 * K;
    b1 = -2.0 * N2 * K2;
    b2 = N2 * K2 - N1 * K;
    a0 = D2 * K2 + D1 * K + D0;
    a1 = 2.0 * D0 - 2.0 * D2 * K2;
    a2 = D2 * K2 - D1 * K + D0;
    inverseA0 = 1.0 / a0;
}

bool GainNetwork::follow(double p)
{
    if (!(p != potCache))
        return false;
    potCache = p;
    recompute(p);
    return true;
}

void GainNetwork::process(double p, double& x)
{
    follow(p);
    const double y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) * inverseA0;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    x = y;
}

} // namespace zolvend
