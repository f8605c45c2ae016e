// Both stereo sides of the amplifier, oversampler and channel, stepped together in the two
// double lanes of one SSE2 register (lane 0 left, lane 1 right). Every step repeats its scalar
// record's arithmetic operation for operation, in the same order, and every branch becomes a
// per-lane select, so each lane gives the bits its own side gives when stepped alone. The grid
// networks' choice between the open and the conducting solve is made per lane: a lane whose
// grid stays below its cathode keeps its open solution while the other lane conducts. Table
// reads stay per lane through the sides' own curve tables.
//
// A block packs both sides in, runs, and unpacks the running state; the designs are only read.
#pragma once

#include "stereo_lanes.h"

#if defined(__SSE2__)

#include "amp_channel.h"
#include "oversampler.h"

namespace z70 {

using lanes::Pair;

inline Pair Negate(Pair x)
{
    return {_mm_xor_pd(x.v, _mm_set1_pd(-0.0))};
}


// Each side's read of its own curve table: the range tests, the clamped ends and the cubic in
// the lanes, in the order the scalar read evaluates them; only the four entries are read per lane.
struct PairedCurve {
    Pair upperThreshold, lowerThreshold, origin, scale, upperEnd, lowerEnd;
    const double* table[2] = {};

    void pack(const CurveTable& l, const CurveTable& r)
    {
        upperThreshold = Pair::load(l.upperThreshold, r.upperThreshold);
        lowerThreshold = Pair::load(l.lowerThreshold, r.lowerThreshold);
        origin = Pair::load(l.origin, r.origin);
        scale = Pair::load(l.scale, r.scale);
        upperEnd = Pair::load(l.table[l.upperClampEntry], r.table[r.upperClampEntry]);
        lowerEnd = Pair::load(l.table[l.lowerClampEntry], r.table[r.lowerClampEntry]);
        table[0] = l.table;
        table[1] = r.table;
    }

    Pair Lookup(Pair x) const
    {
        // Ordered compares: a NaN lane is neither inside nor at the upper end, as in the scalar read.
        const lanes::Mask inside = lanes::whereBoth(x < upperThreshold, x > lowerThreshold);
        const bool allInside = lanes::allLanes(inside);
        // A clamped lane reads entries 2 to 5 and discards its cubic. Where both lanes are
        // inside, the usual case, the select stays off the chain.
        Pair pos = (origin - x) * scale;
        if (!allInside)
            pos = lanes::select(inside, pos, Pair::both(3.0));
        const __m128i index = _mm_cvttpd_epi32(pos.v);
        const Pair f = pos - Pair{_mm_cvtepi32_pd(index)};
        // The addresses straight from each lane, off the vector conversion's longer path.
        const double* pa = table[0] + (lanes::truncateA(pos) - 1);
        const double* pb = table[1] + (lanes::truncateB(pos) - 1);
        const Pair p0 = Pair::load(pa[0], pb[0]);
        const Pair p1 = Pair::load(pa[1], pb[1]);
        const Pair p2 = Pair::load(pa[2], pb[2]);
        const Pair p3 = Pair::load(pa[3], pb[3]);
        const Pair half = Pair::both(0.5), oneHalf = Pair::both(1.5);
        const Pair a3 = oneHalf * p1 - oneHalf * p2 - half * p0 + half * p3;
        const Pair a2 = Pair::both(2.0) * p2 - half * p3 + p0 - Pair::both(2.5) * p1;
        const Pair a1 = half * (p2 - p0);
        const Pair cubic = a3 * f * f * f + a2 * f * f + a1 * f + p1;
        if (allInside)
            return cubic;
        return lanes::select(inside, cubic, lanes::select(x >= upperThreshold, upperEnd, lowerEnd));
    }
};

// One allpass section of both branches, both sides: each field holds branch A's pair of
// lanes, then branch B's, so that where four-lane registers are chosen at run time one
// register holds a field of both branches.
struct PairedAllpass {
    Pair a[2], x1[2], x2[2], y1[2], y2[2];

    Pair Process(int b, Pair v)
    {
        const Pair out = (v + Pair::both(1e-20) - y2[b]) * a[b] + x2[b];
        x2[b] = x1[b];
        x1[b] = v;
        y2[b] = y1[b];
        y1[b] = out;
        return out;
    }

    // AllpassPairCascade::ProcessTwo's step for branch b: p through the [n-2] slot, q through [n-1].
    void ProcessTwo(int b, Pair& p, Pair& q)
    {
        const Pair tiny = Pair::both(1e-20);
        const Pair outP = (p + tiny - y2[b]) * a[b] + x2[b];
        const Pair outQ = (q + tiny - y1[b]) * a[b] + x1[b];
        x2[b] = p;
        y2[b] = outP;
        x1[b] = q;
        y1[b] = outQ;
        p = outP;
        q = outQ;
    }
};

struct PairedHalfBand {
    static constexpr int kSections = AllpassPairCascade::kSections;
    alignas(32) PairedAllpass sections[kSections];
    Pair last, Bprev;

    void pack(const HalfBandFilter& l, const HalfBandFilter& r);
    void unpack(HalfBandFilter& l, HalfBandFilter& r) const;

    Pair Process(Pair x)
    {
        const Pair xs = x + Pair::both(1e-20);
        Pair A = xs + Pair::both(1e-20);
        for (PairedAllpass& s : sections)
            A = s.Process(0, A);
        const Pair y = Pair::both(0.5) * (A + Bprev);
        Pair B = xs;
        for (PairedAllpass& s : sections)
            B = s.Process(1, B);
        Bprev = B;
        last = y;
        return y;
    }

    // Process(p) and then Process(q).
    void ProcessTwo(Pair p, Pair q, Pair& yp, Pair& yq)
    {
        const Pair tiny = Pair::both(1e-20), half = Pair::both(0.5);
        const Pair ps = p + tiny, qs = q + tiny;
        Pair Ap = ps + tiny, Aq = qs + tiny;
        for (PairedAllpass& s : sections)
            s.ProcessTwo(0, Ap, Aq);
        Pair Bp = ps, Bq = qs;
        for (PairedAllpass& s : sections)
            s.ProcessTwo(1, Bp, Bq);
        yp = half * (Ap + Bprev);
        yq = half * (Aq + Bp);
        Bprev = Bq;
        last = yq;
    }
};

// The one-pole coupling and 10 Hz high-passes.
struct PairedHighPass {
    Pair RC, k, y, x, xPrev;

    void pack(const RcHighPass& l, const RcHighPass& r);
    void unpack(RcHighPass& l, RcHighPass& r) const;

    Pair Process(Pair input)
    {
        xPrev = x;
        x = input;
        y = RC * (y + x - xPrev) * k;
        return y;
    }
};

struct PairedTriode {
    // Design.
    Pair Rk, T, twoCk, twoCkFs, kc, Vp0, Ip0, Rload;
    PairedCurve curve;
    // State.
    Pair Vg, Vgk, Vk, VkPrev, Vp, Ip, Ig, iC;
    PairedHighPass coupling;

    void pack(const TriodeModel& l, const TriodeModel& r);
    void unpack(TriodeModel& l, TriodeModel& r) const;

    Pair Step()
    {
        const Pair VkNew = Rk * (T * (Ig + Ip + iC) + twoCk * Vk) * kc;
        iC = twoCkFs * (VkNew - Vk) - iC;
        VkPrev = Vk;
        Vk = VkNew;
        Vgk = Vg - Vk;
        Ip = curve.Lookup(Vgk);
        Vp = Vp0 + (Ip0 - Ip) * Rload;
        return coupling.Process(Vp + Pair::both(TriodeModel::kTiny)) + Pair::both(TriodeModel::kTiny);
    }
};

struct PairedInputNetwork {
    Pair T, Cm, invDenominator, denominator, quadratic, fourQuadratic, invTwoQuadratic, invNodeB;
    Pair xPrev, Vb, Vg, Ig;

    void pack(const InputNetwork& l, const InputNetwork& r);
    void unpack(InputNetwork& l, InputNetwork& r) const;

    void Process(Pair sample, PairedTriode& stage)
    {
        using N = InputNetwork;
        const Pair x = sample + Pair::both(1e-20);
        const Pair Vk = stage.Vk;
        const Pair C1 = Pair::both(N::C1);
        Ig = Pair::both(0.0);
        const Pair numerator =
            Pair::both(N::R2) * (((Vg - Vb + x) * C1 + Vg * Cm) * T + Vg * Cm * C1 * Pair::both(N::R1));
        Pair grid = numerator * invDenominator;
        const lanes::Mask conducting = grid - Vk > Pair::both(0.0);
        if (lanes::anyLane(conducting)) {
            const Pair b = denominator + quadratic;
            const Pair c = denominator * Vk - numerator;
            const Pair u = (Negate(b) + lanes::sqrt(b * b - fourQuadratic * c)) * invTwoQuadratic;
            const Pair current = Pair::both(N::kConduction) * u * (u + Pair::both(1.0));
            if (lanes::allLanes(conducting)) {
                grid = Vk + u;
                Ig = current;
            } else {
                grid = lanes::select(conducting, Vk + u, grid);
                Ig = lanes::select(conducting, current, Ig);
            }
        }
        Vb = (Pair::both(N::R1 * N::C1) * (Vb + grid - Vg) + T * x) * invNodeB;
        Vg = grid;
        xPrev = x;
        stage.Vg = Vg;
        stage.Ig = Ig;
    }
};

template <int N, int Grid> struct PairedGridNetwork {
    Pair open[N][N], conducting[N][N], conductance;

    void pack(const ConductingGridNetwork<N, Grid>& l, const ConductingGridNetwork<N, Grid>& r)
    {
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                open[i][j] = Pair::load(l.open.inverse[i][j], r.open.inverse[i][j]);
                conducting[i][j] = Pair::load(l.conducting.inverse[i][j], r.conducting.inverse[i][j]);
            }
        conductance = Pair::load(l.conductance, r.conductance);
    }

    static void Apply(const Pair (&inverse)[N][N], const Pair (&rhs)[N], Pair (&out)[N])
    {
        for (int r = 0; r < N; ++r) {
            Pair sum = Pair::both(0.0);
            for (int c = 0; c < N; ++c)
                sum = sum + inverse[r][c] * rhs[c];
            out[r] = sum;
        }
    }

    // Each lane's grid current, 0 where that lane's grid stays below its cathode.
    Pair Solve(Pair (&rhs)[N], Pair Vk, Pair (&v)[N]) const
    {
        Apply(open, rhs, v);
        const lanes::Mask on = v[Grid] - Vk > Pair::both(0.0);
        if (!lanes::anyLane(on))
            return Pair::both(0.0);
        rhs[Grid] = rhs[Grid] + Vk * conductance;
        if (lanes::allLanes(on)) {
            // Both conduct: the selects would only lengthen the chain to the cathode.
            Apply(conducting, rhs, v);
            return (v[Grid] - Vk) * conductance;
        }
        Pair w[N];
        Apply(conducting, rhs, w);
        for (int r = 0; r < N; ++r)
            v[r] = lanes::select(on, w[r], v[r]);
        return lanes::select(on, (v[Grid] - Vk) * conductance, Pair::both(0.0));
    }
};

struct PairedDriveNetwork {
    using D = DriveNetwork;
    Pair gCg, gC20, gM, zC1n;
    PairedGridNetwork<D::kUnknowns, D::Gnode> nodes;
    Pair xPrev, Vp, Va, Vw, Vg, Ig;

    void pack(const DriveNetwork& l, const DriveNetwork& r);
    void unpack(DriveNetwork& l, DriveNetwork& r) const;

    void Process(Pair sample, PairedTriode& stage)
    {
        const Pair x = sample + Pair::both(1e-20);
        const Pair cgHistory = gCg * (Vp - Va);
        Pair rhs[D::kUnknowns];
        rhs[D::P] = gC20 * (x - xPrev + Vp) + cgHistory;
        rhs[D::A] = Negate(cgHistory);
        rhs[D::W] = Pair::both(0.0);
        rhs[D::Gnode] = gM * Vg;
        rhs[D::Iaw] = zC1n * (Va - Vw);
        Pair v[D::kUnknowns];
        Ig = nodes.Solve(rhs, stage.Vk, v);
        Vp = v[D::P];
        Va = v[D::A];
        Vw = v[D::W];
        Vg = v[D::Gnode];
        xPrev = x;
        stage.Vg = Vg;
        stage.Ig = Ig;
    }
};

struct PairedStage4Network {
    using S = Stage4Network;
    Pair gC20, gR75, gC1n, gM;
    PairedGridNetwork<S::kUnknowns, S::Gnode> nodes;
    Pair xPrev, V1, V2, Vg, Ig;

    void pack(const Stage4Network& l, const Stage4Network& r);
    void unpack(Stage4Network& l, Stage4Network& r) const;

    void Process(Pair& sample, PairedTriode& stage)
    {
        const Pair x = sample + Pair::both(1e-20);
        const Pair c20History = gC20 * (V1 - V2);
        Pair rhs[S::kUnknowns];
        rhs[S::N1] = x * gR75 + c20History;
        rhs[S::N2] = Negate(c20History) + gC1n * V2;
        rhs[S::Gnode] = gM * Vg;
        Pair v[S::kUnknowns];
        Ig = nodes.Solve(rhs, stage.Vk, v);
        V1 = v[S::N1];
        V2 = v[S::N2];
        Vg = v[S::Gnode];
        xPrev = x;
        stage.Vg = Vg;
        stage.Ig = Ig;
        sample = Vg;
    }
};

// Transposed direct form II of order N, as the two stacks step.
template <int N> struct PairedStack {
    Pair a[N + 1], b[N + 1], s[N];

    void packCoefficients(const double* al, const double* bl, const double* ar, const double* br)
    {
        for (int k = 0; k <= N; ++k) {
            a[k] = Pair::load(al[k], ar[k]);
            b[k] = Pair::load(bl[k], br[k]);
        }
    }

    Pair Process(Pair x)
    {
        const Pair y = b[0] * (x + Pair::both(1e-20)) + s[0];
        for (int k = 1; k < N; ++k)
            s[k - 1] = b[k] * x + s[k] - a[k] * y;
        s[N - 1] = b[N] * x - a[N] * y;
        return y + Pair::both(1e-20);
    }
};

struct PairedHighNetwork {
    using H = HighNetwork;
    Pair alpha, RL, c1T, invRs, invMiddle, invR1, gC2, invFeedback, T, invMExplicit, invOut, invC2, invRL;
    Pair fedForward, fedMiddle, fedOut, r2RL, pC2; // the products of designs the step multiplies by
    Pair VR1, VF, VM, VC2, VO;

    void pack(const HighNetwork& l, const HighNetwork& r);
    void unpack(HighNetwork& l, HighNetwork& r) const;

    void Process(Pair& sample)
    {
        const Pair x = sample + Pair::both(1e-20);
        const Pair r1History = alpha * (VR1 - VF);
        const Pair e0 = RL * (x - r1History);
        const Pair m0 = (Negate(c1T) * (VF - VM) + e0 * invRs) * invMiddle;
        const Pair constant = r1History * invR1 - gC2 * VC2 + (m0 - e0) * invRs;
        const Pair newVF = Negate(constant) * invFeedback;
        const Pair newVM = (fedForward * newVF + fedMiddle * (VM - VF) + fedOut * VO) * invMExplicit;
        VR1 = alpha * (VR1 + newVF - VF);
        VO = (Pair::both(H::R8) * newVM + r2RL * (x - VR1)) * invOut;
        VC2 = (pC2 * VC2 + T * newVF) * invC2;
        VF = newVF;
        VM = newVM;
        sample = (VO + Pair::both(1e-20)) * invRL + Pair::both(1e-20);
    }
};

struct PairedChannel {
    Pair inputValue, outputValue;
    bool fourBandTone = false;
    PairedCurve transfer;
    PairedInputNetwork inputNetwork;
    PairedDriveNetwork driveNetwork;
    PairedStage4Network stage4Network;
    PairedTriode stage1, stage2, stage4;
    PairedHighPass hpA, hpB;
    PairedStack<3> threeBand;
    PairedStack<4> fourBand;
    PairedHighNetwork highNetwork;
    Pair s;

    // Only sides with the same tone path step together.
    static bool CanPair(const AmpChannel& l, const AmpChannel& r) { return l.Tone.value == r.Tone.value; }
    void pack(const AmpChannel& l, const AmpChannel& r);
    void unpack(AmpChannel& l, AmpChannel& r) const;

    static Pair PowerStage(Pair v)
    {
        // minpd(a, b) is a < b ? a : b and maxpd(a, b) is a > b ? a : b, each lane, so these
        // are the scalar clamps exactly, a NaN lane passing through both.
        v = {_mm_min_pd(_mm_set1_pd(AmpChannel::kClampHigh), v.v)};
        v = {_mm_max_pd(_mm_set1_pd(AmpChannel::kClampLow), v.v)};
        const Pair v2 = v * v;
        const Pair v5 = v2 * v2 * v;
        const Pair v6 = v5 * v;
        const Pair v7 = v6 * v;
        return Pair::both(4.493) + Pair::both(2.991) * v + Pair::both(0.003897) * v2 - Pair::both(1.73e-7) * v5 -
               Pair::both(3.131e-9) * v6 - Pair::both(4.637e-11) * v7;
    }

    Pair ProcessSample(Pair sample)
    {
        Pair v = InputPart(inputNetwork, stage1, sample);
        v = GridPart(driveNetwork, stage2, v);
        v = TablePart(transfer, hpA, v);
        v = GridPart(stage4Network, stage4, v);
        v = PowerPart(hpB, v);
        v = fourBandTone ? fourBand.Process(v) : ThreeBandPart(threeBand, highNetwork, v);
        s = v;
        return v * Pair::both(AmpChannel::kOutputScale) * outputValue;
    }

    // AmpChannel::ProcessRun: each part over the whole run before the next, in finer parts
    // than the scalar channel's, as the lanes need more registers. A part steps copies of
    // its records, which the compiler may keep in registers for the whole loop where the
    // records themselves would go through memory at every sub-sample.
    void ProcessRun(Pair* samples, int count)
    {
        TriodeRun(inputNetwork, stage1, samples, count, InputPart);
        TriodeRun(driveNetwork, stage2, samples, count, GridPart<PairedDriveNetwork>);
        {
            PairedHighPass hp = hpA;
            for (int i = 0; i < count; ++i)
                samples[i] = TablePart(transfer, hp, samples[i]);
            hpA = hp;
        }
        TriodeRun(stage4Network, stage4, samples, count, GridPart<PairedStage4Network>);
        {
            PairedHighPass hp = hpB;
            for (int i = 0; i < count; ++i)
                samples[i] = PowerPart(hp, samples[i]);
            hpB = hp;
        }
        const Pair scale = Pair::both(AmpChannel::kOutputScale);
        if (!fourBandTone) {
            PairedStack<3> stack = threeBand;
            PairedHighNetwork high = highNetwork;
            for (int i = 0; i < count; ++i) {
                s = ThreeBandPart(stack, high, samples[i]);
                samples[i] = s * scale * outputValue;
            }
            threeBand = stack;
            highNetwork = high;
        } else {
            PairedStack<4> stack = fourBand;
            for (int i = 0; i < count; ++i) {
                s = stack.Process(samples[i]);
                samples[i] = s * scale * outputValue;
            }
            fourBand = stack;
        }
    }

    // A triode with the network on its grid over the run, on copies of the two records.
    template <class Network, class Part>
    static void TriodeRun(Network& network, PairedTriode& stage, Pair* samples, int count, Part part)
    {
        Network net = network;
        PairedTriode st = stage;
        for (int i = 0; i < count; ++i)
            samples[i] = part(net, st, samples[i]);
        network = net;
        stage = st;
    }

    // The parts of the chain: a triode with the network on its grid; the third stage's table
    // with the first 10 Hz high-pass; the power stage with the second; the tone path.
    static Pair InputPart(PairedInputNetwork& network, PairedTriode& stage, Pair sample)
    {
        network.Process(sample + Pair::both(1e-20), stage);
        return stage.Step();
    }

    template <class Network> static Pair GridPart(Network& network, PairedTriode& stage, Pair v)
    {
        network.Process(v, stage);
        return stage.Step();
    }

    static Pair TablePart(const PairedCurve& table, PairedHighPass& highPass, Pair v)
    {
        const Pair tiny = Pair::both(1e-20);
        return highPass.Process(table.Lookup(v + tiny) + tiny) + tiny;
    }

    static Pair PowerPart(PairedHighPass& highPass, Pair v)
    {
        return highPass.Process(PowerStage(v) + Pair::both(1e-20)) + Pair::both(1e-20);
    }

    static Pair ThreeBandPart(PairedStack<3>& stack, PairedHighNetwork& high, Pair v)
    {
        v = stack.Process(v + Pair::both(1e-20));
        high.Process(v);
        return v;
    }
};

struct PairedOversampler {
    PairedHalfBand H0, H1, H2, H3;
    Pair scratch[4];

    void pack(const Oversampler& l, const Oversampler& r);
    void unpack(Oversampler& l, Oversampler& r) const;

    Pair Process(int factor, PairedChannel& channel, Pair sample)
    {
        if (factor == 4)
            return Process4x(channel, sample);
        const Pair u0 = H0.Process(sample + Pair::both(1e-20));
        const Pair u1 = H0.Process(Pair::both(0.0));
        Pair s0 = Pair::both(2.0) * u0;
        Pair s1 = Pair::both(2.0) * u1;
        s0 = channel.ProcessSample(channel.inputValue * s0);
        s1 = channel.ProcessSample(channel.inputValue * s1);
        scratch[0] = s0;
        scratch[1] = s1;
        const Pair d0 = H1.Process(s0);
        H1.Process(s1);
        return d0 + Pair::both(1e-20);
    }

    // Oversampler::ProcessRun, both sides. Where the processor has four-lane registers the
    // filters step both branches of both sides in one (FourLaneFilters).
    static constexpr int kLongestRun = Oversampler::kLongestRun;
    void ProcessRun(int factor, PairedChannel& channel, Pair* samples, int count)
    {
        if (FourLaneFilters())
            ProcessRunFourLanes(factor, channel, samples, count);
        else
            OversampleRun<kLongestRun>(factor, H0, H1, H2, H3, scratch, channel, channel.inputValue, samples,
                                       count, [](double x) { return Pair::both(x); });
    }

    // OversampleRun with the filters' loops in four lanes; every lane performs the operations
    // of PairedHalfBand::ProcessTwo in their order, so the bits are the same.
    void ProcessRunFourLanes(int factor, PairedChannel& channel, Pair* samples, int count);
    // Whether the processor has AVX and MIROX_SIMD ("sse2") does not cap it, so that the
    // two-lane filters can be tested and timed on a processor that has more.
    static bool FourLaneFilters();

    Pair Process4x(PairedChannel& channel, Pair sample)
    {
        const Pair u0 = H0.Process(sample);
        const Pair zero = Pair::both(0.0);
        const Pair u1 = H0.Process(zero);
        scratch[0] = H1.Process(u0);
        scratch[1] = H1.Process(zero);
        scratch[2] = H1.Process(u1);
        scratch[3] = H1.Process(zero);
        for (Pair& w : scratch)
            w = channel.ProcessSample(w * Pair::both(4.0) * channel.inputValue);
        const Pair d0 = H2.Process(scratch[0]);
        H2.Process(scratch[1]);
        const Pair d1 = H2.Process(scratch[2]);
        H2.Process(scratch[3]);
        const Pair out = H3.Process(d0);
        H3.Process(d1);
        return out;
    }

};

} // namespace z70

#endif
