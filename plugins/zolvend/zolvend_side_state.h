// The DSP state of one audio side of the Zolvend: side A runs the left input (or mono),
// side B the right input in stereo only. The two differ only in the tone network's C4.
#pragma once

#include "gain_network.h"
#include "half_band_resampler.h"
#include "table_triode_stage.h"
#include "tone_network.h"

namespace zolvend {

// Rest plate voltages of the three stages, which the networks' input histories start from.
struct OperatingPoints {
    double stage[3];
};

// Control values the chain reads, per host sample.
struct ChainControls {
    double gain; // gain network pot position
    double tone; // tone network control t (A = 1 - t)
};

struct ZolvendSideState {
    TableTriodeStage stage1;
    TableTriodeStage stage2;
    TableTriodeStage stage3;
    // One-pole DC blocker between stages 2 and 3.
    double dcK;
    double dcY;
    double dcXPrev;
    GainNetwork gainNetwork;
    ToneNetwork toneNetwork;

    HalfBandResampler6 stage1Up;
    HalfBandResampler6 stage1Down;
    HalfBandResampler4 stage2Up;
    HalfBandResampler4 stage2Down;
    HalfBandResampler2 stage3Up;
    HalfBandResampler2 stage3Down;

    void clearResamplers();
    // Sets the three stages up at this rate and returns their rest plate voltages.
    OperatingPoints setUpStages(double rate);
    // Designs every rate-dependent block at the oversampled rate: the stages' cathode
    // coefficients (their state carries on), the DC blocker and both networks from rest at
    // the operating points, and the resampler coefficients (histories kept).
    void design(double rate, const OperatingPoints& points, double toneC4);

    // Back to the rest state of a fresh instance at this oversampled rate: stages at their
    // operating points, networks and DC blocker designed anew, resamplers cleared.
    void restart(double rate, const OperatingPoints& points, double toneC4);
    // Whether every running state is finite (a NaN or an infinity never leaves on its own).
    bool stateIsFinite() const;

    // The amp chain on one oversampled sample.
    void chain(double& x, const ChainControls& controls, double rate)
    {
        constexpr double kInterstageGain = 0.909;
        stage1.process(x, rate);
        gainNetwork.process(controls.gain, x);
        stage2.process(x, rate);
        dcY = dcK * (dcY + x - dcXPrev);
        dcXPrev = x;
        x = kInterstageGain * dcY;
        stage3.process(x, rate);
        toneNetwork.process(controls.tone, x);
    }
};

// C4 of the tone network on each side.
constexpr double kLeftToneC4 = 2.8e-9;
constexpr double kRightToneC4 = 2.2e-9;

} // namespace zolvend
