// ampPass on both sides at once, lane 0 side A and lane 1 side B: the same steps as
// head_amp_model.h, each stage taking an oversampled pair's two samples in time order, so each
// lane carries exactly the bits of its side's scalar passes. The switches and block values are
// the plug-in's, common to both sides.
#pragma once

#include "head_amp_model.h"
#include "stereo_lanes.h"

#if defined(__SSE2__)

namespace head {

// Both sides' HeadSideState interleaved (dsp/stereo_lanes.h).
struct PairedHeadSides : lanes::PairedStages {
    lanes::PairedBiquad cleanBrightShelf, crunchBrightShelf, cleanShelf, crunchShelf, overdriveInputShelf;
    lanes::PairedBiquad overdriveLowpass2257, cleanLowpass, crunchLowpass, overdriveLowpass, overdriveBrightPeak;
    lanes::PairedBiquad dcBlocker;
    lanes::PairedToneStack toneStack;
    lanes::PairedTriode inputStage, cleanStage1, cleanStage2, crunchStage1, crunchStage2, overdriveStage1,
        overdriveStage2;

    void pack(const HeadSideState& a, const HeadSideState& b) { forEach(lanes::Packer{}, a, b); }
    void unpack(HeadSideState& a, HeadSideState& b) { forEach(lanes::Unpacker{}, a, b); }

private:
    template <class F, class Side> void forEach(F f, Side& a, Side& b)
    {
        forEachStage(f, a, b);
        f(cleanBrightShelf, a.cleanBrightShelf, b.cleanBrightShelf);
        f(crunchBrightShelf, a.crunchBrightShelf, b.crunchBrightShelf);
        f(cleanShelf, a.cleanShelf, b.cleanShelf);
        f(crunchShelf, a.crunchShelf, b.crunchShelf);
        f(overdriveInputShelf, a.overdriveInputShelf, b.overdriveInputShelf);
        f(overdriveLowpass2257, a.overdriveLowpass2257, b.overdriveLowpass2257);
        f(cleanLowpass, a.cleanLowpass, b.cleanLowpass);
        f(crunchLowpass, a.crunchLowpass, b.crunchLowpass);
        f(overdriveLowpass, a.overdriveLowpass, b.overdriveLowpass);
        f(overdriveBrightPeak, a.overdriveBrightPeak, b.overdriveBrightPeak);
        f(dcBlocker, a.dcBlocker, b.dcBlocker);
        f(toneStack, a.toneStack, b.toneStack);
        f(inputStage, a.inputStage, b.inputStage);
        f(cleanStage1, a.cleanStage1, b.cleanStage1);
        f(cleanStage2, a.cleanStage2, b.cleanStage2);
        f(crunchStage1, a.crunchStage1, b.crunchStage1);
        f(crunchStage2, a.crunchStage2, b.crunchStage2);
        f(overdriveStage1, a.overdriveStage1, b.overdriveStage1);
        f(overdriveStage2, a.overdriveStage2, b.overdriveStage2);
    }
};

namespace pair_chain {

using lanes::Pair;

inline Pair softLimit(Pair s) { return lanes::perLane(s, head::softLimit); }

inline void clean(PairedHeadSides& st, lanes::TwoSamples& s, bool bright, Pair rate)
{
    s.scale(Pair::both(chain::kCleanInputGain));
    if (bright) {
        s.through(st.cleanBrightShelf);
        s.scale(Pair::both(chain::kCleanBrightGain));
    } else {
        s.scale(Pair::both(chain::kCleanNormalGain));
    }
    s.through(st.cleanStage1, rate);
    s.through(st.cleanShelf);
    s.through(st.cleanLowpass);
    s.through(st.cleanStage2, rate);
    s.scale(Pair::both(bright ? chain::kCleanBrightMakeUp : chain::kCleanNormalMakeUp));
}

inline void crunch(PairedHeadSides& st, lanes::TwoSamples& s, bool bright, double drive, Pair rate)
{
    if (bright)
        s.through(st.crunchBrightShelf);
    else
        s.scale(Pair::both(chain::kCrunchNormalGain));
    s.scale(Pair::both(drive));
    s.through(st.crunchStage1, rate);
    s.through(st.crunchShelf);
    s.through(st.crunchLowpass);
    s.through(st.crunchStage2, rate);
    s.each(softLimit);
}

inline void overdrive(PairedHeadSides& st, lanes::TwoSamples& s, bool bright, bool boost, double drive, Pair rate)
{
    s.through(st.overdriveInputShelf);
    s.scale(Pair::both(drive));
    s.through(st.overdriveLowpass2257);
    s.through(st.overdriveStage1, rate);
    if (boost)
        s.scale(Pair::both(chain::kBoostGain));
    s.scale(Pair::both(chain::kOverdriveInterstageGain));
    s.through(st.overdriveLowpass);
    s.through(st.overdriveStage2, rate);
    s.each(softLimit);
    if (bright)
        s.through(st.overdriveBrightPeak);
}

// applyPowerAmpCurve per lane. A lane outside the interpolated range reads rows near the
// middle, whose result the select then drops; a lane inside it truncates a positive index,
// which is its floor.
inline Pair powerAmpCurve(Pair v)
{
    constexpr double kInterpolatedRange = 180.0;
    constexpr double kRowsPerUnit = 10.0;
    constexpr double kZeroRow = 1999.0;
    using Row = PowerAmpCurve::Row;
    const Row* rows = PowerAmpCurve::rows;
    const lanes::Mask inside =
        lanes::whereBoth(v > Pair::both(-kInterpolatedRange), v < Pair::both(kInterpolatedRange));
    const Pair position =
        lanes::select(inside, Pair::both(kRowsPerUnit) * v + Pair::both(kZeroRow), Pair::both(kZeroRow));
    const int i = lanes::truncateA(position), j = lanes::truncateB(position);
    auto row = [&](int k, double Row::*m) { return Pair::load(rows[i + k].*m, rows[j + k].*m); };
    const Pair x0 = row(0, &Row::x);
    const Pair t = (v - x0) / (row(1, &Row::x) - x0);
    const Pair curve = lanes::catmullRom(row(-1, &Row::y), row(0, &Row::y), row(1, &Row::y), row(2, &Row::y), t);
    if (lanes::allLanes(inside))
        return curve;
    const Pair ends = lanes::select(v <= Pair::both(-kInterpolatedRange), Pair::both(rows[0].y),
                                    Pair::both(rows[PowerAmpCurve::kRowCount - 1].y));
    return lanes::select(inside, curve, ends);
}

} // namespace pair_chain

// ampPass on both sides for two oversampled samples, p the earlier, stage by stage (each
// stage takes p and then q, so it sees its samples in time order). p and q hold float values;
// the results are rounded to float, as ampPass returns them. The tone stack's coefficients are
// kept in the side records a and b.
inline void ampPassesPair(PairedHeadSides& st, HeadSideState& a, HeadSideState& b, lanes::Pair& p, lanes::Pair& q,
                          const AmpBlockValues& v, const AmpSwitches& sw, double rate)
{
    using lanes::Pair;
    const Pair rates = Pair::both(rate);
    lanes::TwoSamples s{p, q};
    s.scale(Pair::both(v.input));
    s.through(st.inputStage, rates);
    switch (sw.voicing) {
    case Voicing::Overdrive:
        pair_chain::overdrive(st, s, sw.bright, sw.boost, v.overdriveDrive, rates);
        break;
    case Voicing::Crunch:
        pair_chain::crunch(st, s, sw.bright, v.crunchDrive, rates);
        break;
    case Voicing::Clean:
        pair_chain::clean(st, s, sw.bright, rates);
        break;
    }
    // Both samples take the same controls: the second update would find them cached.
    st.toneStack.update(a.toneStack, b.toneStack, v.low, v.mid, v.high, v.contour);
    st.toneStack.step(s.p);
    st.toneStack.step(s.q);
    s.scale(Pair::both(v.contourGain));
    s.scale(Pair::both(v.powerAmpGain));
    s.each(pair_chain::powerAmpCurve);
    s.through(st.dcBlocker);
    p = lanes::roundToFloat(s.p);
    q = lanes::roundToFloat(s.q);
}

} // namespace head

#endif
