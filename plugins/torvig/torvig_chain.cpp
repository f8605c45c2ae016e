/*
 * Runs one side's chain on two oversampled samples p and q; every step handles p, then q, so each
 * filter's state advances in time order. processChain calls processPreamp, which picks channel 2
 * or channel 1 by v.channel2, then the tone stack and presence network of the selected Stack
 * variant, then the contour gain and the 30 Hz high-pass. Both channels run through the same
 * rcLowpass2, rcLowpass3, lowpass8k and lowpass9k states of TorvigSideState.
 */
#include "torvig_chain.h"

namespace torvig {

namespace {

// Triode stages take the rate on every step.
template <typename Stage> void run(Stage& stage, double& p, double& q, double rate)
{
    stage.process(p, rate);
    stage.process(q, rate);
}
void run(RcLowpass& f, double& p, double& q)
{
    f.process(p);
    f.process(q);
}
void run(Biquad& f, double& p, double& q)
{
    Biquad::process(f, p);
    Biquad::process(f, q);
}
void scale(double& p, double& q, double g)
{
    p *= g;
    q *= g;
}
// Rhythm takes a quarter of the signal after the second stage.
void secondStageGain(double& p, double& q, double g, bool lead)
{
    scale(p, q, g);
    // In rhythm, channel 1's 0.62 becomes 0.62 × 0.25 = 0.155.
    if (!lead)
        scale(p, q, kRhythmGain);
}

void channel1(TorvigSideState& s, double& p, double& q, const ChainValues& v)
{
    run(s.ch1Stage1, p, q, v.rate);
    // Channel 1 applies drive as a plain scale after a fixed 0.76, between its first and second
    // stages.
    scale(p, q, 0.76);
    scale(p, q, v.drive);
    run(s.rcLowpass1, p, q);
    run(s.lowpass7k, p, q);
    run(s.ch1Stage2, p, q, v.rate);
    secondStageGain(p, q, 0.62, v.lead);
    run(s.rcLowpass2, p, q);
    run(s.lowpass8k, p, q);
    run(s.ch1Stage3, p, q, v.rate);
    scale(p, q, 0.75);
    run(s.rcLowpass3, p, q);
    run(s.lowpass9k, p, q);
    run(s.ch1Stage4, p, q, v.rate);
}

void channel2(TorvigSideState& s, double& p, double& q, const ChainValues& v)
{
    run(s.ch2Stage1, p, q, v.rate);
    run(s.fixedDivider, p, q);
    scale(p, q, 0.5);
    // Channel 2's drive goes through the pot network instead; follow recomputes only when v.drive
    // changed, so q reuses the coefficients p's step left.
    PotBiquad::process(s.drivePot, v.drive, p);
    PotBiquad::process(s.drivePot, v.drive, q);
    run(s.ch2Stage2, p, q, v.rate);
    secondStageGain(p, q, 0.5, v.lead);
    run(s.rcLowpass2, p, q);
    run(s.lowpass8k, p, q);
    run(s.ch2Stage3, p, q, v.rate);
    scale(p, q, 0.5);
    run(s.rcLowpass3, p, q);
    run(s.lowpass9k, p, q);
    run(s.ch2Stage4, p, q, v.rate);
    scale(p, q, 0.75);
}

void toneAndPresence(ToneStack& stack, PotRCStage& presence, double& p, double& q, ChainValues& v)
{
    stack.processUntapered(v.low, v.mid, v.high, v.contour, p);
    stack.processUntapered(v.low, v.mid, v.high, v.contour, q);
    PotRCStage::process(presence, v.presence, p);
    PotRCStage::process(presence, v.presence, q);
}

} // namespace

void processPreamp(TorvigSideState& side, double& p, double& q, const ChainValues& v)
{
    if (v.channel2)
        channel2(side, p, q, v);
    else
        channel1(side, p, q, v);
}

void processChain(TorvigSideState& side, double& p, double& q, ChainValues& v)
{
    processPreamp(side, p, q, v);
    // Only Stack variant 1 is scaled by kStack1Gain first; each variant has its own stack and
    // presence state, and the unselected one is not stepped.
    if (v.stackVariant1) {
        scale(p, q, kStack1Gain);
        toneAndPresence(side.toneStack1, side.presence1, p, q, v);
    } else {
        toneAndPresence(side.toneStack0, side.presence0, p, q, v);
    }
    scale(p, q, v.contourGain);
    run(side.highpass30, p, q);
}

} // namespace torvig
