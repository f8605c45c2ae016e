// The head's amp model on one oversampled sample of one side: input gain and input stage,
// the active voicing's chain, then the common power section (tone stack, contour and
// power-amp gains, power-amp curve, DC blocker). Everything runs in double.
#pragma once

#include <cmath>

#include "head_side_state.h"
#include "power_amp_curve.h"

namespace head {

enum class Voicing { Clean = 0, Crunch = 1, Overdrive = 2 };

// Knob-derived values, taken once per audio block.
struct AmpBlockValues {
    double input;
    double crunchDrive;    // driveTaper(Drive1)
    double overdriveDrive; // driveTaper(Drive2)
    double low, mid, high, contour;
    double contourGain;
    double powerAmpGain;
};

// The switches as the engine sees them, read at every oversampled pair.
struct AmpSwitches {
    Voicing voicing;
    bool bright;
    bool boost;
};


// Drive knob law: 0.089125 at 0 (the drive never mutes), 0.29855 at 0.5, 1.000025 at 1.
inline double driveTaper(double d) { return 0.9841 * d * d - 0.0732 * d + 0.089125; }
// Level into the power section: 0.0078375 at 0, 0.021669 at 1.
inline double contourGain(double c) { return (1.0298 * c - 0.1077 * c * c + 0.5225) * 0.015; }
// 0.1 to 1.0.
inline double powerAmpGain(double p) { return 0.9 * p + 0.1; }

// Only the positive half is limited, towards 250.
inline double softLimit(double s)
{
    constexpr double kCeiling = 250.0;
    constexpr double kRate = 0.004;
    return s > 0.0 ? kCeiling * (1.0 - std::exp(-kRate * s)) : s;
}

namespace chain {

// Fixed voicing gains.
constexpr double kCleanInputGain = 0.22;
constexpr double kCleanBrightGain = 0.1;
constexpr double kCleanNormalGain = 0.0766;
constexpr double kCleanBrightMakeUp = 5.3;
constexpr double kCleanNormalMakeUp = 6.0;
// The bright shelf's gain at 0 Hz, applied flat when Bright is off.
constexpr double kCrunchNormalGain = 0.5;
constexpr double kBoostGain = 2.0;
constexpr double kOverdriveInterstageGain = 1.8;

inline double clean(HeadSideState& st, double s, bool bright, double rate)
{
    s = kCleanInputGain * s;
    if (bright) {
        Biquad::process(st.cleanBrightShelf, s);
        s = kCleanBrightGain * s;
    } else {
        s = kCleanNormalGain * s;
    }
    st.cleanStage1.process(s, rate);
    Biquad::process(st.cleanShelf, s);
    Biquad::process(st.cleanLowpass, s);
    st.cleanStage2.process(s, rate);
    return (bright ? kCleanBrightMakeUp : kCleanNormalMakeUp) * s;
}

inline double crunch(HeadSideState& st, double s, bool bright, double drive, double rate)
{
    if (bright)
        Biquad::process(st.crunchBrightShelf, s);
    else
        s = kCrunchNormalGain * s;
    s = s * drive;
    st.crunchStage1.process(s, rate);
    Biquad::process(st.crunchShelf, s);
    Biquad::process(st.crunchLowpass, s);
    st.crunchStage2.process(s, rate);
    return softLimit(s);
}

inline double overdrive(HeadSideState& st, double s, bool bright, bool boost, double drive, double rate)
{
    Biquad::process(st.overdriveInputShelf, s);
    s = s * drive;
    Biquad::process(st.overdriveLowpass2257, s);
    st.overdriveStage1.process(s, rate);
    if (boost)
        s = kBoostGain * s;
    s = kOverdriveInterstageGain * s;
    Biquad::process(st.overdriveLowpass, s);
    st.overdriveStage2.process(s, rate);
    s = softLimit(s);
    if (bright)
        Biquad::process(st.overdriveBrightPeak, s);
    return s;
}

} // namespace chain

// One pass on one oversampled sample. Every block keeps its own state, so running p's whole
// pass and then q's equals running each step on p and then on q.
inline float ampPass(HeadSideState& st, float in, const AmpBlockValues& v, const AmpSwitches& sw, double rate)
{
    double s = static_cast<double>(in) * v.input;
    st.inputStage.process(s, rate);
    switch (sw.voicing) {
    case Voicing::Overdrive:
        s = chain::overdrive(st, s, sw.bright, sw.boost, v.overdriveDrive, rate);
        break;
    case Voicing::Crunch:
        s = chain::crunch(st, s, sw.bright, v.crunchDrive, rate);
        break;
    case Voicing::Clean:
        s = chain::clean(st, s, sw.bright, rate);
        break;
    }
    double low = v.low, mid = v.mid, high = v.high, contour = v.contour;
    st.toneStack.process(low, mid, high, contour, s);
    s = s * v.contourGain * v.powerAmpGain;
    applyPowerAmpCurve(s);
    Biquad::process(st.dcBlocker, s);
    return static_cast<float>(s);
}

} // namespace head
