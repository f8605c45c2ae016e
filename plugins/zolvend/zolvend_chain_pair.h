// ZolvendSideState::chain on both sides at once, lane 0 side A and lane 1 side B: the same
// steps in the same order as the scalar chain, so each lane carries exactly the bits of its
// side's pass. The networks' coefficients follow the side records (the sides' tone networks
// differ in C4); the controls are the plug-in's, common to both sides.
#pragma once

#include "stereo_lanes.h"
#include "tube_curve_table.h"
#include "zolvend_side_state.h"

#if defined(__SSE2__)

namespace zolvend {

namespace pair_blocks {

using lanes::Pair;

// The table's segment at the grid voltages v, the index coming from position: each lane's
// Catmull-Rom piece, the lane reading its own stage's column.
inline Pair tableSegment(int columnA, int columnB, Pair v, Pair position)
{
    using Table = TubeCurveTable;
    auto at = [&](int ra, int rb) { return Pair::load(Table::rows[ra][columnA], Table::rows[rb][columnB]); };
    const int i = lanes::truncateA(position), j = lanes::truncateB(position);
    auto row = [](int k) { return k < 0 ? 0 : (k > Table::kLastRow ? Table::kLastRow : k); };
    const Pair x0 = Pair::load(Table::rows[i][0], Table::rows[j][0]);
    const Pair f = (v - x0) / (Pair::load(Table::rows[i + 1][0], Table::rows[j + 1][0]) - x0);
    return lanes::catmullRom(at(i == 0 ? 0 : i - 1, j == 0 ? 0 : j - 1), at(i, j), at(i + 1, j + 1),
                             at(row(i + 1 == Table::kLastRow ? Table::kLastRow : i + 2),
                                row(j + 1 == Table::kLastRow ? Table::kLastRow : j + 2)),
                             f);
}

// TubeCurveTable::interpolate per lane, each lane reading its own stage's column.
inline Pair interpolate(int columnA, int columnB, Pair v)
{
    using Table = TubeCurveTable;
    auto at = [&](int row) { return Pair::load(Table::rows[row][columnA], Table::rows[row][columnB]); };
    const lanes::Mask plateau = v < Pair::both(Table::kPlateauEnd);
    const lanes::Mask belowTop = v < Pair::both(Table::kTopGrid);
    const lanes::Mask inside = {_mm_andnot_pd(plateau.m, belowTop.m)};
    // Inside the interpolated range the index is positive, so truncation is its floor.
    const Pair position = Pair::both(100.0) * v + Pair::both(100.0);
    // Where both sides are inside (the usual case) the index comes straight from the
    // position, with no select on the running value.
    if (lanes::allLanes(inside))
        return tableSegment(columnA, columnB, v, position);
    // A driven stage spends long stretches cut off or saturated in both sides at once; there,
    // as in the scalar code, neither the division nor the segment is needed.
    if (!lanes::anyLane(inside))
        return lanes::select(plateau, at(0), at(Table::kLastRow));
    // A lane outside the interpolated range reads a middle row, whose result is dropped.
    const Pair curve = tableSegment(columnA, columnB, v, lanes::select(inside, position, Pair::both(100.0)));
    return lanes::select(plateau, at(0), lanes::select(belowTop, curve, at(Table::kLastRow)));
}

struct PairedTableTriode {
    Pair Rk, Ck, supply, inverseR, kc, gridFactor;
    Pair Vp, Ip, Vk, Vg, Ig;
    int columnA, columnB;

    void pack(const TableTriodeStage& a, const TableTriodeStage& b)
    {
        auto both = [&](double TableTriodeStage::*m) { return Pair::load(a.*m, b.*m); };
        Rk = both(&TableTriodeStage::Rk);
        Ck = both(&TableTriodeStage::Ck);
        supply = both(&TableTriodeStage::supply);
        inverseR = both(&TableTriodeStage::inverseR);
        kc = both(&TableTriodeStage::kc);
        gridFactor = both(&TableTriodeStage::gridFactor);
        Vp = both(&TableTriodeStage::Vp);
        Ip = both(&TableTriodeStage::Ip);
        Vk = both(&TableTriodeStage::Vk);
        Vg = both(&TableTriodeStage::Vg);
        Ig = both(&TableTriodeStage::Ig);
        columnA = a.column;
        columnB = b.column;
    }
    void unpack(TableTriodeStage& a, TableTriodeStage& b) const
    {
        Vp.store(a.Vp, b.Vp);
        Ip.store(a.Ip, b.Ip);
        Vk.store(a.Vk, b.Vk);
        Vg.store(a.Vg, b.Vg);
        Ig.store(a.Ig, b.Ig);
    }

    // TableTriodeStage::process with its branch as selects.
    void process(Pair& x, Pair rate)
    {
        const Pair zero = Pair::both(0.0);
        const Pair d = x - Vk;
        const lanes::Mask conducts = d > zero;
        Vg = x;
        Ig = zero;
        if (lanes::anyLane(conducts)) {
            const Pair conductingVg = Vk + conductingGrid(d);
            const Pair conductingIg = Pair::both(2.0) * gridFactor * (x - conductingVg);
            if (lanes::allLanes(conducts)) {
                Vg = conductingVg;
                Ig = conductingIg;
            } else {
                Vg = lanes::select(conducts, conductingVg, x);
                Ig = lanes::select(conducts, conductingIg, zero);
            }
        }
        Vp = interpolate(columnA, columnB, Vg - Vk) + Vk;
        Ip = (supply - Vp) * inverseR;
        Vk = kc * (Ck * Vk * rate + Ip + Ig);
        x = Vp;
    }

private:
    // The rational fit of table_triode_stage.cpp, in its order.
    static Pair conductingGrid(Pair d)
    {
        auto c = [](double v) { return Pair::both(v); };
        const Pair p = (((c(75.33272360308945) * d - c(33.43292064112379)) * d + c(3.220840183555848)) * d +
                        c(0.6964183751419935)) * d + c(9.67439827524888e-12);
        const Pair q = ((((c(-5.589090434587856) * d + c(168.5335847355016)) * d - c(74.51609949010118)) * d +
                         c(14.99119063083482)) * d - c(3.326829736143242)) * d + c(1.0);
        return p / q;
    }
};

struct PairedGainNetwork {
    lanes::PairedBiquad section;

    void loadCoefficients(const GainNetwork& a, const GainNetwork& b)
    {
        section.a0Inverse = Pair::load(a.inverseA0, b.inverseA0);
        section.a1 = Pair::load(a.a1, b.a1);
        section.a2 = Pair::load(a.a2, b.a2);
        section.b0 = Pair::load(a.b0, b.b0);
        section.b1 = Pair::load(a.b1, b.b1);
        section.b2 = Pair::load(a.b2, b.b2);
    }
    void pack(const GainNetwork& a, const GainNetwork& b)
    {
        loadCoefficients(a, b);
        section.x1 = Pair::load(a.x1, b.x1);
        section.x2 = Pair::load(a.x2, b.x2);
        section.y1 = Pair::load(a.y1, b.y1);
        section.y2 = Pair::load(a.y2, b.y2);
    }
    void unpack(GainNetwork& a, GainNetwork& b) const
    {
        section.x1.store(a.x1, b.x1);
        section.x2.store(a.x2, b.x2);
        section.y1.store(a.y1, b.y1);
        section.y2.store(a.y2, b.y2);
    }
    // GainNetwork::process: the same step as a biquad's.
    void process(GainNetwork& a, GainNetwork& b, double p, Pair& x)
    {
        // The pot rests far more often than it moves: where both sides already hold this
        // position, neither follow would do anything, so neither is called.
        if (p != a.potCache || p != b.potCache) {
            const bool movedA = a.follow(p);
            const bool movedB = b.follow(p);
            if (movedA || movedB)
                loadCoefficients(a, b);
        }
        section.process(x);
    }
};

struct PairedToneNetwork {
    Pair b[5], a[5], inverseA0;
    Pair x[4], y[4];

    void loadCoefficients(const ToneNetwork& l, const ToneNetwork& r)
    {
        for (int k = 0; k < 5; ++k) {
            b[k] = Pair::load(l.b[k], r.b[k]);
            a[k] = Pair::load(l.a[k], r.a[k]);
        }
        inverseA0 = Pair::load(l.inverseA0, r.inverseA0);
    }
    void pack(const ToneNetwork& l, const ToneNetwork& r)
    {
        loadCoefficients(l, r);
        for (int k = 0; k < 4; ++k) {
            x[k] = Pair::load(l.x[k], r.x[k]);
            y[k] = Pair::load(l.y[k], r.y[k]);
        }
    }
    void unpack(ToneNetwork& l, ToneNetwork& r) const
    {
        for (int k = 0; k < 4; ++k) {
            x[k].store(l.x[k], r.x[k]);
            y[k].store(l.y[k], r.y[k]);
        }
    }
    // ToneNetwork::process, term for term.
    void process(ToneNetwork& l, ToneNetwork& r, double t, Pair& sample)
    {
        // As the gain network's pot: no call while both sides hold this control value.
        if (t != l.toneCache || t != r.toneCache) {
            const bool movedL = l.follow(t);
            const bool movedR = r.follow(t);
            if (movedL || movedR)
                loadCoefficients(l, r);
        }
        const Pair out = (b[0] * sample + b[1] * x[0] + b[2] * x[1] + b[3] * x[2] + b[4] * x[3] - a[1] * y[0] -
                          a[2] * y[1] - a[3] * y[2] - a[4] * y[3]) *
                         inverseA0;
        x[3] = x[2];
        x[2] = x[1];
        x[1] = x[0];
        x[0] = sample;
        y[3] = y[2];
        y[2] = y[1];
        y[1] = y[0];
        y[0] = out;
        sample = out;
    }
};

// The one-pole DC blocker between stages 2 and 3, kept as plain members of the side record.
struct PairedDcBlocker {
    Pair dcK, dcY, dcXPrev;

    void pack(const ZolvendSideState& a, const ZolvendSideState& b)
    {
        dcK = Pair::load(a.dcK, b.dcK);
        dcY = Pair::load(a.dcY, b.dcY);
        dcXPrev = Pair::load(a.dcXPrev, b.dcXPrev);
    }
    void unpack(ZolvendSideState& a, ZolvendSideState& b) const
    {
        dcY.store(a.dcY, b.dcY);
        dcXPrev.store(a.dcXPrev, b.dcXPrev);
    }
};

} // namespace pair_blocks

// Both sides' ZolvendSideState interleaved (dsp/stereo_lanes.h).
struct PairedZolvendSides : lanes::PairedStages {
    pair_blocks::PairedTableTriode stage1, stage2, stage3;
    pair_blocks::PairedDcBlocker dc;
    pair_blocks::PairedGainNetwork gainNetwork;
    pair_blocks::PairedToneNetwork toneNetwork;

    void pack(const ZolvendSideState& a, const ZolvendSideState& b)
    {
        forEach(lanes::Packer{}, a, b);
        dc.pack(a, b);
    }
    void unpack(ZolvendSideState& a, ZolvendSideState& b)
    {
        forEach(lanes::Unpacker{}, a, b);
        dc.unpack(a, b);
    }

    // ZolvendSideState::chain on both sides for the sample p, then for the sample q after it.
    // Every block takes p and then q, as when the chain runs twice, but block by block: the
    // blocks keep no state of one another, so each sees exactly the same steps in the same
    // order. One sample's chain is a long string of dependent steps (and at every branch the
    // lanes wait for the slower side); with q's step right behind p's, q enters a block as
    // soon as p has left it, and the two samples' work overlaps.
    [[gnu::flatten]] void chain(ZolvendSideState& a, ZolvendSideState& b, lanes::Pair& p, lanes::Pair& q,
                                const ChainControls& controls, lanes::Pair rate)
    {
        using lanes::Pair;
        constexpr double kInterstageGain = 0.909;
        // Local copies: a write through p or q could reach any member, which would send
        // every stage's state through memory between the two samples' steps.
        Pair u = p, w = q;
        stage1.process(u, rate);
        stage1.process(w, rate);
        gainNetwork.process(a.gainNetwork, b.gainNetwork, controls.gain, u);
        gainNetwork.process(a.gainNetwork, b.gainNetwork, controls.gain, w);
        stage2.process(u, rate);
        stage2.process(w, rate);
        auto dcBlock = [&](Pair& x) {
            dc.dcY = dc.dcK * (dc.dcY + x - dc.dcXPrev);
            dc.dcXPrev = x;
            x = Pair::both(kInterstageGain) * dc.dcY;
        };
        dcBlock(u);
        dcBlock(w);
        stage3.process(u, rate);
        stage3.process(w, rate);
        toneNetwork.process(a.toneNetwork, b.toneNetwork, controls.tone, u);
        toneNetwork.process(a.toneNetwork, b.toneNetwork, controls.tone, w);
        p = u;
        q = w;
    }

private:
    template <class F, class Side> void forEach(F f, Side& a, Side& b)
    {
        forEachStage(f, a, b);
        f(stage1, a.stage1, b.stage1);
        f(stage2, a.stage2, b.stage2);
        f(stage3, a.stage3, b.stage3);
        f(gainNetwork, a.gainNetwork, b.gainNetwork);
        f(toneNetwork, a.toneNetwork, b.toneNetwork);
    }
};

} // namespace zolvend

#endif
