// treatSample on both sides at once, lane 0 side A and lane 1 side B: the same steps as
// preamp_chain.h, each stage taking an oversampled pair's two samples in time order, so each
// lane carries exactly the bits of its side's scalar passes. The controls and block values are
// the plug-in's, common to both sides.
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

inline void parallel(PairedUlvrenSides& s, lanes::TwoSamples& x, const PreampControls& c, Pair rate)
{
    lanes::TwoSamples p1 = x;
    p1.through(s.t1, rate);
    lanes::TwoSamples p2 = x;
    p2.through(s.t2, rate);
    p2.through(s.parallelShelf);
    const Pair mix = Pair::both(chain::kMixWeight * c.mix), dry = Pair::both(1.0 - c.mix), drive = Pair::both(c.drive);
    x.p = (mix * p2.p + dry * p1.p) * drive;
    x.q = (mix * p2.q + dry * p1.q) * drive;
    x.through(s.parallelLowpass);
    x.through(s.t3, rate);
}

inline void serial(PairedUlvrenSides& s, lanes::TwoSamples& x, const PreampControls& c, Pair rate)
{
    x.scale(Pair::both(chain::kSerialInputGain));
    x.through(s.t4, rate);
    x.scale(Pair::both(c.boost == 1 ? c.drive * chain::kBoostDriveFactor : c.drive));
    x.through(s.serialShelf1);
    x.through(s.serialLowpass1);
    x.through(s.t5, rate);
    x.through(s.serialShelf2);
    x.through(s.serialLowpass2);
    x.through(s.t6, rate);
    const Pair gain = Pair::both(chain::kSerialOutputGain), offset = Pair::both(chain::kBoostOffset * c.boost);
    x.p = gain * x.p - offset;
    x.q = gain * x.q - offset;
}

} // namespace pair_chain

// treatSample on both sides for two oversampled samples, p the earlier; the tone stack's
// coefficients are kept in the side records a and b. Flattened: each stage stays in
// registers between the steps instead of passing through memory.
[[gnu::flatten]] inline void treatSamplesPair(PairedUlvrenSides& s, UlvrenSideState& a, UlvrenSideState& b,
                                              lanes::Pair& p, lanes::Pair& q, const ChainBlockValues& v,
                                              const PreampControls& c, double rate)
{
    using lanes::Pair;
    const Pair rates = Pair::both(rate);
    lanes::TwoSamples x{p, q};
    x.scale(Pair::both(v.input));
    if (c.channel == kSerialChannel)
        pair_chain::serial(s, x, c, rates);
    else
        pair_chain::parallel(s, x, c, rates);
    x.each([](Pair y) { return lanes::perLane(y, softClip); });
    // Both samples take the same controls: the second update would find them cached.
    s.toneStack.update(a.toneStack, b.toneStack, v.low, v.mid, v.high, v.contour);
    s.toneStack.step(x.p);
    s.toneStack.step(x.q);
    x.scale(Pair::both(v.contourGain));
    x.through(s.dcBlocker);
    p = x.p;
    q = x.q;
}

} // namespace ulvren

#endif
