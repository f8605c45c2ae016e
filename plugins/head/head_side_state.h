// The DSP state of one audio side of the head: side A runs the left input (or mono),
// side B the right input in stereo only. Both are designed alike, even in mono.
#pragma once

#include "biquad.h"
#include "oversampling_stages.h"
#include "tone_stack.h"
#include "triode_stage.h"

namespace head {

struct HeadSideState : OversamplingStages {
    // Fixed filters of the three voicings; equal designs keep separate state.
    Biquad cleanBrightShelf;
    Biquad crunchBrightShelf;
    Biquad cleanShelf;
    Biquad crunchShelf;
    Biquad overdriveInputShelf;
    Biquad overdriveLowpass2257;
    Biquad cleanLowpass;
    Biquad crunchLowpass;
    Biquad overdriveLowpass;
    Biquad overdriveBrightPeak;
    // 2 Hz, after the power-amp curve, resting at the curve's output for silence.
    Biquad dcBlocker;
    ToneStack toneStack;

    TriodeStage inputStage;
    TriodeStage cleanStage1;
    TriodeStage cleanStage2;
    TriodeStage crunchStage1;
    TriodeStage crunchStage2;
    TriodeStage overdriveStage1;
    TriodeStage overdriveStage2;

    // Sets up the seven triode stages from the component rows at this rate, operating
    // points included. Runs once, when the plug-in is built.
    void setUpStages(double rate);
    // Rate coefficients of the seven stages only; their state carries on.
    void setStageRates(double rate);
    // Every biquad restarts from rest, the tone stack restarts, the resamplers get their
    // coefficients and keep their histories.
    void designFilters(double rate);

    // False once any filter, stage or resampler history has gone infinite or NaN, or so far
    // beyond anything playing reaches that it would take seconds to drain.
    bool stateIsFinite() const;
    // Back to the state a fresh instance starts from: resampler histories zero, every filter
    // at rest, the stages at their operating points. designRate is factor x host rate,
    // stageRate the rate the stages last got.
    void restart(double designRate, double stageRate);
};

} // namespace head
