// One common-cathode triode gain stage, sample by sample: grid conduction above the cathode,
// the plate-to-cathode voltage from a fitted curve of the loaded valve, cut-off and supply
// limits, the plate current, a bypassed cathode resistor and the coupling capacitor into the
// next stage. Units: volts, amperes, ohms, farads, samples per second.
#pragma once

#include <cmath>

// Rational fit of a loaded stage's plate-to-cathode voltage against its grid-to-cathode
// voltage v: even coefficients form the sixth-degree numerator, odd ones the denominator
// (whose constant term is 1).
struct TriodeCurve {
    double t[13];

    double operator()(double v) const
    {
        const double numerator =
            ((((((t[12] * v + t[10]) * v + t[8]) * v + t[6]) * v + t[4]) * v + t[2]) * v) + t[0];
        const double denominator =
            ((((((t[11] * v + t[9]) * v + t[7]) * v + t[5]) * v + t[3]) * v + t[1]) * v) + 1.0;
        return numerator / denominator;
    }

    // dF/dv, by the quotient rule on the same two polynomials.
    double slope(double v) const
    {
        const double numerator =
            ((((((t[12] * v + t[10]) * v + t[8]) * v + t[6]) * v + t[4]) * v + t[2]) * v) + t[0];
        const double denominator =
            ((((((t[11] * v + t[9]) * v + t[7]) * v + t[5]) * v + t[3]) * v + t[1]) * v) + 1.0;
        const double numeratorSlope =
            (((((6.0 * t[12] * v + 5.0 * t[10]) * v + 4.0 * t[8]) * v + 3.0 * t[6]) * v + 2.0 * t[4]) * v) + t[2];
        const double denominatorSlope =
            (((((6.0 * t[11] * v + 5.0 * t[9]) * v + 4.0 * t[7]) * v + 3.0 * t[5]) * v + 2.0 * t[3]) * v) + t[1];
        return (numeratorSlope * denominator - numerator * denominatorSlope) / (denominator * denominator);
    }
};

// The fitted curves, each for the supply and plate resistor it was measured with.
struct TriodeCurveSets {
    static const TriodeCurve headSet1; // 360 V, 100 k
    static const TriodeCurve headSet2; // 360 V, 220 k
    static const TriodeCurve headSet3; // 350 V, 100 k
    static const TriodeCurve headSet4; // 378 V, 220 k
    static const TriodeCurve ulvrenSetA; // 273.79 V, 100 k
    static const TriodeCurve ulvrenSetB; // 278 V, 100 k
};

// What differs between the products that share this stage: where the valve is taken as cut
// off, and how the quiescent operating point is searched.
struct TriodeSettings {
    double cutoffVolts;      // grid-to-cathode voltage below which no plate current flows
    int operatingPointUpdates; // damped fixed-point updates from the plate-voltage guess
    double damping;
};

struct TriodeSettingsSets {
    static const TriodeSettings head;
    static const TriodeSettings ulvren;
};

struct TriodeStage {
    double Rg, Rk, Ck, supply, Rp, Ra, Rb, Cc;
    TriodeCurve curve;
    double cutoff;

    double h;                // grid-conduction constant
    double halfInverseH;     // 1 / (2 h)
    double gridConductance;  // 1 / Rg
    double plateConductance; // 1 / Rp
    double cathodeCoefficient; // kc, backward Euler of the bypassed cathode resistor
    double couplingCoefficient; // kcc, the coupling capacitor's one-pole high-pass

    // The cathode update takes the plate current of the previous sample. With a large,
    // lightly bypassed cathode resistor that feedback overshoots at low running rates: the
    // update's gain at the operating point falls below -1, and the cathode swings from sample
    // to sample by itself, even in silence. Only there the update is made implicit at the
    // operating point's current slope, which keeps every resting point and damps the swing;
    // at rates where the plain update is stable nothing changes.
    double quiescentCurrentSlope; // dIp/dVk at the operating point, A/V (negative)
    double cathodeFeedback;       // -kc dIp/dVk; 0 while the plain update is stable
    double cathodeFeedbackScale;  // 1 / (1 + cathodeFeedback)

    double plateCurrent;
    double gridCurrent;
    double gridVoltage;
    double cathodeVoltage;
    double plateVoltage;
    double output;

    // Stores the components and the curve, finds the operating point with the grid at 0 V
    // starting from the plate-voltage guess Vp0, and computes the rate coefficients.
    void setup(double Rg, double Rk, double Ck, double supply, double Rp, double Vp0, double Ra, double Rb,
               double Cc, double rate, const TriodeCurve& curve, const TriodeSettings& settings);
    // Recomputes the two rate coefficients only: a rate change keeps the operating point.
    void setRate(double rate);

    // x is the grid input in volts and becomes the stage's output; rate is the rate the
    // stage runs at.
    void process(double& x, double rate)
    {
        const double Vk = cathodeVoltage;
        const double d = x - Vk;
        // Above the cathode the grid conducts: the grid-to-cathode voltage u solves
        // u + h u^2 = d, so the grid stays close to the cathode and the rest drops across Rg.
        const double Vg = d >= 0.0 ? Vk + (std::sqrt(1.0 + 4.0 * h * d) - 1.0) * halfInverseH : x;
        gridVoltage = Vg;
        gridCurrent = (x - Vg) * gridConductance;

        const double v = Vg - Vk;
        double Vp = (v < cutoff ? supply : curve(v)) + Vk;
        // The plate-to-cathode voltage never exceeds the supply.
        const double limit = supply + Vk;
        if (Vp > limit)
            Vp = limit;
        plateCurrent = (supply - Vp) * plateConductance;

        // The output is the plate's swing: a rising grid gives a falling output.
        output = couplingCoefficient * (output + Vp - plateVoltage);
        plateVoltage = Vp;
        x = output;

        double newVk = cathodeCoefficient * (Ck * Vk * rate + plateCurrent + gridCurrent);
        if (cathodeFeedback != 0.0)
            newVk = (newVk + cathodeFeedback * Vk) * cathodeFeedbackScale;
        if (newVk <= 0.0)
            newVk = 0.0;
        cathodeVoltage = newVk;
    }
};

// One stage's parts list as data: ohms, farads, volts; Vp0 is the plate voltage the
// operating-point search starts from.
struct TriodeRow {
    double Rg, Rk, Ck, supply, Rp, Vp0, Ra, Rb, Cc;
    const TriodeCurve& curve;
};

inline void setUp(TriodeStage& stage, const TriodeRow& row, double rate, const TriodeSettings& settings)
{
    stage.setup(row.Rg, row.Rk, row.Ck, row.supply, row.Rp, row.Vp0, row.Ra, row.Rb, row.Cc, rate, row.curve,
                settings);
}
