/*
 * Fills the per-monomial tables from the parts and turns the four controls into z-domain
 * coefficients. setup must run first: it fixes c = 2 rate, clears the state and unsets the cache;
 * computeCoefficients then sums table entries times control monomials into the analog coefficients
 * and applies the bilinear transform.
 */
#include "tone_stack.h"

#include <cmath>

namespace {

// No knob value from 0 to 1 equals it, so the first process after a set-up recomputes.
constexpr double kCacheUnset = 10.0;
// The bass pot's taper: l = 10^(2 (low - offset)); the offset keeps l below 1 at full bass.
constexpr double kLowTaperDecades = 2.0;
constexpr double kLowTaperOffset = 1.001;

} // namespace

// Low 0 gives 10^-2.002, about 0.00995; 0.5 gives about 0.0995; 1 gives 10^-0.002, about 0.9954.
double ToneStack::taperLow(double low) { return std::pow(10.0, kLowTaperDecades * (low - kLowTaperOffset)); }

void ToneStack::setup(double C1, double C2, double C3, double R1, double R2, double R3, double R4, double rate)
{
    c = 2.0 * rate;
    c2 = c * c;
    c3 = c2 * c;

    const double R3R3 = R3 * R3;
    const double C1C2C3 = C1 * C2 * C3;

    Numerator& n = numerator;
    n.b1t = C1 * R1;
    n.b1m = C3 * R3;
    n.b1l = C1 * R2 + C2 * R2;
    n.b1c = C1 * R3 + C2 * R3;

    n.b2ts = C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4;
    n.b2mm = C1 * C3 * R3R3 + C2 * C3 * R3R3;
    // b2m repeats both terms of b2mm, so those terms enter weighted by m - m^2, which is 0 at both
    // ends of the mid knob; at m = 1 only C1 C3 R1 R3 remains of the two.
    n.b2m = C1 * C3 * R1 * R3 + C1 * C3 * R3R3 + C2 * C3 * R3R3;
    n.b2l = C1 * C2 * R1 * R2;
    n.b2ls = C1 * C2 * R2 * R4 + C1 * C3 * R2 * R4;
    n.b2lm = C1 * C3 * R2 * R3 + C2 * C3 * R2 * R3;
    n.b2c = C1 * C2 * R1 * R3;
    n.b2cs = C1 * C2 * R3 * R4 + C1 * C3 * R3 * R4;

    n.b3lm = C1C2C3 * R1 * R2 * R3;
    n.b3lms = C1C2C3 * R2 * R3 * R4;
    // b3mm equals b3m, b3mms equals b3ms and b3tms equals b3ts, so these enter as m (1 - m) and t
    // s (1 - m): the first vanishes at both ends of the mid knob, the second at full mid.
    n.b3mm = C1C2C3 * R1 * R3R3;
    n.b3mms = C1C2C3 * R3R3 * R4;
    n.b3m = C1C2C3 * R1 * R3R3;
    n.b3ms = C1C2C3 * R3R3 * R4;
    n.b3ts = C1C2C3 * R1 * R3 * R4;
    n.b3tms = C1C2C3 * R1 * R3 * R4;
    n.b3tls = C1C2C3 * R1 * R2 * R4;

    Denominator& d = denominator;
    d.a1c = C1 * R1 + C1 * R3 + C2 * R3;
    d.a1cs = C2 * R4 + C3 * R4;
    d.a1m = C3 * R3;
    d.a1l = C1 * R2 + C2 * R2;

    d.a2m = C1 * C3 * R1 * R3 + C1 * C3 * R3R3 + C2 * C3 * R3R3;
    d.a2ms = C2 * C3 * R3 * R4;
    d.a2lm = C1 * C3 * R2 * R3 + C2 * C3 * R2 * R3;
    d.a2mm = C1 * C3 * R3R3 + C2 * C3 * R3R3;
    d.a2l = C1 * C2 * R1 * R2;
    d.a2ls = C1 * C2 * R2 * R4 + C1 * C3 * R2 * R4 + C2 * C3 * R2 * R4;
    d.a2c = C1 * C2 * R1 * R3;
    d.a2cs = C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4 + C1 * C2 * R3 * R4 + C1 * C3 * R3 * R4 + C2 * C3 * R3 * R4;

    d.a3lm = C1C2C3 * R1 * R2 * R3;
    d.a3lms = C1C2C3 * R2 * R3 * R4;
    d.a3mm = C1C2C3 * R1 * R3R3;
    d.a3mms = C1C2C3 * R3R3 * R4;
    d.a3m = C1C2C3 * R1 * R3R3;
    // Stored as one difference, C1C2C3 R3 R4 (R3 - R1), which is negative whenever R1 exceeds R3.
    d.a3ms = C1C2C3 * R3R3 * R4 - C1C2C3 * R1 * R3 * R4;
    d.a3ls = C1C2C3 * R1 * R2 * R4;
    d.a3cs = C1C2C3 * R1 * R3 * R4;

    s0 = s1 = s2 = 0.0;
    a1 = a2 = a3 = b0 = b1 = b2 = b3 = 0.0;
    // Zeroed coefficients are never used for a step: every process variant calls its update first,
    // and the unset cache makes that update recompute.
    cachedLow = cachedMid = cachedTreble = cachedSlope = kCacheUnset;
}

void ToneStack::computeCoefficients(double l, double mid, double treble, double slope)
{
    const double m = mid;
    const double t = treble;
    const double s = slope;
    const double mm = m * m;
    const double lm = l * m;

    const Numerator& n = numerator;
    const double nb1 = t * n.b1t + m * n.b1m + l * n.b1l + n.b1c;
    const double nb2 = t * s * n.b2ts - mm * n.b2mm + m * n.b2m + l * n.b2l + l * s * n.b2ls + lm * n.b2lm + n.b2c +
                       s * n.b2cs;
    const double nb3 = lm * (n.b3lm + s * n.b3lms) - mm * (n.b3mm + s * n.b3mms) + m * (n.b3m + s * n.b3ms) +
                       t * s * n.b3ts - t * m * s * n.b3tms + t * l * s * n.b3tls;

    const Denominator& d = denominator;
    const double na0 = 1.0;
    const double na1 = d.a1c + s * d.a1cs + m * d.a1m + l * d.a1l;
    const double na2 = m * (d.a2m - s * d.a2ms) + lm * d.a2lm - mm * d.a2mm + l * (d.a2l + s * d.a2ls) + d.a2c +
                       s * d.a2cs;
    const double na3 = lm * (d.a3lm + s * d.a3lms) - mm * (d.a3mm + s * d.a3mms) + m * (d.a3m + s * d.a3ms) +
                       l * s * d.a3ls + s * d.a3cs;

    // Substituting s = c (1 - z^-1) / (1 + z^-1) and multiplying through by (1 + z^-1)^3 gives
    // these sums; B and A carry the same sign flip, which cancels in the division by A0. The four
    // B terms sum to zero, since the analog numerator has no constant term, so the filter passes
    // no DC.
    const double B0 = -nb1 * c - nb2 * c2 - nb3 * c3;
    const double B1 = -nb1 * c + nb2 * c2 + 3.0 * nb3 * c3;
    const double B2 = nb1 * c + nb2 * c2 - 3.0 * nb3 * c3;
    const double B3 = nb1 * c - nb2 * c2 + nb3 * c3;
    const double A0 = -na0 - na1 * c - na2 * c2 - na3 * c3;
    const double A1 = -3.0 * na0 - na1 * c + na2 * c2 + 3.0 * na3 * c3;
    const double A2 = -3.0 * na0 + na1 * c + na2 * c2 - 3.0 * na3 * c3;
    const double A3 = -na0 + na1 * c - na2 * c2 + na3 * c3;

    b0 = B0 / A0;
    b1 = B1 / A0;
    b2 = B2 / A0;
    b3 = B3 / A0;
    a1 = A1 / A0;
    a2 = A2 / A0;
    a3 = A3 / A0;
}
