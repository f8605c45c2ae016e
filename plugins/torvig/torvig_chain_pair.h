// processChain on both sides at once, lane 0 side A and lane 1 side B: the same steps in the
// same order as torvig_chain.cpp, so each lane carries exactly the bits of its side's scalar
// pass. The chain values are the plug-in's, common to both sides.
#pragma once

#include "stereo_lanes.h"
#include "torvig_chain.h"

#if defined(__SSE2__)

namespace torvig {

namespace pair_networks {

using lanes::Pair;

// RcLowpass in two lanes; unpack writes back only y, as g and oneMinusG do not change while
// paired.
struct PairedRcLowpass {
    Pair oneMinusG, g, y;

    void pack(const RcLowpass& a, const RcLowpass& b)
    {
        oneMinusG = Pair::load(a.oneMinusG, b.oneMinusG);
        g = Pair::load(a.g, b.g);
        y = Pair::load(a.y, b.y);
    }
    void unpack(RcLowpass& a, RcLowpass& b) const { y.store(a.y, b.y); }
    void process(Pair& x)
    {
        // The same expression, in the same order, as RcLowpass::process, so each lane computes
        // what the scalar step would.
        y = g * x + oneMinusG * y;
        x = y;
    }
};

// The pot's coefficients follow the side records (PotBiquad::follow).
struct PairedPotBiquad {
    lanes::PairedBiquad section;

    void pack(const PotBiquad& a, const PotBiquad& b) { section.pack(a.section, b.section); }
    void unpack(PotBiquad& a, PotBiquad& b) const { section.unpack(a.section, b.section); }
    // follow runs on both side records, so each keeps its own cache and coefficients as the scalar
    // pass leaves them; the lanes reload only when either side moved.
    void process(PotBiquad& a, PotBiquad& b, double pot, Pair& sample)
    {
        const bool movedA = PotBiquad::follow(a, pot);
        const bool movedB = PotBiquad::follow(b, pot);
        if (movedA || movedB)
            section.loadCoefficients(a.section, b.section);
        section.process(sample);
    }
};

// The weights follow the side records (PotRCStage::follow).
struct PairedPotRCStage {
    // The weights are reloaded from the side records whenever either follow reports a move; R and
    // the capacitor voltage are loaded at pack.
    Pair inputWeight, stateWeight, R, capacitorVoltage;

    void loadWeights(const PotRCStage& a, const PotRCStage& b)
    {
        inputWeight = Pair::load(a.inputWeight, b.inputWeight);
        stateWeight = Pair::load(a.stateWeight, b.stateWeight);
    }
    void pack(const PotRCStage& a, const PotRCStage& b)
    {
        loadWeights(a, b);
        R = Pair::load(a.R, b.R);
        capacitorVoltage = Pair::load(a.capacitorVoltage, b.capacitorVoltage);
    }
    void unpack(PotRCStage& a, PotRCStage& b) const { capacitorVoltage.store(a.capacitorVoltage, b.capacitorVoltage); }
    void process(PotRCStage& a, PotRCStage& b, double pot, Pair& sample)
    {
        const bool movedA = PotRCStage::follow(a, pot);
        const bool movedB = PotRCStage::follow(b, pot);
        if (movedA || movedB)
            loadWeights(a, b);
        const Pair p = Pair::both(pot);
        const Pair x = sample;
        const Pair y = inputWeight * x + stateWeight * capacitorVoltage;
        // The same formula as PotRCStage::process; 1 - pot is formed in double and then broadcast,
        // matching the scalar (1.0 - p).
        capacitorVoltage = y - R * p * (x - y) / (Pair::both(1.0 - pot) * R);
        sample = y;
    }
};

} // namespace pair_networks

// Both sides' TorvigSideState interleaved (dsp/stereo_lanes.h).
struct PairedTorvigSides : lanes::PairedStages {
    // One member for each network of TorvigSideState; forEach names them all, so pack and unpack
    // visit the same set.
    pair_networks::PairedRcLowpass rcLowpass1, rcLowpass2, rcLowpass3;
    lanes::PairedBiquad lowpass7k, lowpass8k, lowpass9k, fixedDivider, highpass30;
    pair_networks::PairedPotRCStage presence0, presence1;
    pair_networks::PairedPotBiquad drivePot;
    lanes::PairedTriodeStage<13> ch1Stage1, ch1Stage2, ch1Stage3, ch1Stage4;
    lanes::PairedTriodeStage<17> ch2Stage1, ch2Stage2, ch2Stage3, ch2Stage4;
    lanes::PairedToneStack toneStack0, toneStack1;

    // State advanced in the lanes reaches the side records only through unpack.
    void pack(const TorvigSideState& a, const TorvigSideState& b) { forEach(lanes::Packer{}, a, b); }
    void unpack(TorvigSideState& a, TorvigSideState& b) { forEach(lanes::Unpacker{}, a, b); }

private:
    // The base's stages come first, then each network; Side is const for pack and mutable for
    // unpack, in one template.
    template <class F, class Side> void forEach(F f, Side& a, Side& b)
    {
        forEachStage(f, a, b);
        f(rcLowpass1, a.rcLowpass1, b.rcLowpass1);
        f(rcLowpass2, a.rcLowpass2, b.rcLowpass2);
        f(rcLowpass3, a.rcLowpass3, b.rcLowpass3);
        f(lowpass7k, a.lowpass7k, b.lowpass7k);
        f(lowpass8k, a.lowpass8k, b.lowpass8k);
        f(lowpass9k, a.lowpass9k, b.lowpass9k);
        f(fixedDivider, a.fixedDivider, b.fixedDivider);
        f(highpass30, a.highpass30, b.highpass30);
        f(presence0, a.presence0, b.presence0);
        f(presence1, a.presence1, b.presence1);
        f(drivePot, a.drivePot, b.drivePot);
        f(ch1Stage1, a.ch1Stage1, b.ch1Stage1);
        f(ch1Stage2, a.ch1Stage2, b.ch1Stage2);
        f(ch1Stage3, a.ch1Stage3, b.ch1Stage3);
        f(ch1Stage4, a.ch1Stage4, b.ch1Stage4);
        f(ch2Stage1, a.ch2Stage1, b.ch2Stage1);
        f(ch2Stage2, a.ch2Stage2, b.ch2Stage2);
        f(ch2Stage3, a.ch2Stage3, b.ch2Stage3);
        f(ch2Stage4, a.ch2Stage4, b.ch2Stage4);
        f(toneStack0, a.toneStack0, b.toneStack0);
        f(toneStack1, a.toneStack1, b.toneStack1);
    }
};

namespace pair_chain {

using lanes::Pair;

// The triode stages take the broadcast rate.
template <class Stage> void run(Stage& stage, Pair& p, Pair& q, Pair rate)
{
    stage.process(p, rate);
    stage.process(q, rate);
}
template <class Filter> void run(Filter& f, Pair& p, Pair& q)
{
    f.process(p);
    f.process(q);
}
// g is broadcast, so both lanes scale by the same value.
inline void scale(Pair& p, Pair& q, double g)
{
    p = p * Pair::both(g);
    q = q * Pair::both(g);
}
inline void secondStageGain(Pair& p, Pair& q, double g, bool lead)
{
    scale(p, q, g);
    if (!lead)
        scale(p, q, kRhythmGain);
}

inline void channel1(PairedTorvigSides& s, Pair& p, Pair& q, const ChainValues& v, Pair rate)
{
    run(s.ch1Stage1, p, q, rate);
    scale(p, q, 0.76);
    scale(p, q, v.drive);
    run(s.rcLowpass1, p, q);
    run(s.lowpass7k, p, q);
    run(s.ch1Stage2, p, q, rate);
    secondStageGain(p, q, 0.62, v.lead);
    run(s.rcLowpass2, p, q);
    run(s.lowpass8k, p, q);
    run(s.ch1Stage3, p, q, rate);
    scale(p, q, 0.75);
    run(s.rcLowpass3, p, q);
    run(s.lowpass9k, p, q);
    run(s.ch1Stage4, p, q, rate);
}

// Channel 2 takes the side records because the drive pot's coefficients and cache live there;
// channel 1 has no pot and needs none.
inline void channel2(PairedTorvigSides& s, TorvigSideState& a, TorvigSideState& b, Pair& p, Pair& q,
                     const ChainValues& v, Pair rate)
{
    run(s.ch2Stage1, p, q, rate);
    run(s.fixedDivider, p, q);
    scale(p, q, 0.5);
    s.drivePot.process(a.drivePot, b.drivePot, v.drive, p);
    s.drivePot.process(a.drivePot, b.drivePot, v.drive, q);
    run(s.ch2Stage2, p, q, rate);
    secondStageGain(p, q, 0.5, v.lead);
    run(s.rcLowpass2, p, q);
    run(s.lowpass8k, p, q);
    run(s.ch2Stage3, p, q, rate);
    scale(p, q, 0.5);
    run(s.rcLowpass3, p, q);
    run(s.lowpass9k, p, q);
    run(s.ch2Stage4, p, q, rate);
    scale(p, q, 0.75);
}

inline void toneAndPresence(lanes::PairedToneStack& stack, ToneStack& stackA, ToneStack& stackB,
                            pair_networks::PairedPotRCStage& presence, PotRCStage& presenceA, PotRCStage& presenceB,
                            Pair& p, Pair& q, const ChainValues& v)
{
    // updateUntapered runs before each of the two steps, matching the scalar pass calling
    // processUntapered once per sample.
    stack.updateUntapered(stackA, stackB, v.low, v.mid, v.high, v.contour);
    stack.step(p);
    stack.updateUntapered(stackA, stackB, v.low, v.mid, v.high, v.contour);
    stack.step(q);
    presence.process(presenceA, presenceB, v.presence, p);
    presence.process(presenceA, presenceB, v.presence, q);
}

} // namespace pair_chain

// processChain on both sides; the pots' and tone stacks' coefficients are kept in the side
// records a and b.
inline void processChainPair(PairedTorvigSides& s, TorvigSideState& a, TorvigSideState& b, lanes::Pair& p,
                             lanes::Pair& q, const ChainValues& v)
{
    using namespace pair_chain;
    // The rate is broadcast once per pair.
    const Pair rate = Pair::both(v.rate);
    if (v.channel2)
        channel2(s, a, b, p, q, v, rate);
    else
        channel1(s, p, q, v, rate);
    // The same variant selection and gain as processChain.
    if (v.stackVariant1) {
        scale(p, q, kStack1Gain);
        toneAndPresence(s.toneStack1, a.toneStack1, b.toneStack1, s.presence1, a.presence1, b.presence1, p, q, v);
    } else {
        toneAndPresence(s.toneStack0, a.toneStack0, b.toneStack0, s.presence0, a.presence0, b.presence0, p, q, v);
    }
    scale(p, q, v.contourGain);
    run(s.highpass30, p, q);
}

} // namespace torvig

#endif
