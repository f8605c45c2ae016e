// The DSP state of one audio side of the Ulvren: side A runs the left input (or mono),
// side B the right input in stereo only. Both are designed alike, even in mono.
#pragma once

#include "biquad.h"
#include "oversampling_stages.h"
#include "tone_stack.h"
#include "triode_stage.h"

namespace ulvren {

enum Side { kSideA = 0, kSideB = 1 };

struct UlvrenSideState : OversamplingStages {
    Biquad parallelLowpass; // parallel channel, after the mix
    Biquad serialLowpass1;  // serial channel, after serialShelf1
    Biquad serialLowpass2;  // serial channel, after serialShelf2
    Biquad parallelShelf;   // parallel channel, on T2's output
    Biquad serialShelf1;    // serial channel, after the drive gain
    Biquad serialShelf2;    // serial channel, after T5
    ToneStack toneStack;    // after the preamp, both channels

    // T1 to T3 form the parallel channel, T4 to T6 the serial one.
    TriodeStage t1, t2, t3, t4, t5, t6;

    // 2 Hz, the last step at the oversampled rate, resting at the chain's output for silence.
    Biquad dcBlocker;

    // Sets up the six triode stages from the component rows at this rate, operating points
    // included. Runs once, when the plug-in is built. Side B's T4 starts its operating-point
    // search from another plate voltage, so the two sides are not bit-identical.
    void setUpStages(Side side, double rate);
    // Rate coefficients of the six stages only; their state carries on.
    void setStageRates(double rate);
    // Every biquad restarts from rest, the tone stack restarts, the resamplers get their
    // coefficients (all three stages, whatever the factor) and keep their histories.
    void designFilters(double rate);

    // False once any filter, stage or resampler history has gone infinite or NaN.
    bool stateIsFinite() const;
    // Back to the state a fresh instance starts from: resampler histories zero, every filter
    // at rest, the stages at their operating points. designRate is factor x host rate,
    // stageRate the rate the stages last got.
    void restart(Side side, double designRate, double stageRate);
};

// The input-history rest value of the DC blocker.
constexpr double kDcBlockerRestValue = 0.001348233;

} // namespace ulvren
