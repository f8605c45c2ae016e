/*
 * Copies both stereo sides' filter, triode, grid-network and oversampler records into the lanes of
 * the paired types, with lane 0 from the left argument and lane 1 from the right, and copies the
 * running state back after a block. Each pack loads both design values and state. Each unpack
 * stores only the fields a step changes, so the scalar records' designs are never written. On
 * 64-bit non-Windows GCC builds, the half-band filters of a run can step both branches of both
 * sides in one 256-bit register, chosen once at run time by FourLaneFilters.
 */
#include "paired_channel.h"

#include "simd_cap.h"

#if defined(__SSE2__)

namespace z70 {

namespace {
// Lane order follows the argument order, left value first, so every pack and store below keeps
// left in lane 0.
Pair Both(const double& l, const double& r)
{
    return Pair::load(l, r);
}
} // namespace

namespace {
// Branch b of section k of both sides' filters.
void PackSection(PairedAllpass& p, const AllpassPairCascade& l, const AllpassPairCascade& r, int k, int b)
{
    // Branch b of section k goes to index b of each field, so the pair for branch A (0) sits
    // directly before branch B (1) in memory, the layout FourLaneTwo reads with one four-double
    // load.
    p.a[b] = Both(l.a[k][b], r.a[k][b]);
    p.x1[b] = Both(l.x1[k][b], r.x1[k][b]);
    p.x2[b] = Both(l.x2[k][b], r.x2[k][b]);
    p.y1[b] = Both(l.y1[k][b], r.y1[k][b]);
    p.y2[b] = Both(l.y2[k][b], r.y2[k][b]);
}

// The coefficient a is not written back, since no step changes it; only the four histories are.
void UnpackSection(const PairedAllpass& p, AllpassPairCascade& l, AllpassPairCascade& r, int k, int b)
{
    p.x1[b].store(l.x1[k][b], r.x1[k][b]);
    p.x2[b].store(l.x2[k][b], r.x2[k][b]);
    p.y1[b].store(l.y1[k][b], r.y1[k][b]);
    p.y2[b].store(l.y2[k][b], r.y2[k][b]);
}
} // namespace

void PairedHalfBand::pack(const HalfBandFilter& l, const HalfBandFilter& r)
{
    for (int k = 0; k < kSections; ++k) {
        PackSection(sections[k], l.branches, r.branches, k, 0);
        PackSection(sections[k], l.branches, r.branches, k, 1);
    }
    // Bprev carries branch B's last output into the next average, so it must round-trip with the
    // sections or the next block's first output would differ.
    last = Both(l.last, r.last);
    Bprev = Both(l.Bprev, r.Bprev);
}

void PairedHalfBand::unpack(HalfBandFilter& l, HalfBandFilter& r) const
{
    for (int k = 0; k < kSections; ++k) {
        UnpackSection(sections[k], l.branches, r.branches, k, 0);
        UnpackSection(sections[k], l.branches, r.branches, k, 1);
    }
    last.store(l.last, r.last);
    Bprev.store(l.Bprev, r.Bprev);
}

void PairedHighPass::pack(const RcHighPass& l, const RcHighPass& r)
{
    // RC and k are read-only design values, which is why unpack skips them.
    RC = Both(l.RC, r.RC);
    k = Both(l.k, r.k);
    y = Both(l.y, r.y);
    x = Both(l.x, r.x);
    xPrev = Both(l.xPrev, r.xPrev);
}

void PairedHighPass::unpack(RcHighPass& l, RcHighPass& r) const
{
    y.store(l.y, r.y);
    x.store(l.x, r.x);
    xPrev.store(l.xPrev, r.xPrev);
}

void PairedTriode::pack(const TriodeModel& l, const TriodeModel& r)
{
    Rk = Both(l.Rk, r.Rk);
    T = Both(l.T, r.T);
    twoCk = Both(l.twoCk, r.twoCk);
    twoCkFs = Both(l.twoCkFs, r.twoCkFs);
    kc = Both(l.kc, r.kc);
    Vp0 = Both(l.Vp0, r.Vp0);
    Ip0 = Both(l.Ip0, r.Ip0);
    Rload = Both(l.Rload, r.Rload);
    // The curve keeps pointers into each side's own table, so both scalar records' tables must
    // stay alive and unchanged while this paired record steps.
    curve.pack(l.curve, r.curve);
    Vg = Both(l.Vg, r.Vg);
    Vgk = Both(l.Vgk, r.Vgk);
    Vk = Both(l.Vk, r.Vk);
    VkPrev = Both(l.VkPrev, r.VkPrev);
    Vp = Both(l.Vp, r.Vp);
    Ip = Both(l.Ip, r.Ip);
    Ig = Both(l.Ig, r.Ig);
    iC = Both(l.iC, r.iC);
    coupling.pack(l.coupling, r.coupling);
}

void PairedTriode::unpack(TriodeModel& l, TriodeModel& r) const
{
    // Only state is stored back; the design fields from Rk to the curve are left as packed.
    Vg.store(l.Vg, r.Vg);
    Vgk.store(l.Vgk, r.Vgk);
    Vk.store(l.Vk, r.Vk);
    VkPrev.store(l.VkPrev, r.VkPrev);
    Vp.store(l.Vp, r.Vp);
    Ip.store(l.Ip, r.Ip);
    Ig.store(l.Ig, r.Ig);
    iC.store(l.iC, r.iC);
    coupling.unpack(l.coupling, r.coupling);
}

void PairedInputNetwork::pack(const InputNetwork& l, const InputNetwork& r)
{
    T = Both(l.T, r.T);
    Cm = Both(l.Cm, r.Cm);
    invDenominator = Both(l.invDenominator, r.invDenominator);
    denominator = Both(l.denominator, r.denominator);
    quadratic = Both(l.quadratic, r.quadratic);
    // Derived here per side rather than copied, e.g. quadratic 0.25 gives 1.0, the factor the
    // conducting solve uses in its discriminant b*b - fourQuadratic*c.
    fourQuadratic = Pair::of(4.0 * l.quadratic, 4.0 * r.quadratic);
    invTwoQuadratic = Both(l.invTwoQuadratic, r.invTwoQuadratic);
    invNodeB = Both(l.invNodeB, r.invNodeB);
    xPrev = Both(l.xPrev, r.xPrev);
    Vb = Both(l.Vb, r.Vb);
    Vg = Both(l.Vg, r.Vg);
    Ig = Both(l.Ig, r.Ig);
}

void PairedInputNetwork::unpack(InputNetwork& l, InputNetwork& r) const
{
    xPrev.store(l.xPrev, r.xPrev);
    Vb.store(l.Vb, r.Vb);
    Vg.store(l.Vg, r.Vg);
    Ig.store(l.Ig, r.Ig);
}

void PairedDriveNetwork::pack(const DriveNetwork& l, const DriveNetwork& r)
{
    gCg = Both(l.gCg, r.gCg);
    gC20 = Both(l.gC20, r.gC20);
    gM = Both(l.gM, r.gM);
    zC1n = Both(l.zC1n, r.zC1n);
    // Copies each side's open and conducting inverse matrices and conductance, chosen per lane in
    // Solve.
    nodes.pack(l.nodes, r.nodes);
    xPrev = Both(l.xPrev, r.xPrev);
    Vp = Both(l.Vp, r.Vp);
    Va = Both(l.Va, r.Va);
    Vw = Both(l.Vw, r.Vw);
    Vg = Both(l.Vg, r.Vg);
    Ig = Both(l.Ig, r.Ig);
}

void PairedDriveNetwork::unpack(DriveNetwork& l, DriveNetwork& r) const
{
    xPrev.store(l.xPrev, r.xPrev);
    Vp.store(l.Vp, r.Vp);
    Va.store(l.Va, r.Va);
    Vw.store(l.Vw, r.Vw);
    Vg.store(l.Vg, r.Vg);
    Ig.store(l.Ig, r.Ig);
}

void PairedStage4Network::pack(const Stage4Network& l, const Stage4Network& r)
{
    gC20 = Both(l.gC20, r.gC20);
    gR75 = Both(l.gR75, r.gR75);
    gC1n = Both(l.gC1n, r.gC1n);
    gM = Both(l.gM, r.gM);
    nodes.pack(l.nodes, r.nodes);
    xPrev = Both(l.xPrev, r.xPrev);
    V1 = Both(l.V1, r.V1);
    V2 = Both(l.V2, r.V2);
    Vg = Both(l.Vg, r.Vg);
    Ig = Both(l.Ig, r.Ig);
}

void PairedStage4Network::unpack(Stage4Network& l, Stage4Network& r) const
{
    xPrev.store(l.xPrev, r.xPrev);
    V1.store(l.V1, r.V1);
    V2.store(l.V2, r.V2);
    Vg.store(l.Vg, r.Vg);
    Ig.store(l.Ig, r.Ig);
}

void PairedHighNetwork::pack(const HighNetwork& l, const HighNetwork& r)
{
    alpha = Both(l.alpha, r.alpha);
    RL = Both(l.RL, r.RL);
    c1T = Both(l.c1T, r.c1T);
    invRs = Both(l.invRs, r.invRs);
    invMiddle = Both(l.invMiddle, r.invMiddle);
    invR1 = Both(l.invR1, r.invR1);
    gC2 = Both(l.gC2, r.gC2);
    invFeedback = Both(l.invFeedback, r.invFeedback);
    T = Both(l.T, r.T);
    invMExplicit = Both(l.invMExplicit, r.invMExplicit);
    invOut = Both(l.invOut, r.invOut);
    invC2 = Both(l.invC2, r.invC2);
    invRL = Both(l.invRL, r.invRL);
    fedForward = Both(l.fedForward, r.fedForward);
    fedMiddle = Both(l.fedMiddle, r.fedMiddle);
    fedOut = Both(l.fedOut, r.fedOut);
    r2RL = Both(l.r2RL, r.r2RL);
    pC2 = Both(l.pC2, r.pC2);
    VR1 = Both(l.VR1, r.VR1);
    VF = Both(l.VF, r.VF);
    VM = Both(l.VM, r.VM);
    VC2 = Both(l.VC2, r.VC2);
    VO = Both(l.VO, r.VO);
}

void PairedHighNetwork::unpack(HighNetwork& l, HighNetwork& r) const
{
    VR1.store(l.VR1, r.VR1);
    VF.store(l.VF, r.VF);
    VM.store(l.VM, r.VM);
    VC2.store(l.VC2, r.VC2);
    VO.store(l.VO, r.VO);
}

void PairedChannel::pack(const AmpChannel& l, const AmpChannel& r)
{
    inputValue = Both(l.Input.value, r.Input.value);
    outputValue = Both(l.Output.value, r.Output.value);
    // Taken from the left side alone, so both lanes run the left side's tone path; pairing sides
    // whose Tone values differ (CanPair false) would run the right side through the wrong stack.
    fourBandTone = l.Tone.value != 0;
    transfer.pack(l.transfer.curve, r.transfer.curve);
    inputNetwork.pack(l.inputNetwork, r.inputNetwork);
    driveNetwork.pack(l.driveNetwork, r.driveNetwork);
    stage4Network.pack(l.stage4Network, r.stage4Network);
    stage1.pack(l.stage1, r.stage1);
    stage2.pack(l.stage2, r.stage2);
    stage4.pack(l.stage4, r.stage4);
    hpA.pack(l.hpA, r.hpA);
    hpB.pack(l.hpB, r.hpB);
    // Reads N+1 entries from each side's a and b arrays; the scalar stacks' named states s1..s3
    // map onto indices 0..2.
    threeBand.packCoefficients(l.threeBand.a, l.threeBand.b, r.threeBand.a, r.threeBand.b);
    threeBand.s[0] = Both(l.threeBand.s1, r.threeBand.s1);
    threeBand.s[1] = Both(l.threeBand.s2, r.threeBand.s2);
    threeBand.s[2] = Both(l.threeBand.s3, r.threeBand.s3);
    fourBand.packCoefficients(l.fourBand.a, l.fourBand.b, r.fourBand.a, r.fourBand.b);
    fourBand.s[0] = Both(l.fourBand.s1, r.fourBand.s1);
    fourBand.s[1] = Both(l.fourBand.s2, r.fourBand.s2);
    fourBand.s[2] = Both(l.fourBand.s3, r.fourBand.s3);
    fourBand.s[3] = Both(l.fourBand.s4, r.fourBand.s4);
    highNetwork.pack(l.highNetwork, r.highNetwork);
    s = Both(l.s, r.s);
}

void PairedChannel::unpack(AmpChannel& l, AmpChannel& r) const
{
    // inputValue, outputValue, transfer and the stack coefficients are not stored back, as the run
    // only reads them.
    inputNetwork.unpack(l.inputNetwork, r.inputNetwork);
    driveNetwork.unpack(l.driveNetwork, r.driveNetwork);
    stage4Network.unpack(l.stage4Network, r.stage4Network);
    stage1.unpack(l.stage1, r.stage1);
    stage2.unpack(l.stage2, r.stage2);
    stage4.unpack(l.stage4, r.stage4);
    hpA.unpack(l.hpA, r.hpA);
    hpB.unpack(l.hpB, r.hpB);
    threeBand.s[0].store(l.threeBand.s1, r.threeBand.s1);
    threeBand.s[1].store(l.threeBand.s2, r.threeBand.s2);
    threeBand.s[2].store(l.threeBand.s3, r.threeBand.s3);
    fourBand.s[0].store(l.fourBand.s1, r.fourBand.s1);
    fourBand.s[1].store(l.fourBand.s2, r.fourBand.s2);
    fourBand.s[2].store(l.fourBand.s3, r.fourBand.s3);
    fourBand.s[3].store(l.fourBand.s4, r.fourBand.s4);
    highNetwork.unpack(l.highNetwork, r.highNetwork);
    s.store(l.s, r.s);
}

void PairedOversampler::pack(const Oversampler& l, const Oversampler& r)
{
    H0.pack(l.H0, r.H0);
    H1.pack(l.H1, r.H1);
    H2.pack(l.H2, r.H2);
    H3.pack(l.H3, r.H3);
    // Four slots cover the 4x path; the 2x path uses only the first two.
    for (int k = 0; k < 4; ++k)
        scratch[k] = Both(l.scratch[k], r.scratch[k]);
}

void PairedOversampler::unpack(Oversampler& l, Oversampler& r) const
{
    H0.unpack(l.H0, r.H0);
    H1.unpack(l.H1, r.H1);
    H2.unpack(l.H2, r.H2);
    H3.unpack(l.H3, r.H3);
    for (int k = 0; k < 4; ++k)
        scratch[k].store(l.scratch[k], r.scratch[k]);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(_WIN32)
// Four lanes (AVX) on 64-bit Linux with GCC: its Windows builds do not keep 32-byte stack
// alignment, and Clang does not take GCC's target regions. No FMA is enabled, so no product
// and sum are fused.
#include <immintrin.h>
#pragma GCC push_options
#pragma GCC target("avx")
namespace {
// PairedHalfBand::ProcessTwo with branch A in the low two lanes and branch B in the high two.
inline void FourLaneTwo(PairedHalfBand& h, __m128d p, __m128d q, __m128d& yp, __m128d& yq)
{
    // The operations are PairedHalfBand::ProcessTwo's in the same order, with separate multiply
    // and add, so each lane matches the two-lane result bit for bit.
    const __m128d tiny = _mm_set1_pd(1e-20), half = _mm_set1_pd(0.5);
    const __m128d ps = _mm_add_pd(p, tiny), qs = _mm_add_pd(q, tiny);
    const __m128d Ap = _mm_add_pd(ps, tiny), Aq = _mm_add_pd(qs, tiny);
    // Low half holds branch A's input (ps plus tiny again), high half branch B's input ps,
    // matching index 0 then index 1 of each PairedAllpass field.
    __m256d P = _mm256_insertf128_pd(_mm256_castpd128_pd256(Ap), ps, 1);
    __m256d Q = _mm256_insertf128_pd(_mm256_castpd128_pd256(Aq), qs, 1);
    const __m256d tiny4 = _mm256_set1_pd(1e-20);
    for (PairedAllpass& s : h.sections) {
        // Each Pair[2] field read as four doubles: left A, right A, left B, right B.
        double* a = reinterpret_cast<double*>(s.a);
        double* x1 = reinterpret_cast<double*>(s.x1);
        double* x2 = reinterpret_cast<double*>(s.x2);
        double* y1 = reinterpret_cast<double*>(s.y1);
        double* y2 = reinterpret_cast<double*>(s.y2);
        const __m256d coefficient = _mm256_loadu_pd(a);
        const __m256d outP = _mm256_add_pd(
            _mm256_mul_pd(_mm256_sub_pd(_mm256_add_pd(P, tiny4), _mm256_loadu_pd(y2)), coefficient),
            _mm256_loadu_pd(x2));
        const __m256d outQ = _mm256_add_pd(
            _mm256_mul_pd(_mm256_sub_pd(_mm256_add_pd(Q, tiny4), _mm256_loadu_pd(y1)), coefficient),
            _mm256_loadu_pd(x1));
        // p passes through the [n-2] slots and q through [n-1], so after this pair x2 holds p and
        // x1 holds q, ready as the older and newer history for the next call.
        _mm256_storeu_pd(x2, P);
        _mm256_storeu_pd(y2, outP);
        _mm256_storeu_pd(x1, Q);
        _mm256_storeu_pd(y1, outQ);
        P = outP;
        Q = outQ;
    }
    const __m128d Bp = _mm256_extractf128_pd(P, 1), Bq = _mm256_extractf128_pd(Q, 1);
    // yp averages A's output for p with B's output left from the previous call, and yq averages
    // A's output for q with B's output for p, a one-sample offset between branches.
    yp = _mm_mul_pd(half, _mm_add_pd(_mm256_castpd256_pd128(P), h.Bprev.v));
    yq = _mm_mul_pd(half, _mm_add_pd(_mm256_castpd256_pd128(Q), Bp));
    // B's output for q is kept for the next call's yp.
    h.Bprev.v = Bq;
    h.last.v = yq;
}

// OversampleRun's loops before and after the channel, filter calls for filter calls.
void FourLaneUp(int factor, PairedHalfBand& H0, PairedHalfBand& H1, __m128d gain, const Pair* samples, int count,
                Pair* sub)
{
    const __m128d zero = _mm_setzero_pd();
    // Factor 4 runs H0 once and H1 twice per input for four sub-samples; any other factor takes
    // the two-sub-sample path.
    if (factor == 4) {
        const __m128d four = _mm_set1_pd(4.0);
        for (int n = 0; n < count; ++n) {
            __m128d u0, u1, w[4];
            // Each filter input is followed by a zero, in the order Process4x uses: H1 on u0,
            // zero, u1, zero.
            FourLaneTwo(H0, samples[n].v, zero, u0, u1);
            FourLaneTwo(H1, u0, zero, w[0], w[1]);
            FourLaneTwo(H1, u1, zero, w[2], w[3]);
            for (int k = 0; k < 4; ++k)
                sub[4 * n + k].v = _mm_mul_pd(_mm_mul_pd(w[k], four), gain);
        }
    } else {
        const __m128d two = _mm_set1_pd(2.0), tiny = _mm_set1_pd(1e-20);
        for (int n = 0; n < count; ++n) {
            __m128d u0, u1;
            // The 1e-20 offset is added only on this path, as Process adds it before H0 only when
            // the factor is not 4.
            FourLaneTwo(H0, _mm_add_pd(samples[n].v, tiny), zero, u0, u1);
            sub[2 * n].v = _mm_mul_pd(gain, _mm_mul_pd(two, u0));
            sub[2 * n + 1].v = _mm_mul_pd(gain, _mm_mul_pd(two, u1));
        }
    }
}

void FourLaneDown(int factor, PairedHalfBand& H1, PairedHalfBand& H2, PairedHalfBand& H3, const Pair* sub,
                  Pair* samples, int count)
{
    // The second output of each decimating call is discarded, but the call still advances the
    // filter's state.
    __m128d unused;
    if (factor == 4) {
        for (int n = 0; n < count; ++n) {
            const Pair* w = sub + 4 * n;
            __m128d d0, d1;
            FourLaneTwo(H2, w[0].v, w[1].v, d0, unused);
            FourLaneTwo(H2, w[2].v, w[3].v, d1, unused);
            // H2 takes the four sub-samples in pairs to give d0 and d1, and H3 reduces those to
            // one output per input.
            FourLaneTwo(H3, d0, d1, samples[n].v, unused);
        }
    } else {
        const __m128d tiny = _mm_set1_pd(1e-20);
        for (int n = 0; n < count; ++n) {
            __m128d d0;
            FourLaneTwo(H1, sub[2 * n].v, sub[2 * n + 1].v, d0, unused);
            // Only the 2x path adds 1e-20 to the output, matching Process's d0 + 1e-20; Process4x
            // returns H3's output as it is.
            samples[n].v = _mm_add_pd(d0, tiny);
        }
    }
}
} // namespace
#pragma GCC pop_options

bool PairedOversampler::FourLaneFilters()
{
    // The static local is initialised once, on the first call, so later calls return the cached
    // answer without testing the processor again.
    static const bool four = simd::allowsAvx();
    return four;
}

void PairedOversampler::ProcessRunFourLanes(int factor, PairedChannel& channel, Pair* samples, int count)
{
    // Returns with all state and scratch untouched; it also keeps the scratch copy below from
    // indexing at count - 1 = -1.
    if (count <= 0)
        return;
    const int subSamples = factor == 4 ? 4 : 2;
    // Room for four sub-samples per input, so count must not exceed kLongestRun or FourLaneUp
    // writes past the buffer.
    Pair sub[4 * kLongestRun];
    FourLaneUp(factor, H0, H1, channel.inputValue.v, samples, count, sub);
    // The channel runs over every sub-sample between the up and down filters, e.g. count 3 at
    // factor 2 gives 6 channel steps.
    channel.ProcessRun(sub, subSamples * count);
    FourLaneDown(factor, H1, H2, H3, sub, samples, count);
    // Keeps the last input's sub-samples after the channel, as Process does; for factor 2 and
    // count 3 these are sub[4] and sub[5].
    for (int k = 0; k < subSamples; ++k)
        scratch[k] = sub[subSamples * (count - 1) + k];
}
#else
// Without the AVX region this is always false, so ProcessRun always takes OversampleRun and the
// empty ProcessRunFourLanes below is never reached from it.
bool PairedOversampler::FourLaneFilters()
{
    return false;
}

void PairedOversampler::ProcessRunFourLanes(int, PairedChannel&, Pair*, int) {}
#endif

} // namespace z70

#endif
