// treatSample on both sides at once, lane 0 side A and lane 1 side B: the same steps in the
// same order as preamp_chain.h, so each lane carries exactly the bits of its side's scalar
// pass. The controls and block values are the plug-in's, common to both sides.
#pragma once

#include "preamp_chain.h"
#include "stereo_lanes.h"

#if defined(__SSE2__)

namespace ulvren {

// Both sides' UlvrenSideState interleaved (dsp/stereo_lanes.h).
struct PairedUlvrenSides : lanes::PairedStages {
    lanes::PairedBiquad parallelLowpass, serialLowpass1, serialLowpass2, parallelShelf, serialShelf1, serialShelf2;
    lanes::PairedBiquad dcBlocker;
    lanes::PairedToneStack toneStack;
    lanes::PairedTriode t1, t2, t3, t4, t5, t6;

    void pack(const UlvrenSideState& a, const UlvrenSideState& b) { forEach(lanes::Packer{}, a, b); }
    void unpack(UlvrenSideState& a, UlvrenSideState& b) { forEach(lanes::Unpacker{}, a, b); }

private:
    template <class F, class Side> void forEach(F f, Side& a, Side& b)
    {
        forEachStage(f, a, b);
        f(parallelLowpass, a.parallelLowpass, b.parallelLowpass);
        f(serialLowpass1, a.serialLowpass1, b.serialLowpass1);
        f(serialLowpass2, a.serialLowpass2, b.serialLowpass2);
        f(parallelShelf, a.parallelShelf, b.parallelShelf);
        f(serialShelf1, a.serialShelf1, b.serialShelf1);
        f(serialShelf2, a.serialShelf2, b.serialShelf2);
        f(dcBlocker, a.dcBlocker, b.dcBlocker);
        f(toneStack, a.toneStack, b.toneStack);
        f(t1, a.t1, b.t1);
        f(t2, a.t2, b.t2);
        f(t3, a.t3, b.t3);
        f(t4, a.t4, b.t4);
        f(t5, a.t5, b.t5);
        f(t6, a.t6, b.t6);
    }
};

namespace pair_chain {

using lanes::Pair;

inline Pair parallel(PairedUlvrenSides& s, Pair x, const PreampControls& c, Pair rate)
{
    Pair p1 = x;
    s.t1.process(p1, rate);
    Pair p2 = x;
    s.t2.process(p2, rate);
    s.parallelShelf.process(p2);
    Pair y = (Pair::both(chain::kMixWeight * c.mix) * p2 + Pair::both(1.0 - c.mix) * p1) * Pair::both(c.drive);
    s.parallelLowpass.process(y);
    s.t3.process(y, rate);
    return y;
}

inline Pair serial(PairedUlvrenSides& s, Pair x, const PreampControls& c, Pair rate)
{
    Pair y = x * Pair::both(chain::kSerialInputGain);
    s.t4.process(y, rate);
    y = y * Pair::both(c.boost == 1 ? c.drive * chain::kBoostDriveFactor : c.drive);
    s.serialShelf1.process(y);
    s.serialLowpass1.process(y);
    s.t5.process(y, rate);
    s.serialShelf2.process(y);
    s.serialLowpass2.process(y);
    s.t6.process(y, rate);
    return Pair::both(chain::kSerialOutputGain) * y - Pair::both(chain::kBoostOffset * c.boost);
}

} // namespace pair_chain

// treatSample on both sides; the tone stack's coefficients are kept in the side records a and b.
// Flattened: each stage stays in registers between the steps instead of passing through memory.
[[gnu::flatten]] inline lanes::Pair treatSamplePair(PairedUlvrenSides& s, UlvrenSideState& a, UlvrenSideState& b,
                                   lanes::Pair sample, const ChainBlockValues& v, const PreampControls& c,
                                   double rate)
{
    using lanes::Pair;
    const Pair rates = Pair::both(rate);
    Pair x = sample * Pair::both(v.input);
    x = c.channel == kSerialChannel ? pair_chain::serial(s, x, c, rates) : pair_chain::parallel(s, x, c, rates);
    x = lanes::perLane(x, softClip);
    s.toneStack.update(a.toneStack, b.toneStack, v.low, v.mid, v.high, v.contour);
    s.toneStack.step(x);
    x = x * Pair::both(v.contourGain);
    s.dcBlocker.process(x);
    return x;
}

} // namespace ulvren

#endif
