// The Ulvren's treatment of one oversampled sample of one side: input gain, the selected
// preamp channel, soft clip, tone stack, contour gain and the DC blocker. Everything runs in
// double. The two samples of a pair go through one after the other, the earlier first; each
// stateful part therefore sees them in time order.
#pragma once

#include <cmath>

#include "ulvren_parameters.h"
#include "ulvren_side_state.h"

namespace ulvren {

// Knob-derived values, taken once per audio block.
struct ChainBlockValues {
    double input;
    double low, mid, high, contour;
    double contourGain;
};

// What the preamp reads at every oversampled pair.
struct PreampControls {
    int channel; // kParallelChannel or kSerialChannel
    int boost;   // 0 or 1
    double mix;  // Mix PLS
    double drive; // driveGain(Drive)
};

// 0.0209 at Contour 0, 0.057784 at 1.
inline double contourGain(double c) { return 0.04 * (0.5225 + 1.0298 * c - 0.1077 * c * c); }

// Only the positive half is limited, towards 40, with slope 1 at 0.
inline double softClip(double s)
{
    constexpr double kCeiling = 40.0;
    constexpr double kRate = 0.025;
    return s > 0.0 ? kCeiling * (1.0 - std::exp(-kRate * s)) : s;
}

namespace chain {

// T2's shelved path is weighted 2.5 against T1's at full Mix PLS.
constexpr double kMixWeight = 2.5;
constexpr double kSerialInputGain = 2.0;
constexpr double kBoostDriveFactor = 3.0;
constexpr double kSerialOutputGain = 0.52;
// The boost's offset; the DC blocker removes it again.
constexpr double kBoostOffset = 0.1;

// Two stages fed with the same sample, blended by Mix PLS, then a third.
inline double parallel(UlvrenSideState& s, double x, const PreampControls& c, double rate)
{
    double p1 = x;
    s.t1.process(p1, rate);
    double p2 = x;
    s.t2.process(p2, rate);
    Biquad::process(s.parallelShelf, p2);
    double y = (kMixWeight * c.mix * p2 + (1.0 - c.mix) * p1) * c.drive;
    Biquad::process(s.parallelLowpass, y);
    s.t3.process(y, rate);
    return y;
}

// Three stages in a row; the boost raises the gain into the second.
inline double serial(UlvrenSideState& s, double x, const PreampControls& c, double rate)
{
    double y = x * kSerialInputGain;
    s.t4.process(y, rate);
    y *= c.boost == 1 ? c.drive * kBoostDriveFactor : c.drive;
    Biquad::process(s.serialShelf1, y);
    Biquad::process(s.serialLowpass1, y);
    s.t5.process(y, rate);
    Biquad::process(s.serialShelf2, y);
    Biquad::process(s.serialLowpass2, y);
    s.t6.process(y, rate);
    return kSerialOutputGain * y - kBoostOffset * c.boost;
}

} // namespace chain

inline double processPreamp(UlvrenSideState& s, double x, const PreampControls& c, double rate)
{
    return c.channel == kSerialChannel ? chain::serial(s, x, c, rate) : chain::parallel(s, x, c, rate);
}

// One oversampled sample; the frame hands it over as the double of its float and rounds the
// result to float where it enters a down-sampler.
inline double treatSample(UlvrenSideState& s, double sample, const ChainBlockValues& v, const PreampControls& c,
                          double rate)
{
    double x = sample * v.input;
    x = softClip(processPreamp(s, x, c, rate));
    double low = v.low, mid = v.mid, high = v.high, contour = v.contour;
    s.toneStack.process(low, mid, high, contour, x);
    x *= v.contourGain;
    Biquad::process(s.dcBlocker, x);
    return x;
}

} // namespace ulvren
