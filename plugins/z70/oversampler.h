// The amp channel's 2x / 4x oversampler: cascaded two-branch polyphase IIR half-band
// filters around the channel's per-sample process. Its own filters, not the shared
// resampler's: four-section branches in double precision with a 1e-20 offset against
// denormals.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Two allpass cascades (a + z^-2) / (1 + a z^-2), each section y[n] = a (v[n] - y[n-2]) + v[n-2],
// kept side by side: branch A in slot 0, branch B in slot 1 of each pair of doubles. Where SSE2
// is the floating-point model both branches step together in the two lanes of one register,
// every lane operation the one its branch performs alone.
struct AllpassPairCascade {
    static constexpr int kSections = 4;
    static constexpr int kBranches = 2;

    alignas(16) double a[kSections][kBranches] = {};
    // The section's last two inputs and outputs, [n-1] and [n-2].
    alignas(16) double x1[kSections][kBranches] = {};
    alignas(16) double x2[kSections][kBranches] = {};
    alignas(16) double y1[kSections][kBranches] = {};
    alignas(16) double y2[kSections][kBranches] = {};

    void Build(const double* branchA, const double* branchB)
    {
        for (int k = 0; k < kSections; ++k) {
            a[k][0] = branchA[k];
            a[k][1] = branchB[k];
        }
    }

    // Input vA through branch A and vB through branch B, the outputs back in place.
    void Process(double& vA, double& vB)
    {
#if defined(__SSE2__)
        const __m128d tiny = _mm_set1_pd(1e-20);
        __m128d v = _mm_set_pd(vB, vA);
        for (int k = 0; k < kSections; ++k) {
            const __m128d out =
                _mm_add_pd(_mm_mul_pd(_mm_sub_pd(_mm_add_pd(v, tiny), _mm_load_pd(y2[k])), _mm_load_pd(a[k])),
                           _mm_load_pd(x2[k]));
            _mm_store_pd(x2[k], _mm_load_pd(x1[k]));
            _mm_store_pd(x1[k], v);
            _mm_store_pd(y2[k], _mm_load_pd(y1[k]));
            _mm_store_pd(y1[k], out);
            v = out;
        }
        vA = _mm_cvtsd_f64(v);
        vB = _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
#else
        vA = Branch(0, vA);
        vB = Branch(1, vB);
#endif
    }

    // Two calls of Process in one, p then q. A section in z^-2 takes p's output from [n-2]
    // and q's from [n-1], so p's and q's chains are independent, and after both the
    // histories hold p in the [n-2] slot and q in the [n-1] slot: written in place, with no
    // shifting of one slot into the other.
    void ProcessTwo(double& pA, double& pB, double& qA, double& qB)
    {
#if defined(__SSE2__)
        const __m128d tiny = _mm_set1_pd(1e-20);
        __m128d p = _mm_set_pd(pB, pA);
        __m128d q = _mm_set_pd(qB, qA);
        for (int k = 0; k < kSections; ++k) {
            const __m128d coefficient = _mm_load_pd(a[k]);
            const __m128d outP =
                _mm_add_pd(_mm_mul_pd(_mm_sub_pd(_mm_add_pd(p, tiny), _mm_load_pd(y2[k])), coefficient),
                           _mm_load_pd(x2[k]));
            const __m128d outQ =
                _mm_add_pd(_mm_mul_pd(_mm_sub_pd(_mm_add_pd(q, tiny), _mm_load_pd(y1[k])), coefficient),
                           _mm_load_pd(x1[k]));
            _mm_store_pd(x2[k], p);
            _mm_store_pd(y2[k], outP);
            _mm_store_pd(x1[k], q);
            _mm_store_pd(y1[k], outQ);
            p = outP;
            q = outQ;
        }
        pA = _mm_cvtsd_f64(p);
        pB = _mm_cvtsd_f64(_mm_unpackhi_pd(p, p));
        qA = _mm_cvtsd_f64(q);
        qB = _mm_cvtsd_f64(_mm_unpackhi_pd(q, q));
#else
        Process(pA, pB);
        Process(qA, qB);
#endif
    }

    // One branch alone: the plain build's step, and the reference for the lanes.
    double Branch(int b, double v)
    {
        for (int k = 0; k < kSections; ++k) {
            const double out = (v + 1e-20 - y2[k][b]) * a[k][b] + x2[k][b];
            x2[k][b] = x1[k][b];
            x1[k][b] = v;
            y2[k][b] = y1[k][b];
            y1[k][b] = out;
            v = out;
        }
        return v;
    }
};

struct HalfBandFilter {
    static const double kBranchA[4];
    static const double kBranchB[4];

    AllpassPairCascade branches;
    double last = 0.0;
    double Bprev = 0.0;

    HalfBandFilter() { branches.Build(kBranchA, kBranchB); }

    // y[n] = (A(x[n]) + B(x[n-1])) / 2.
    double Process(double x)
    {
        const double xs = x + 1e-20;
        double A = xs + 1e-20;
        double B = xs;
        branches.Process(A, B);
        const double y = 0.5 * (A + Bprev);
        Bprev = B;
        last = y;
        return y;
    }

    // Process(p) and then Process(q).
    void ProcessTwo(double p, double q, double& yp, double& yq)
    {
        const double ps = p + 1e-20, qs = q + 1e-20;
        double Ap = ps + 1e-20, Bp = ps;
        double Aq = qs + 1e-20, Bq = qs;
        branches.ProcessTwo(Ap, Bp, Aq, Bq);
        yp = 0.5 * (Ap + Bprev);
        yq = 0.5 * (Aq + Bp);
        Bprev = Bq;
        last = yq;
    }
};

// Oversampler::Process over a run of host samples, in place, for Sample double or a pair of
// lanes (splat makes a Sample of a constant): all of them up, the channel over the whole run
// of sub-samples, all of them down. Every filter and the channel meet their samples in the
// order Process gives them, so every bit is the same; each takes the whole run in turn, so
// the core overlaps the samples' chains instead of waiting out one before the next. The
// filters take their calls two at a time (ProcessTwo); scratch ends as Process leaves it.
template <int LongestRun, class Sample, class Filter, class Channel, class Splat>
void OversampleRun(int factor, Filter& H0, Filter& H1, Filter& H2, Filter& H3, Sample (&scratch)[4],
                   Channel& channel, Sample gain, Sample* samples, int count, Splat splat)
{
    if (count <= 0)
        return;
    Sample sub[4 * LongestRun];
    const Sample zero = splat(0.0);
    if (factor == 4) {
        const Sample four = splat(4.0);
        for (int n = 0; n < count; ++n) {
            Sample u0, u1, w[4];
            H0.ProcessTwo(samples[n], zero, u0, u1);
            H1.ProcessTwo(u0, zero, w[0], w[1]);
            H1.ProcessTwo(u1, zero, w[2], w[3]);
            for (int k = 0; k < 4; ++k)
                sub[4 * n + k] = w[k] * four * gain;
        }
        channel.ProcessRun(sub, 4 * count);
        for (int n = 0; n < count; ++n) {
            const Sample* w = sub + 4 * n;
            Sample d0, d1, unused;
            H2.ProcessTwo(w[0], w[1], d0, unused);
            H2.ProcessTwo(w[2], w[3], d1, unused);
            H3.ProcessTwo(d0, d1, samples[n], unused);
        }
    } else {
        const Sample two = splat(2.0), tiny = splat(1e-20);
        for (int n = 0; n < count; ++n) {
            Sample u0, u1;
            H0.ProcessTwo(samples[n] + tiny, zero, u0, u1);
            sub[2 * n] = gain * (two * u0);
            sub[2 * n + 1] = gain * (two * u1);
        }
        channel.ProcessRun(sub, 2 * count);
        for (int n = 0; n < count; ++n) {
            Sample d0, unused;
            H1.ProcessTwo(sub[2 * n], sub[2 * n + 1], d0, unused);
            samples[n] = d0 + tiny;
        }
    }
    const int subSamples = factor == 4 ? 4 : 2;
    for (int k = 0; k < subSamples; ++k)
        scratch[k] = sub[subSamples * (count - 1) + k];
}

// Filter roles: at 2x H0 interpolates and H1 decimates; at 4x H0, H1 interpolate and H2, H3
// decimate. The histories are never reset, so H1 carries its state across a factor change.
struct Oversampler {
    HalfBandFilter H0, H1, H2, H3;
    double scratch[4] = {};

    // Channel: anything with a double InputValue() and double ProcessSample(double).
    template <class Channel> void Process(int factor, Channel& channel, double& sample)
    {
        if (factor == 4) {
            Process4x(channel, sample);
            return;
        }
        const double u0 = H0.Process(sample + 1e-20);
        const double u1 = H0.Process(0.0);
        double s0 = 2.0 * u0;
        double s1 = 2.0 * u1;
        s0 = channel.ProcessSample(channel.InputValue() * s0);
        s1 = channel.ProcessSample(channel.InputValue() * s1);
        scratch[0] = s0;
        scratch[1] = s1;
        const double d0 = H1.Process(s0);
        H1.Process(s1); // only the first sub-sample's decimator output is kept
        sample = d0 + 1e-20;
    }

    // The same for a run of host samples in place, at most kLongestRun: all of them up, the
    // channel over the whole run of sub-samples (Channel: also a ProcessRun(double*, int)),
    // all of them down.
    static constexpr int kLongestRun = 64;
    template <class Channel> void ProcessRun(int factor, Channel& channel, double* samples, int count)
    {
        OversampleRun<kLongestRun>(factor, H0, H1, H2, H3, scratch, channel, channel.InputValue(), samples, count,
                      [](double x) { return x; });
    }

    template <class Channel> void Process4x(Channel& channel, double& sample)
    {
        const double u0 = H0.Process(sample);
        const double u1 = H0.Process(0.0);
        scratch[0] = H1.Process(u0);
        scratch[1] = H1.Process(0.0);
        scratch[2] = H1.Process(u1);
        scratch[3] = H1.Process(0.0);
        for (double& w : scratch)
            w = channel.ProcessSample(w * 4.0 * channel.InputValue());
        const double d0 = H2.Process(scratch[0]);
        H2.Process(scratch[1]);
        const double d1 = H2.Process(scratch[2]);
        H2.Process(scratch[3]);
        sample = H3.Process(d0);
        H3.Process(d1);
    }

};
