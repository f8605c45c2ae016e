// The DSP state of one audio side of the Torvig: side A runs the left input (or mono), side
// B the right input in stereo only. Both are designed alike, even in mono.
#pragma once

#include "biquad.h"
#include "half_band_resampler.h"
#include "tone_stack.h"
#include "torvig_networks.h"
#include "torvig_triode.h"

namespace torvig {

struct TorvigSideState {
    RcLowpass rcLowpass1; // channel 1 only
    RcLowpass rcLowpass2;
    RcLowpass rcLowpass3;
    Biquad lowpass7k; // channel 1 only
    Biquad lowpass8k;
    Biquad lowpass9k;
    PotRCStage presence0; // with Stack variant 0
    TriodeStageB ch1Stage1;
    TriodeStageB ch1Stage2;
    TriodeStageB ch1Stage3;
    TriodeStageB ch1Stage4;
    Biquad fixedDivider; // channel 2 only
    PotBiquad drivePot;  // channel 2 only
    PotRCStage presence1; // with Stack variant 1
    TriodeStageA ch2Stage1;
    TriodeStageA ch2Stage2;
    TriodeStageA ch2Stage4;
    TriodeStageA ch2Stage3;
    ToneStack toneStack0;
    ToneStack toneStack1;

    HalfBandResampler6 stage1Up;
    HalfBandResampler6 stage1Down;
    HalfBandResampler4 stage2Up;
    HalfBandResampler4 stage2Down;
    HalfBandResampler2 stage3Up;
    HalfBandResampler2 stage3Down;

    // The 30 Hz high-pass at the end of the side's chain.
    Biquad highpass30;

    void clearResamplers();
    // Sets up the eight triode stages from their rows at this rate, operating points
    // included. Runs once, when the plug-in is built.
    void setUpStages(double rate);
    // Everything that depends on the rate: the stages' two coefficients (their state carries
    // on), the filters and networks (restarting from rest) and the resampler coefficients
    // (their histories carry on). T is the period of rate.
    void design(double rate, double T);

    // False once any filter, stage or resampler history has gone infinite or NaN.
    bool stateIsFinite() const;
    // Back to the state a fresh instance starts from: resampler histories zero, every filter
    // at rest, the stages at their operating points for this rate.
    void restart(double rate, double T);
};

} // namespace torvig
