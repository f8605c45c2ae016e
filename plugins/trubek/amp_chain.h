// One audio side of the Trubek amplifier: three preamp channels, the power
// stage and the resampler records, with every component value.
#pragma once

#include "half_band_resampler.h"
#include "tone_stack.h"
#include "trubek_blocks.h"

namespace trubek {

// The polyphase half-band records of the processing frame, in double: 6
// sections per branch for the 2x stage, 2 for the 4x and 8x stages.
template <int N> struct HalfBandPolyphase : HalfBandResampler<N, double> {
    void Clear() { this->clear(); }
    void SetCoefficients(const double* set) { this->loadCoefficients(set); }
    // Up by 2: x enters both branches; branch A gives the earlier sample.
    void Process(double& first, double& second, double x) { this->upsample(x, first, second); }
    // Down by 2 from the pair in time order.
    double Decimate(double earlier, double later) { return this->downsample(earlier, later); }
};

// The plug-in's working values that the chain reads (knobs, tapered Drive,
// switch indexes) and the two it writes (the active channel's gain into the
// power stage and output factor).
struct WorkingValues {
    int oversamplingFactor = 2;
    int oversamplingIndex = 0;
    int resetPending = 1;
    int channelIndex = 0; // 0, 1, 2 for Channel values 2, 1, 0
    int boost = 0;
    int preEqIndex = 0; // 0, 1, 2 for PreEQ values 2, 1, 0
    int plexi = 0;
    int structure = 0;
    int stereo = 0;
    double contourFactor = 1.010475;
    double overPeriod = 0.0;
    double hostRate = 0.0;
    double power = 0.5;
    double input = 1.0;
    double output = 0.5;
    double drive = 0.5;
    double low = 0.5, mid = 0.5, high = 0.5, contour = 0.5;
    double overRate = 0.0;
    double stageGain = 0.0;
    double channelOutputFactor = 0.0;
};

struct AmpChain {
    ToneStack toneStackA;
    ToneStack toneStackB;
    TubeStage ch2Tube1, ch2Tube2, ch2Tube3;
    TubeStage ch1Tube1, ch1TubeStructure1, ch1TubeStructure0, ch1Tube4;
    TubeStage ch0Tube1, ch0TubeStructure1, ch0TubeStructure0, ch0Tube4, ch0Tube5;
    TubeStage powerTube;
    RcNetwork ch2BrightNet110p, ch2BrightNet220p;
    Biquad ch2TrebleShelf, ch2BassShelf;
    RcNetwork ch1FixedNet, ch1PreEqNet15n, ch1PreEqNet4n7;
    OnePoleLowpass ch1Lowpass8k, ch1Lowpass30k;
    Biquad powerShelf;
    RcNetwork ch0FixedNet, ch0PreEqNet15n, ch0PreEqNet4n7;
    OnePoleLowpass ch0Lowpass8kA, ch0Lowpass8kB, ch0Lowpass8kC;
    OnePoleLowpass powerLowpass;
    HalfBandPolyphase<6> upsampler2x;
    HalfBandPolyphase<2> upsampler4x, upsampler8x;
    HalfBandPolyphase<6> decimator2x;
    HalfBandPolyphase<2> decimator4x, decimator8x;

    // Zeroes the half-band records (coefficients and histories).
    void ClearResamplers();
    // The half-band coefficient sets: order 12 for the 2x stage, order 4 for 4x
    // and 8x.
    void LoadResamplerCoefficients();
    // Every stage from its operating point and every filter, at this rate.
    void Init(double rate);
    // Every rate-dependent block: the tube stages at stageRate (1 / the
    // oversampled period), keeping their state; every filter at filterRate
    // (factor x host rate), from rest.
    void Redesign(double stageRate, double filterRate);

    // The pair of oversampled samples (earlier first) through the selected preamp
    // channel, then through the power stage.
    void RunPreamp(double& a, double& b, WorkingValues& w);
    void RunPowerStage(double& a, double& b, const WorkingValues& w);

    // One host-rate sample (input gain and tone already added) through the
    // up-samplers, the amp at factor 2, 4 or 8 and the decimators.
    double ProcessSample(double x, WorkingValues& w);
};

} // namespace trubek
