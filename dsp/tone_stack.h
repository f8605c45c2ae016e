// The passive three-knob tone network (treble, middle and bass pots, three capacitors and a
// slope resistor) as its exact third-order analog transfer function, discretised by the
// bilinear transform without pre-warping. A fourth control scales the slope resistor.
//
// Set-up folds every component product into the coefficient of its control monomial, so a
// knob change costs one power of ten and a polynomial evaluation, no component arithmetic.
#pragma once

// A cubic fit of an audio-taper pot's resistance fraction against its rotation: 0 at 0,
// 0.112725 at 0.5, 0.9993 at 1.
inline double cubicPotTaper(double v) { return 1.1426 * v * v * v - 0.1662 * v * v + 0.0229 * v; }

struct ToneStack {
    // Bilinear constant c = 2 rate and its powers.
    double c, c2, c3;

    // Component products of the analog numerator b1 s + b2 s^2 + b3 s^3, one per control
    // monomial. The suffix names the monomial: t treble, m middle, mm middle squared,
    // l tapered low, s slope, c the constant term. The slope resistor enters each product
    // at most once, so a product with s holds R4 and is scaled by the slope at evaluation.
    struct Numerator {
        double b1t, b1m, b1l, b1c;
        double b2ts, b2mm, b2m, b2l, b2ls, b2lm, b2c, b2cs;
        double b3lm, b3lms, b3mm, b3mms, b3m, b3ms, b3ts, b3tms, b3tls;
    } numerator;
    // The same for the denominator 1 + a1 s + a2 s^2 + a3 s^3.
    struct Denominator {
        double a1c, a1cs, a1m, a1l;
        double a2m, a2ms, a2lm, a2mm, a2l, a2ls, a2c, a2cs;
        double a3lm, a3lms, a3mm, a3mms, a3m, a3ms, a3ls, a3cs;
    } denominator;

    // Transposed direct form II state.
    double s0, s1, s2;
    // Current z-domain coefficients, normalised so the zeroth denominator coefficient is 1.
    double a1, a2, a3, b0, b1, b2, b3;
    // The controls the coefficients were computed from (low as received, not tapered).
    double cachedLow, cachedMid, cachedTreble, cachedSlope;

    // Stores the component products at this rate, zeroes the state and presets the cache to a
    // value no knob holds, so the next process computes the coefficients.
    void setup(double C1, double C2, double C3, double R1, double R2, double R3, double R4, double rate);

    // Recomputes the coefficients when a control differs from the cache, then filters one
    // sample in place. The controls are only read. A knob change keeps the state.
    void process(double& low, double& mid, double& treble, double& slope, double& sample)
    {
        update(low, mid, treble, slope);
        step(sample);
    }

    // process() without the filter step, for a caller that steps the filter itself; true when
    // the coefficients were recomputed.
    bool update(double low, double mid, double treble, double slope)
    {
        if (!changed(low, mid, treble, slope))
            return false;
        computeCoefficients(taperLow(low), mid, treble, slope);
        return true;
    }

    // The same network with every control used exactly as given: no taper at all.
    void processUntapered(double& low, double& mid, double& treble, double& slope, double& sample)
    {
        updateUntapered(low, mid, treble, slope);
        step(sample);
    }
    bool updateUntapered(double low, double mid, double treble, double slope)
    {
        if (!changed(low, mid, treble, slope))
            return false;
        computeCoefficients(low, mid, treble, slope);
        return true;
    }

    // The same network with low and treble through the cubic pot taper (mid and slope as
    // given); the cache holds the values as given.
    void processCubicTaper(double& low, double& mid, double& treble, double& slope, double& sample)
    {
        updateCubicTaper(low, mid, treble, slope);
        step(sample);
    }
    bool updateCubicTaper(double low, double mid, double treble, double slope)
    {
        if (!changed(low, mid, treble, slope))
            return false;
        computeCoefficients(cubicPotTaper(low), mid, cubicPotTaper(treble), slope);
        return true;
    }

    // The bass pot's taper: never exactly 0 or 1 (about 0.0099541 to 0.99541).
    static double taperLow(double low);

private:
    // Caches the controls when any differs; written so that a NaN control also counts as a change.
    bool changed(double low, double mid, double treble, double slope)
    {
        if (low == cachedLow && mid == cachedMid && treble == cachedTreble && slope == cachedSlope)
            return false;
        cachedLow = low;
        cachedMid = mid;
        cachedTreble = treble;
        cachedSlope = slope;
        return true;
    }
    void step(double& sample)
    {
        const double x = sample;
        const double y = b0 * x + s0;
        s0 = b1 * x + s1 - a1 * y;
        s1 = b2 * x + s2 - a2 * y;
        s2 = b3 * x - a3 * y;
        sample = y;
    }
    // From the effective (tapered) low l and the other three controls.
    void computeCoefficients(double l, double mid, double treble, double slope);
};

