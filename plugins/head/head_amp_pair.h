// ampPass on both sides at once, lane 0 side A and lane 1 side B: the same steps in the same
// order as head_amp_model.h, so each lane carries exactly the bits of its side's scalar pass.
// The switches and block values are the plug-in's, common to both sides.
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

inline Pair scaled(double gain, Pair s) { return Pair::both(gain) * s; }
inline Pair softLimit(Pair s) { return lanes::perLane(s, head::softLimit); }

inline Pair clean(PairedHeadSides& st, Pair s, bool bright, Pair rate)
{
    s = scaled(chain::kCleanInputGain, s);
    if (bright) {
        st.cleanBrightShelf.process(s);
        s = scaled(chain::kCleanBrightGain, s);
    } else {
        s = scaled(chain::kCleanNormalGain, s);
    }
    st.cleanStage1.process(s, rate);
    st.cleanShelf.process(s);
    st.cleanLowpass.process(s);
    st.cleanStage2.process(s, rate);
    return scaled(bright ? chain::kCleanBrightMakeUp : chain::kCleanNormalMakeUp, s);
}

inline Pair crunch(PairedHeadSides& st, Pair s, bool bright, double drive, Pair rate)
{
    if (bright)
        st.crunchBrightShelf.process(s);
    else
        s = scaled(chain::kCrunchNormalGain, s);
    s = s * Pair::both(drive);
    st.crunchStage1.process(s, rate);
    st.crunchShelf.process(s);
    st.crunchLowpass.process(s);
    st.crunchStage2.process(s, rate);
    return softLimit(s);
}

inline Pair overdrive(PairedHeadSides& st, Pair s, bool bright, bool boost, double drive, Pair rate)
{
    st.overdriveInputShelf.process(s);
    s = s * Pair::both(drive);
    st.overdriveLowpass2257.process(s);
    st.overdriveStage1.process(s, rate);
    if (boost)
        s = scaled(chain::kBoostGain, s);
    s = scaled(chain::kOverdriveInterstageGain, s);
    st.overdriveLowpass.process(s);
    st.overdriveStage2.process(s, rate);
    s = softLimit(s);
    if (bright)
        st.overdriveBrightPeak.process(s);
    return s;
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

// ampPass on both sides. `in` holds float values; the result is rounded to float, as ampPass
// returns it. The tone stack's coefficients are kept in the side records a and b.
inline lanes::Pair ampPassPair(PairedHeadSides& st, HeadSideState& a, HeadSideState& b, lanes::Pair in,
                               const AmpBlockValues& v, const AmpSwitches& sw, double rate)
{
    using lanes::Pair;
    const Pair rates = Pair::both(rate);
    Pair s = in * Pair::both(v.input);
    st.inputStage.process(s, rates);
    switch (sw.voicing) {
    case Voicing::Overdrive:
        s = pair_chain::overdrive(st, s, sw.bright, sw.boost, v.overdriveDrive, rates);
        break;
    case Voicing::Crunch:
        s = pair_chain::crunch(st, s, sw.bright, v.crunchDrive, rates);
        break;
    case Voicing::Clean:
        s = pair_chain::clean(st, s, sw.bright, rates);
        break;
    }
    st.toneStack.update(a.toneStack, b.toneStack, v.low, v.mid, v.high, v.contour);
    st.toneStack.step(s);
    s = s * Pair::both(v.contourGain) * Pair::both(v.powerAmpGain);
    s = pair_chain::powerAmpCurve(s);
    st.dcBlocker.process(s);
    return lanes::roundToFloat(s);
}

} // namespace head

#endif
