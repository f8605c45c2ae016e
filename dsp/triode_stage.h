// One common-cathode triode gain stage, sample by sample: grid conduction above the cathode,
// the plate-to-cathode voltage from a fitted curve of the loaded valve, cut-off and supply
// limits, the plate current, a bypassed cathode resistor and the coupling capacitor into the
// next stage. Units: volts, amperes, ohms, farads, samples per second.
#pragma once

#include <cmath>
#include <utility>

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
// off, how the quiescent operating point is searched, and the few circuit details in which
// the Torvig's stages depart from the others.
struct TriodeSettings {
    double cutoffVolts;      // grid-to-cathode voltage below which no plate current flows
    int operatingPointUpdates; // damped fixed-point updates from the plate-voltage guess
    double damping;
    double gridConductionPerOhm = 0.00375; // h per ohm of grid resistor
    // The plate-to-cathode voltage never exceeds the supply.
    bool limitsPlate = true;
    // After the search the supply becomes the curve's value at the cut-off voltage, so the
    // curve and the cut-off branch meet without a step.
    bool supplyFromCutoff = false;
    // The cathode update uses the capacitance seen through the valve's own cathode
    // resistance and plate load rather than the bare bypass capacitor.
    bool effectiveCathodeCapacitance = false;
};

struct TriodeSettingsSets {
    static const TriodeSettings head;
    static const TriodeSettings ulvren;
};

// The stage is written once for any curve type with operator()(double) -> double; the head
// and the Ulvren use TriodeCurve, the Torvig also a curve of higher order.
template <typename Curve> struct BasicTriodeStage {
    double Rg, Rk;
    double Ck; // the capacitance of the cathode update (effective or bare, by the settings)
    double supply, Rp, Ra, Rb, Cc;
    Curve curve;
    double cutoff;
    bool limitsPlate;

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
               double Cc, double rate, const Curve& curve, const TriodeSettings& settings);
    // Recomputes the two rate coefficients only: a rate change keeps the operating point.
    void setRate(double rate);

    // x is the grid input in volts and becomes the stage's output; rate is the rate the
    // stage runs at.
    void process(double& x, double rate)
    {
        const double Vk = cathodeVoltage;
        const double d = x - Vk;
        // Above the cathode the grid conducts (at d = 0 both branches give x): the grid-to-cathode voltage u solves
        // u + h u^2 = d, so the grid stays close to the cathode and the rest drops across Rg.
        const double Vg = d >= 0.0 ? Vk + (std::sqrt(1.0 + 4.0 * h * d) - 1.0) * halfInverseH : x;
        gridVoltage = Vg;
        gridCurrent = (x - Vg) * gridConductance;

        const double v = Vg - Vk;
        double Vp = (v < cutoff ? supply : curve(v)) + Vk;
        if (limitsPlate) {
            const double limit = supply + Vk;
            if (Vp > limit)
                Vp = limit;
        }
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

namespace triode_detail {
// Keeps the divisions finite for a zero resistor without moving any real value.
constexpr double kTinyOhms = 1e-20;
// The effective cathode capacitance: the bypass capacitor seen through the valve's cathode
// resistance (its gain 101 and the half of it at the cathode) and the plate load.
inline double effectiveCathodeCapacitance(double Rk, double Ck, double Rp, double Ra, double Rb)
{
    const double RL = (Ra + Rb) * Rp / (Ra + Rb + Rp);
    return Ck / std::sqrt(1.0 + 101.0 * Rk / (0.5 * 101.0 * Rk + 2.0 * (RL + 62500.0)));
}
template <typename Curve, typename = void> constexpr bool hasSlope = false;
template <typename Curve>
constexpr bool hasSlope<Curve, decltype(void(std::declval<const Curve&>().slope(0.0)))> = true;
} // namespace triode_detail

template <typename Curve>
void BasicTriodeStage<Curve>::setup(double Rg_, double Rk_, double Ck_, double supply_, double Rp_, double Vp0,
                                    double Ra_, double Rb_, double Cc_, double rate, const Curve& curve_,
                                    const TriodeSettings& settings)
{
    using triode_detail::kTinyOhms;
    Rg = Rg_;
    Rk = Rk_;
    supply = supply_;
    Rp = Rp_;
    Ra = Ra_;
    Rb = Rb_;
    Cc = Cc_;
    Ck = settings.effectiveCathodeCapacitance ? triode_detail::effectiveCathodeCapacitance(Rk, Ck_, Rp, Ra, Rb)
                                              : Ck_;
    curve = curve_;
    cutoff = settings.cutoffVolts;
    limitsPlate = settings.limitsPlate;

    h = settings.gridConductionPerOhm * Rg + kTinyOhms;
    halfInverseH = 1.0 / (2.0 * h);
    gridConductance = 1.0 / (Rg + kTinyOhms);
    plateConductance = 1.0 / (Rp + kTinyOhms);

    // Quiescent point with the grid at 0 V: the cathode sits at Rk Ip, so the grid-to-cathode
    // voltage is -Vk; damped updates settle the plate voltage on the load line.
    double Vp = Vp0;
    double Ip = 0.0;
    double Vk = 0.0;
    for (int i = 0; i < settings.operatingPointUpdates; ++i) {
        Ip = (supply - Vp) / (Rp + kTinyOhms);
        Vk = Rk * Ip;
        Vp = Vp + settings.damping * (Vk + curve(-Vk) - Vp);
    }
    plateVoltage = Vp;
    plateCurrent = Ip;
    cathodeVoltage = Vk;
    // With the grid at rest, Vp = F(-Vk) + Vk and Ip = (supply - Vp) / Rp. Curves without a
    // slope never take the implicit update.
    if constexpr (triode_detail::hasSlope<Curve>)
        quiescentCurrentSlope = (curve.slope(-Vk) - 1.0) * plateConductance;
    else
        quiescentCurrentSlope = 0.0;

    gridVoltage = 0.0;
    gridCurrent = 0.0;
    output = 0.0;

    if (settings.supplyFromCutoff)
        supply = curve(cutoff);

    setRate(rate);
}

template <typename Curve> void BasicTriodeStage<Curve>::setRate(double rate)
{
    const double T = 1.0 / rate;
    cathodeCoefficient = T * Rk / (T + Rk * Ck);
    const double u = (Ra + Rb) * Cc;
    couplingCoefficient = u / (u + T);

    // Gain of the plain cathode update around the operating point: the bypass capacitor's
    // share tau / (T + tau) plus the current feedback kc dIp/dVk.
    const double feedback = -cathodeCoefficient * quiescentCurrentSlope;
    const double bypassShare = cathodeCoefficient * Ck * rate;
    const bool overshoots = bypassShare - feedback < -1.0;
    cathodeFeedback = overshoots ? feedback : 0.0;
    cathodeFeedbackScale = 1.0 / (1.0 + cathodeFeedback);
}

using TriodeStage = BasicTriodeStage<TriodeCurve>;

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
