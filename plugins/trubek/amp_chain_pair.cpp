/*
 * Packs the two AmpChain side records into lane 0 (left) and lane 1 (right) of SSE2 pairs, runs
 * both through the same ChainFlow the scalar chain uses, and writes the moving state back. pack
 * copies each block's coefficients and state; the paired tube step picks its branches with lane
 * masks so each lane does the scalar step's arithmetic. unpack writes back what a paired step
 * changes, so a chain is packed before ProcessSample and unpacked after it, before the side
 * records are read.
 */
#include "amp_chain_pair.h"

#if defined(__SSE2__)

#include "amp_chain_flow.h"

namespace trubek {

using lanes::Mask;

void PairedTubeStage::pack(const TubeStage& a, const TubeStage& b)
{
    // Entries 0 to 12 are the plate curve's rational coefficients; entry 13 is the cutoff below
    // which the plate sits at the supply.
    for (int i = 0; i < 14; ++i)
        t[i] = Pair::load(a.curve.t[i], b.curve.t[i]);
    // Loads the same member of both sides into one pair, with side a in lane 0.
    auto both = [&](double TubeStage::*m) { return Pair::load(a.*m, b.*m); };
    // The step's own products of h, formed as the step forms them.
    fourH = Pair::both(4.0) * both(&TubeStage::h);
    twoH = Pair::both(2.0) * both(&TubeStage::h);
    // The rest are copied as the side records hold them; Ip through y are the step's state.
    inverseTwoH = both(&TubeStage::inverseTwoH);
    inverseRg = both(&TubeStage::inverseRg);
    inverseRp = both(&TubeStage::inverseRp);
    supply = both(&TubeStage::supply);
    Ck = both(&TubeStage::Ck);
    kc = both(&TubeStage::kc);
    kcc = both(&TubeStage::kcc);
    Ip = both(&TubeStage::Ip);
    Ig = both(&TubeStage::Ig);
    Vg = both(&TubeStage::Vg);
    Vk = both(&TubeStage::Vk);
    Vp = both(&TubeStage::Vp);
    y = both(&TubeStage::y);
}

void PairedTubeStage::unpack(TubeStage& a, TubeStage& b) const
{
    // Process changes only these six, so the coefficients are not written back.
    Ip.store(a.Ip, b.Ip);
    Ig.store(a.Ig, b.Ig);
    Vg.store(a.Vg, b.Vg);
    Vk.store(a.Vk, b.Vk);
    Vp.store(a.Vp, b.Vp);
    y.store(a.y, b.y);
}

// TubeCurve's operator(): Horner from the highest term (a sum and a product are the same
// bits in either operand order).
Pair PairedTubeStage::curve(Pair v) const
{
    // Traced through the loop: numerator t0 + t2 v + t4 v^2 + … + t12 v^6, denominator 1 + t1 v +
    // t3 v^2 + … + t11 v^6.
    Pair numerator = t[12];
    Pair denominator = t[11];
    for (int k = 10; k >= 2; k -= 2) {
        numerator = t[k] + v * numerator;
        denominator = t[k - 1] + v * denominator;
    }
    return (t[0] + v * numerator) / (Pair::both(1.0) + v * denominator);
}

void PairedTubeStage::Process(Pair& x, double rateValue)
{
    const Pair rate = Pair::both(rateValue);
    const Pair in = x;
    // The root runs only when a lane's grid conducts (rarely); a lane that does not conducts
    // may take a NaN root there, which the select drops.
    const Mask conducts = in - Vk > Pair::both(0.0);
    // A lane whose grid does not conduct keeps its grid at the input, so its Ig below is exactly
    // 0.
    Vg = in;
    if (lanes::anyLane(conducts))
        Vg = lanes::select(conducts,
                           (lanes::sqrt(Pair::both(1.0) - fourH * Vk + fourH * in) + twoH * Vk - Pair::both(1.0)) *
                               inverseTwoH,
                           in);
    Ig = (in - Vg) * inverseRg;

    const Pair v = Vg - Vk;
    const Pair VpPrev = Vp;
    // With v below the cutoff, the plate is at the supply and the curve is not used.
    const Mask cut = v < t[13];
    // If both lanes are cut off, the rational is skipped; otherwise it runs for both and the cut
    // lanes are overwritten next.
    Vp = lanes::allLanes(cut) ? supply : curve(v) + Vk;
    lanes::replaceWhere(cut, Vp, supply);
    // The plate voltage is clamped to supply + Vk.
    const Pair limit = supply + Vk;
    lanes::replaceWhere(Vp > limit, Vp, limit);
    Ip = (supply - Vp) * inverseRp;

    // The output follows the change in plate voltage, scaled by kcc: with Vp unchanged, y shrinks
    // by the factor kcc each step.
    y = kcc * (y + Vp - VpPrev);
    x = y;
    // Vk is updated last from this step's Ig and Ip; the next step's conduction test and curve
    // read it.
    Vk = kc * (Ck * Vk * rate + Ig + Ip);
}

void PairedRcNetwork::pack(const RcNetwork& a, const RcNetwork& b)
{
    section.pack(a.section, b.section);
    Rpot = Pair::load(a.Rpot, b.Rpot);
    Rload = Pair::load(a.Rload, b.Rload);
    cRate = Pair::load(a.cRate, b.cRate);
    // The pot caches stay scalars per side, because processPot compares them with a scalar pot.
    potCacheA = a.potCache;
    potCacheB = b.potCache;
}

void PairedRcNetwork::unpack(RcNetwork& a, RcNetwork& b) const
{
    section.unpack(a.section, b.section);
    // processPot rewrites these two coefficients, so they are stored back explicitly.
    section.a0Inverse.store(a.section.a0Inverse, b.section.a0Inverse);
    section.b0.store(a.section.b0, b.section.b0);
    a.potCache = potCacheA;
    b.potCache = potCacheB;
}

// ProcessPotNetwork. A side whose cache already holds the pot recomputes the same bits it holds.
void PairedRcNetwork::processPot(Pair& x, double pot)
{
    // Example: pot 0.3 with caches 0.3 and 0.5 recomputes both lanes, then both caches hold 0.3.
    if (pot != potCacheA || pot != potCacheB) {
        const Pair one = Pair::both(1.0);
        const Pair p = Pair::both(pot);
        // The pot splits Rpot: at 0.3, lower is 0.3 Rpot (in parallel with Rload) and upper is 0.7
        // Rpot.
        const Pair upper = (one - p) * Rpot;
        const Pair lower = p * Rpot;
        const Pair Rsh = Rload * lower / (Rload + lower);
        section.a0Inverse = one / (one / Rsh + one / upper + cRate);
        section.b0 = cRate + one / upper;
        potCacheA = pot;
        potCacheB = pot;
    }
    section.process(x);
}

// Self is a template so the same list serves pack (mutable) and unpack (const). It names every
// paired block except the two tone stacks; a block left out would be neither packed nor unpacked.
template <class Self, class F> void PairedAmpChain::forEachBlock(Self& self, F f, AmpChain& a, AmpChain& b)
{
    f(self.ch2Tube1, a.ch2Tube1, b.ch2Tube1);
    f(self.ch2Tube2, a.ch2Tube2, b.ch2Tube2);
    f(self.ch2Tube3, a.ch2Tube3, b.ch2Tube3);
    f(self.ch1Tube1, a.ch1Tube1, b.ch1Tube1);
    f(self.ch1TubeStructure1, a.ch1TubeStructure1, b.ch1TubeStructure1);
    f(self.ch1TubeStructure0, a.ch1TubeStructure0, b.ch1TubeStructure0);
    f(self.ch1Tube4, a.ch1Tube4, b.ch1Tube4);
    f(self.ch0Tube1, a.ch0Tube1, b.ch0Tube1);
    f(self.ch0TubeStructure1, a.ch0TubeStructure1, b.ch0TubeStructure1);
    f(self.ch0TubeStructure0, a.ch0TubeStructure0, b.ch0TubeStructure0);
    f(self.ch0Tube4, a.ch0Tube4, b.ch0Tube4);
    f(self.ch0Tube5, a.ch0Tube5, b.ch0Tube5);
    f(self.powerTube, a.powerTube, b.powerTube);
    f(self.ch2BrightNet110p, a.ch2BrightNet110p, b.ch2BrightNet110p);
    f(self.ch2BrightNet220p, a.ch2BrightNet220p, b.ch2BrightNet220p);
    f(self.ch2TrebleShelf, a.ch2TrebleShelf, b.ch2TrebleShelf);
    f(self.ch2BassShelf, a.ch2BassShelf, b.ch2BassShelf);
    f(self.ch1FixedNet, a.ch1FixedNet, b.ch1FixedNet);
    f(self.ch1PreEqNet15n, a.ch1PreEqNet15n, b.ch1PreEqNet15n);
    f(self.ch1PreEqNet4n7, a.ch1PreEqNet4n7, b.ch1PreEqNet4n7);
    f(self.ch1Lowpass8k, a.ch1Lowpass8k, b.ch1Lowpass8k);
    f(self.ch1Lowpass30k, a.ch1Lowpass30k, b.ch1Lowpass30k);
    f(self.powerShelf, a.powerShelf, b.powerShelf);
    f(self.ch0FixedNet, a.ch0FixedNet, b.ch0FixedNet);
    f(self.ch0PreEqNet15n, a.ch0PreEqNet15n, b.ch0PreEqNet15n);
    f(self.ch0PreEqNet4n7, a.ch0PreEqNet4n7, b.ch0PreEqNet4n7);
    f(self.ch0Lowpass8kA, a.ch0Lowpass8kA, b.ch0Lowpass8kA);
    f(self.ch0Lowpass8kB, a.ch0Lowpass8kB, b.ch0Lowpass8kB);
    f(self.ch0Lowpass8kC, a.ch0Lowpass8kC, b.ch0Lowpass8kC);
    f(self.powerLowpass, a.powerLowpass, b.powerLowpass);
    f(self.upsampler2x, a.upsampler2x, b.upsampler2x);
    f(self.upsampler4x, a.upsampler4x, b.upsampler4x);
    f(self.upsampler8x, a.upsampler8x, b.upsampler8x);
    f(self.decimator2x, a.decimator2x, b.decimator2x);
    f(self.decimator4x, a.decimator4x, b.decimator4x);
    f(self.decimator8x, a.decimator8x, b.decimator8x);
}

void PairedAmpChain::pack(AmpChain& left, AmpChain& right)
{
    // The tone stacks are packed on their own because they bind pointers to the side records.
    toneStackA.pack(left.toneStackA, right.toneStackA);
    toneStackB.pack(left.toneStackB, right.toneStackB);
    forEachBlock(*this, lanes::Packer{}, left, right);
}

void PairedAmpChain::unpack(AmpChain& left, AmpChain& right) const
{
    toneStackA.unpack(left.toneStackA, right.toneStackA);
    toneStackB.unpack(left.toneStackB, right.toneStackB);
    forEachBlock(*this, lanes::Unpacker{}, left, right);
}

Pair PairedAmpChain::ProcessSample(Pair x, WorkingValues& w)
{
    // The flow writes channelOutputFactor and stageGain into w once for both lanes.
    return ChainFlow<PairedAmpChain, Pair>::processSample(*this, x, w);
}

} // namespace trubek

#endif
