// Both sides of the Trubek in the two double lanes of SSE2 registers (dsp/stereo_lanes.h): the
// left chain in lane 0, the right in lane 1, every block the same arithmetic as AmpChain's,
// every branch a select, so each side keeps exactly the bits of its own chain. Packed from the
// two side records at the start of a stereo block and unpacked at its end.
//
// Only where SSE2 is the floating-point model; the plain 32-bit build runs its sides in turn.
#pragma once

#include "amp_chain.h"
#include "stereo_lanes.h"

#if defined(__SSE2__)

namespace trubek {

constexpr bool kPairedSides = true;

using lanes::Pair;

// TubeStage::Process, term for term.
struct PairedTubeStage {
    Pair t[14];
    Pair fourH, twoH, inverseTwoH, inverseRg, inverseRp, supply, Ck, kc, kcc;
    Pair Ip, Ig, Vg, Vk, Vp, y;

    void pack(const TubeStage& a, const TubeStage& b);
    void unpack(TubeStage& a, TubeStage& b) const;
    void Process(Pair& x, double rate);

private:
    Pair curve(Pair v) const;
};

// An RcNetwork: a fixed one steps its section; one with a pot recomputes the pot's two
// coefficients when the pot differs from either side's cache, as each side's own step would.
struct PairedRcNetwork {
    lanes::PairedBiquad section;
    Pair Rpot, Rload, cRate;
    double potCacheA, potCacheB;

    void pack(const RcNetwork& a, const RcNetwork& b);
    void unpack(RcNetwork& a, RcNetwork& b) const;
    void processPot(Pair& x, double pot);
};

struct PairedOnePole {
    Pair g, oneMinusG, y;

    void pack(const OnePoleLowpass& a, const OnePoleLowpass& b)
    {
        g = Pair::load(a.g, b.g);
        oneMinusG = Pair::load(a.oneMinusG, b.oneMinusG);
        y = Pair::load(a.y, b.y);
    }
    void unpack(OnePoleLowpass& a, OnePoleLowpass& b) const { y.store(a.y, b.y); }
    void Process(Pair& x)
    {
        y = g * x + oneMinusG * y;
        x = y;
    }
};

// The tone stack of both sides; its coefficients follow the side records, which stay bound
// while packed.
struct PairedToneStackOfSides {
    lanes::PairedToneStack filter;
    ToneStack* a = nullptr;
    ToneStack* b = nullptr;

    void pack(ToneStack& left, ToneStack& right)
    {
        filter.pack(left, right);
        a = &left;
        b = &right;
    }
    void unpack(ToneStack& left, ToneStack& right) const { filter.unpack(left, right); }
    void processUntapered(double low, double mid, double treble, double slope, Pair& x)
    {
        filter.updateUntapered(*a, *b, low, mid, treble, slope);
        filter.step(x);
    }
    void processCubicTaper(double low, double mid, double treble, double slope, Pair& x)
    {
        filter.updateCubicTaper(*a, *b, low, mid, treble, slope);
        filter.step(x);
    }
};

// HalfBandPolyphase of both sides.
template <int N> struct PairedPolyphase : lanes::PairedResampler<N, double> {
    void Process(Pair& first, Pair& second, Pair x) { this->upsample(x, first, second); }
    Pair Decimate(Pair earlier, Pair later) { return this->downsample(earlier, later); }
};

inline void StepSection(lanes::PairedBiquad& section, Pair& x) { section.process(x); }
inline void ProcessPotNetwork(PairedRcNetwork& network, Pair& x, double pot) { network.processPot(x, pot); }

// AmpChain's blocks for two sides, stepped by the same flow (amp_chain_flow.h).
struct PairedAmpChain {
    PairedToneStackOfSides toneStackA, toneStackB;
    PairedTubeStage ch2Tube1, ch2Tube2, ch2Tube3;
    PairedTubeStage ch1Tube1, ch1TubeStructure1, ch1TubeStructure0, ch1Tube4;
    PairedTubeStage ch0Tube1, ch0TubeStructure1, ch0TubeStructure0, ch0Tube4, ch0Tube5;
    PairedTubeStage powerTube;
    PairedRcNetwork ch2BrightNet110p, ch2BrightNet220p;
    lanes::PairedBiquad ch2TrebleShelf, ch2BassShelf;
    PairedRcNetwork ch1FixedNet, ch1PreEqNet15n, ch1PreEqNet4n7;
    PairedOnePole ch1Lowpass8k, ch1Lowpass30k;
    lanes::PairedBiquad powerShelf;
    PairedRcNetwork ch0FixedNet, ch0PreEqNet15n, ch0PreEqNet4n7;
    PairedOnePole ch0Lowpass8kA, ch0Lowpass8kB, ch0Lowpass8kC;
    PairedOnePole powerLowpass;
    PairedPolyphase<6> upsampler2x;
    PairedPolyphase<2> upsampler4x, upsampler8x;
    PairedPolyphase<6> decimator2x;
    PairedPolyphase<2> decimator4x, decimator8x;

    void pack(AmpChain& left, AmpChain& right);
    void unpack(AmpChain& left, AmpChain& right) const;

    // AmpChain::ProcessSample of both sides.
    Pair ProcessSample(Pair x, WorkingValues& w);

private:
    template <class Self, class F> static void forEachBlock(Self& self, F f, AmpChain& a, AmpChain& b);
};

} // namespace trubek

#else

namespace trubek {
constexpr bool kPairedSides = false;
} // namespace trubek

#endif
