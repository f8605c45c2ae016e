// One audio side of the amplifier at the oversampled rate: input network and first triode,
// drive network and second triode, the tabled third stage, a 10 Hz high-pass, the fourth
// stage's network and triode, the clamped polynomial power stage, a second 10 Hz high-pass
// and one of the two tone paths.
#pragma once

#include "curve_table.h"

#include <cmath>
#include "grid_networks.h"
#include "tone_networks.h"
#include "transfer_curve.h"
#include "triode_model.h"

// One parameter slot. The taper, when set, gives the slot an audio-style law: 0.2 v below
// the middle, 1.8 v - 0.8 above, so that 0.5 maps to 0.1 and 1 to 1.
template <class Value> struct ChannelSlot {
    static constexpr double kMoved = 1e-6;

    Value value;
    bool changed = false;
    bool taper = false;

    explicit ChannelSlot(Value initial) : value(initial) {}

    void Set(double v)
    {
        const Value old = value;
        double shaped = v;
        if (taper)
            shaped = v < 0.5 ? 0.2 * v : 1.8 * v - 0.8;
        value = static_cast<Value>(shaped);
        if (std::fabs(static_cast<double>(value) - static_cast<double>(old)) > kMoved)
            changed = true;
    }

    // Reads and clears the flag.
    bool Take()
    {
        const bool was = changed;
        changed = false;
        return was;
    }
};
using ChannelParam = ChannelSlot<double>;
using ChannelSwitch = ChannelSlot<int>;

// A stage's parts: supply, plate resistor, cathode resistor, the next stage's input
// resistance, cathode bypass and coupling capacitors.
struct StageComponents {
    double Bplus, Rp, Rk, RL, Ck, Cc;
};

struct AmpChannel {
    static const StageComponents kStage1, kStage2, kStage4;
    static constexpr double kHighPassHz = 10.0;
    static constexpr double kClampHigh = 28.2015; // V, the power stage's input range
    static constexpr double kClampLow = -47.3143;
    static constexpr double kOutputScale = 0.06;
    static constexpr double kSpeakerLoad = 16.0;  // Ω, the output network's loop gain
    static constexpr double kFeedbackShare = 0.95;
    // V across the input capacitor. Full-scale input at the highest Input setting charges it by
    // about 0.02 V, input held at +6 dBFS by 0.9 V; from 2 V the first stage still plays at its
    // fresh level (within 1 dB) a second later. Beyond that only input far above full scale
    // gets it (a tenth of a second at +40 dBFS charges it by 7 V and more), and the R2 C1 of 22 s
    // would hold the stage cut off for most of a minute.
    static constexpr double kMostInputCharge = 2.0;

    ChannelParam Input{0.5}, Output{0.5}, Drive{0.5}, Bass{0.5}, LoMid{0.5}, HiMid{0.5}, High{0.5};
    ChannelSwitch Tone{0}, Gain{0};

    RcHighPass hpA, hpB;
    TransferCurve transfer;
    InputNetwork inputNetwork;
    DriveNetwork driveNetwork;
    Stage4Network stage4Network;
    ThreeBandStack threeBand;
    FourBandStack fourBand;
    TriodeModel stage1, stage2, stage4;
    HighNetwork highNetwork;
    double rate = 0.0;
    double s = 0.0;

    // Builds the triode tables, or takes them from a channel already prepared (both sides
    // hold the same stages), then tunes everything for the oversampled rate and starts every
    // stage and high-pass at its operating point.
    void Prepare(double oversampledRate, const AmpChannel* solved = nullptr);
    void SetSampleRate(double oversampledRate);
    void UpdateParams();
    // Whether every state a listener would wait on is finite and within its physical range.
    bool StateWithinRange() const;
    // Every state back where a fresh channel starts; the designs for the rate and settings stay.
    void Restart();

    // The oversampler multiplies each sub-sample by this before the chain.
    double InputValue() const { return Input.value; }

    static double PowerStage(double v)
    {
        if (v > kClampHigh)
            v = kClampHigh;
        if (v < kClampLow)
            v = kClampLow;
        const double v2 = v * v;
        const double v5 = v2 * v2 * v;
        const double v6 = v5 * v;
        const double v7 = v6 * v;
        return 4.493 + 2.991 * v + 0.003897 * v2 - 1.73e-7 * v5 - 3.131e-9 * v6 - 4.637e-11 * v7;
    }

    void LookupTransferCurve(double& sample)
    {
        sample = sample + 1e-20;
        sample = transfer.curve.Lookup(sample);
    }

    double ProcessSample(double sample) { return OutputStages(MiddleStages(InputStage(sample))); }

    // The chain over a run of sub-samples, one part after the other over the whole run. No
    // part reads a later part's state, so every part meets its samples in time order and each
    // sample takes the bits ProcessSample gives it; what changes is that a part's own loops
    // are the only chains between its samples, so the core overlaps consecutive samples
    // instead of waiting out the whole chain of one before the next.
    void ProcessRun(double* samples, int count)
    {
        for (int i = 0; i < count; ++i)
            samples[i] = InputStage(samples[i]);
        for (int i = 0; i < count; ++i)
            samples[i] = MiddleStages(samples[i]);
        for (int i = 0; i < count; ++i)
            samples[i] = OutputStages(samples[i]);
    }

    // The parts of the chain, as ProcessSample runs them: the input network and first stage;
    // the drive network, second stage, tabled third stage and first high-pass; the fourth
    // stage, power stage, second high-pass and tone path.
    double InputStage(double sample)
    {
        inputNetwork.Process(sample + 1e-20, stage1);
        return stage1.Step();
    }

    double MiddleStages(double v)
    {
        driveNetwork.Process(v, stage2);
        v = stage2.Step();
        LookupTransferCurve(v);
        return hpA.Process(v + 1e-20) + 1e-20;
    }

    double OutputStages(double v)
    {
        stage4Network.Process(v, stage4);
        v = stage4.Step();
        v = PowerStage(v);
        v = hpB.Process(v + 1e-20) + 1e-20;
        if (Tone.value == 0) {
            v = v + 1e-20;
            v = threeBand.Process(v);
            highNetwork.Process(v);
        } else {
            v = fourBand.Process(v);
        }
        s = v;
        return v * kOutputScale * Output.value;
    }

private:
    void StartAtOperatingPoint();
    void DesignDrive();
    void DesignTone();
};
