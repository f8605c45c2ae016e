// The Torvig's chain on one oversampled pair of one side: the preamp of the selected channel,
// the tone stack and presence network of the selected Stack variant, the contour gain and
// the 30 Hz high-pass. Every step handles the earlier sample, then the later one.
#pragma once

#include "torvig_side_state.h"

namespace torvig {

// Rhythm takes a quarter of the signal after the second stage; Stack variant 1's level.
constexpr double kRhythmGain = 0.25;
constexpr double kStack1Gain = 0.75;

// What the chain reads from the plug-in, taken once per pair.
struct ChainValues {
    bool channel2;
    bool lead;
    bool stackVariant1;
    double drive; // the smoothed drive value
    double low;   // tapered
    double mid;
    double high;
    double contour;  // clamped
    double presence; // clamped
    double contourGain;
    double rate; // the oversampled rate the triode stages run at
};

void processPreamp(TorvigSideState& side, double& p, double& q, const ChainValues& v);
void processChain(TorvigSideState& side, double& p, double& q, ChainValues& v);

} // namespace torvig
