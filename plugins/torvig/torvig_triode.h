// The Torvig's two triode stage types: the shared stage with the Torvig's settings, one
// with the usual sixth-order plate curve (channel 1), one with an eighth-order curve
// (channel 2).
#pragma once

#include "triode_stage.h"

namespace torvig {

// Rational fit of the loaded stage's plate-to-cathode voltage against its grid-to-cathode
// voltage v: even coefficients form the eighth-degree numerator, odd ones the denominator
// (whose constant term is 1).
struct TriodeCurveA {
    double t[17];

    double operator()(double v) const
    {
        const double numerator =
            ((((((((t[16] * v + t[14]) * v + t[12]) * v + t[10]) * v + t[8]) * v + t[6]) * v + t[4]) * v + t[2]) *
             v) +
            t[0];
        const double denominator =
            ((((((((t[15] * v + t[13]) * v + t[11]) * v + t[9]) * v + t[7]) * v + t[5]) * v + t[3]) * v + t[1]) *
             v) +
            1.0;
        return numerator / denominator;
    }
};

using TriodeStageA = BasicTriodeStage<TriodeCurveA>;
using TriodeStageB = BasicTriodeStage<TriodeCurve>;

struct TorvigCurves {
    static const TriodeCurveA curveA1; // 350 V, 220 k
    static const TriodeCurveA curveA2; // 400 V, 100 k
    static const TriodeCurveA curveA3; // 400 V, 100 k
    static const TriodeCurve curveB1;  // 300 V, 100 k
    static const TriodeCurve curveB2;  // 300 V, 100 k
    static const TriodeCurve curveB3;  // 300 V
};

// Softer grid conduction, a long damped search, no plate limit, the supply taken from the
// curve at cut-off and the effective cathode capacitance; cut-off at -10 V (A) or -8 V (B).
extern const TriodeSettings kStageASettings;
extern const TriodeSettings kStageBSettings;

// One stage's parts list: ohms, farads, volts.
template <typename Curve> struct TriodeRow {
    double Rg, Rk, Ck, supply, Rp, Vp0, Ra, Rb, Cc;
    const Curve& curve;
};

extern const TriodeRow<TriodeCurve> kCh1Stage1Row, kCh1Stage2Row, kCh1Stage3Row, kCh1Stage4Row;
extern const TriodeRow<TriodeCurveA> kCh2Stage1Row, kCh2Stage2Row, kCh2Stage3Row, kCh2Stage4Row;

inline void setUp(TriodeStageB& stage, const TriodeRow<TriodeCurve>& r, double rate)
{
    stage.setup(r.Rg, r.Rk, r.Ck, r.supply, r.Rp, r.Vp0, r.Ra, r.Rb, r.Cc, rate, r.curve, kStageBSettings);
}

inline void setUp(TriodeStageA& stage, const TriodeRow<TriodeCurveA>& r, double rate)
{
    stage.setup(r.Rg, r.Rk, r.Ck, r.supply, r.Rp, r.Vp0, r.Ra, r.Rb, r.Cc, rate, r.curve, kStageASettings);
}

} // namespace torvig
