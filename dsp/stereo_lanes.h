// Two audio sides in the two double lanes of one SSE2 register. The sides of a stereo amplifier
// are independent and run the same arithmetic, so stepping both at once gives each lane exactly
// the bits its own scalar step gives: every operation here is the IEEE operation the scalar
// code performs (add, sub, mul, div, sqrt, compare), in the same order, and every branch of the
// scalar code becomes a select that picks the value the scalar branch would have produced.
// What has no exact vector form (exp) runs per lane through the scalar code.
//
// The paired records hold a block's two side records interleaved, lane 0 side A and lane 1
// side B, so a step loads and stores whole registers. pack() copies both records in, unpack()
// copies the running state back out; the coefficients are only ever read while packed.
//
// Only where SSE2 is the floating-point model (x86_64, the 32-bit SSE build); the plain x87
// build never includes a vector instruction and runs its sides one after the other.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <type_traits>

#include "biquad.h"
#include "half_band_resampler.h"
#include "tone_stack.h"
#include "triode_stage.h"

namespace lanes {

constexpr bool kAvailable = true;

// Lane 0 is side A (left), lane 1 side B (right).
struct Pair {
    __m128d v;

    static Pair of(double a, double b) { return {_mm_set_pd(b, a)}; }
    static Pair both(double x) { return {_mm_set1_pd(x)}; }
    // The same member of two records.
    static Pair load(const double& a, const double& b) { return {_mm_loadh_pd(_mm_load_sd(&a), &b)}; }
    static Pair load(const float& a, const float& b)
    {
        return {_mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(&a), _mm_load_ss(&b)))};
    }
    void store(double& a, double& b) const
    {
        _mm_store_sd(&a, v);
        _mm_storeh_pd(&b, v);
    }
    double a() const { return _mm_cvtsd_f64(v); }
    double b() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};

inline Pair operator+(Pair x, Pair y) { return {_mm_add_pd(x.v, y.v)}; }
inline Pair operator-(Pair x, Pair y) { return {_mm_sub_pd(x.v, y.v)}; }
inline Pair operator*(Pair x, Pair y) { return {_mm_mul_pd(x.v, y.v)}; }
inline Pair operator/(Pair x, Pair y) { return {_mm_div_pd(x.v, y.v)}; }
inline Pair sqrt(Pair x) { return {_mm_sqrt_pd(x.v)}; }
// A constant factor on both lanes, so that a product written for a double reads the same.
inline Pair operator*(Pair x, double k) { return x * Pair::both(k); }
inline Pair operator*(double k, Pair x) { return Pair::both(k) * x; }

// A per-lane condition: all ones where it holds. Ordered compares, so a NaN fails each of
// them exactly as it fails the scalar comparison.
struct Mask {
    __m128d m;
};
inline Mask operator<(Pair x, Pair y) { return {_mm_cmplt_pd(x.v, y.v)}; }
inline Mask operator<=(Pair x, Pair y) { return {_mm_cmple_pd(x.v, y.v)}; }
inline Mask operator>(Pair x, Pair y) { return {_mm_cmpgt_pd(x.v, y.v)}; }
inline Mask operator>=(Pair x, Pair y) { return {_mm_cmpge_pd(x.v, y.v)}; }
inline Mask notEqual(Pair x, Pair y) { return {_mm_cmpneq_pd(x.v, y.v)}; }
inline Mask whereBoth(Mask x, Mask y) { return {_mm_and_pd(x.m, y.m)}; }
inline bool anyLane(Mask x) { return _mm_movemask_pd(x.m) != 0; }
inline bool allLanes(Mask x) { return _mm_movemask_pd(x.m) == 3; }
// A flag of each record as a lane condition.
inline Mask flags(bool a, bool b)
{
    return {_mm_castsi128_pd(_mm_set_epi32(-int(b), -int(b), -int(a), -int(a)))};
}
// cond ? yes : no, per lane.
inline Pair select(Mask cond, Pair yes, Pair no)
{
    return {_mm_or_pd(_mm_and_pd(cond.m, yes.v), _mm_andnot_pd(cond.m, no.v))};
}
// The same where the condition rarely holds: a predicted branch keeps the select off the
// running value's dependency chain, as the scalar branch does.
inline void replaceWhere(Mask cond, Pair& value, Pair replacement)
{
    if (anyLane(cond))
        value = select(cond, replacement, value);
}

// The float rounding a scalar static_cast<float> performs, back in double lanes.
inline Pair roundToFloat(Pair x) { return {_mm_cvtps_pd(_mm_cvtpd_ps(x.v))}; }
// Both lanes rounded to float and stored, lane 0 to a, lane 1 to b.
inline void storeFloats(Pair x, float& a, float& b)
{
    const __m128 f = _mm_cvtpd_ps(x.v);
    _mm_store_ss(&a, f);
    _mm_store_ss(&b, _mm_shuffle_ps(f, f, _MM_SHUFFLE(1, 1, 1, 1)));
}

// Each lane truncated towards zero to an int (the lane must be in the int range).
inline int truncateA(Pair x) { return _mm_cvttsd_si32(x.v); }
inline int truncateB(Pair x) { return _mm_cvttsd_si32(_mm_unpackhi_pd(x.v, x.v)); }

// The cubic Hermite segment with Catmull-Rom slopes the curve tables use, in their order:
// y0 + m0 t + (3 (y1 - y0) - 2 m0 - m1) t^2 + (2 (y0 - y1) + m0 + m1) t^3.
inline Pair catmullRom(Pair yPrev, Pair y0, Pair y1, Pair y2, Pair t)
{
    const Pair two = Pair::both(2.0);
    const Pair m0 = (y1 - yPrev) / two;
    const Pair m1 = (y2 - y0) / two;
    return y0 + m0 * t + (Pair::both(3.0) * (y1 - y0) - two * m0 - m1) * t * t +
           (two * (y0 - y1) + m0 + m1) * t * t * t;
}

// A scalar function applied to each lane, for steps with no exact vector form.
template <class F> Pair perLane(Pair x, F f) { return Pair::of(f(x.a()), f(x.b())); }

// Two oversampled samples, p the earlier and q the later, through the chain stage by stage:
// each stage takes p and then q, so every stage sees its samples in time order and gives the
// bits it gives one sample after the other, while one stage's q overlaps the next stage's p.
struct TwoSamples {
    Pair p, q;
    template <class Stage> void through(Stage& stage)
    {
        stage.process(p);
        stage.process(q);
    }
    template <class Stage> void through(Stage& stage, Pair rate)
    {
        stage.process(p, rate);
        stage.process(q, rate);
    }
    void scale(Pair gain)
    {
        p = p * gain;
        q = q * gain;
    }
    // A step without state, on p and then q.
    template <class F> void each(F f)
    {
        p = f(p);
        q = f(q);
    }
};

// --- The shared blocks as paired records ----------------------------------------------------

struct PairedBiquad {
    Pair a0Inverse, a1, a2, b0, b1, b2;
    Pair x1, x2, y1, y2;

    // For a section whose coefficients move while packed (a pot).
    void loadCoefficients(const Biquad& a, const Biquad& b)
    {
        a0Inverse = Pair::load(a.a0Inverse, b.a0Inverse);
        a1 = Pair::load(a.a1, b.a1);
        a2 = Pair::load(a.a2, b.a2);
        b0 = Pair::load(a.b0, b.b0);
        b1 = Pair::load(a.b1, b.b1);
        b2 = Pair::load(a.b2, b.b2);
    }
    void pack(const Biquad& a, const Biquad& b)
    {
        loadCoefficients(a, b);
        x1 = Pair::load(a.x1, b.x1);
        x2 = Pair::load(a.x2, b.x2);
        y1 = Pair::load(a.y1, b.y1);
        y2 = Pair::load(a.y2, b.y2);
    }
    void unpack(Biquad& a, Biquad& b) const
    {
        x1.store(a.x1, b.x1);
        x2.store(a.x2, b.x2);
        y1.store(a.y1, b.y1);
        y2.store(a.y2, b.y2);
    }
    // Biquad::process, term for term.
    void process(Pair& sample)
    {
        const Pair x = sample;
        const Pair y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) * a0Inverse;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        sample = y;
    }
};

// HalfBandResampler<N, Sample> of two sides. Float-stored, every value held here is a float
// value, so unpacking is exact; double-stored, nothing is rounded.
template <int N, typename Sample = float> struct PairedResampler {
    static_assert(std::is_same<Sample, float>::value || std::is_same<Sample, double>::value, "float or double");
    Pair coefficient[2 * N];
    Pair inputHistory[2 * N];
    Pair outputHistory[2 * N];

    void pack(const HalfBandResampler<N, Sample>& a, const HalfBandResampler<N, Sample>& b)
    {
        for (int k = 0; k < 2 * N; ++k) {
            coefficient[k] = Pair::load(a.coefficient[k], b.coefficient[k]);
            inputHistory[k] = Pair::load(a.inputHistory[k], b.inputHistory[k]);
            outputHistory[k] = Pair::load(a.outputHistory[k], b.outputHistory[k]);
        }
    }
    void unpack(HalfBandResampler<N, Sample>& a, HalfBandResampler<N, Sample>& b) const
    {
        for (int k = 0; k < 2 * N; ++k) {
            storeSamples(inputHistory[k], a.inputHistory[k], b.inputHistory[k]);
            storeSamples(outputHistory[k], a.outputHistory[k], b.outputHistory[k]);
        }
    }
    // x holds Sample values; first and second receive Sample values.
    void upsample(Pair x, Pair& first, Pair& second)
    {
        first = x;
        second = x;
        runPaths(first, second);
    }
    // earlier and later hold Sample values; the result is rounded to a Sample.
    Pair downsample(Pair earlier, Pair later)
    {
        Pair a = later;
        Pair b = earlier;
        runPaths(a, b);
        return toSample(Pair::both(0.5) * (a + b));
    }

private:
    static Pair toSample(Pair x) { return std::is_same<Sample, float>::value ? roundToFloat(x) : x; }
    static void storeSamples(Pair x, float& a, float& b) { storeFloats(x, a, b); }
    static void storeSamples(Pair x, double& a, double& b) { x.store(a, b); }
    void runPaths(Pair& a, Pair& b)
    {
        for (int k = 0; k < N; ++k) {
            a = section(2 * k, a);
            b = section(2 * k + 1, b);
        }
    }
    Pair section(int entry, Pair u)
    {
        const Pair v = toSample((u - outputHistory[entry]) * coefficient[entry] + inputHistory[entry]);
        inputHistory[entry] = u;
        outputHistory[entry] = v;
        return v;
    }
};

// BasicTriodeStage of a rational curve with Terms coefficients (TriodeCurve has 13).
template <int Terms> struct PairedTriodeStage {
    static_assert(Terms % 2 == 1, "even terms form the numerator, odd ones the denominator");
    Pair t[Terms];
    Pair h, halfInverseH, gridConductance, cutoff, supply, plateConductance;
    Pair couplingCoefficient, cathodeCoefficient, Ck, cathodeFeedback, cathodeFeedbackScale;
    Mask limitsPlate;
    bool anyLimits, anyFeedback; // in either lane; both are fixed while packed
    Pair plateCurrent, gridCurrent, gridVoltage, cathodeVoltage, plateVoltage, output;

    template <class Curve> void pack(const BasicTriodeStage<Curve>& a, const BasicTriodeStage<Curve>& b)
    {
        static_assert(sizeof(a.curve.t) / sizeof(a.curve.t[0]) == Terms, "the curve's order");
        using Stage = BasicTriodeStage<Curve>;
        for (int i = 0; i < Terms; ++i)
            t[i] = Pair::load(a.curve.t[i], b.curve.t[i]);
        auto both = [&](double Stage::*m) { return Pair::load(a.*m, b.*m); };
        h = both(&Stage::h);
        halfInverseH = both(&Stage::halfInverseH);
        gridConductance = both(&Stage::gridConductance);
        cutoff = both(&Stage::cutoff);
        supply = both(&Stage::supply);
        plateConductance = both(&Stage::plateConductance);
        couplingCoefficient = both(&Stage::couplingCoefficient);
        cathodeCoefficient = both(&Stage::cathodeCoefficient);
        Ck = both(&Stage::Ck);
        cathodeFeedback = both(&Stage::cathodeFeedback);
        cathodeFeedbackScale = both(&Stage::cathodeFeedbackScale);
        limitsPlate = flags(a.limitsPlate, b.limitsPlate);
        anyLimits = a.limitsPlate || b.limitsPlate;
        anyFeedback = a.cathodeFeedback != 0.0 || b.cathodeFeedback != 0.0;
        plateCurrent = both(&Stage::plateCurrent);
        gridCurrent = both(&Stage::gridCurrent);
        gridVoltage = both(&Stage::gridVoltage);
        cathodeVoltage = both(&Stage::cathodeVoltage);
        plateVoltage = both(&Stage::plateVoltage);
        output = both(&Stage::output);
    }
    template <class Stage> void unpack(Stage& a, Stage& b) const
    {
        plateCurrent.store(a.plateCurrent, b.plateCurrent);
        gridCurrent.store(a.gridCurrent, b.gridCurrent);
        gridVoltage.store(a.gridVoltage, b.gridVoltage);
        cathodeVoltage.store(a.cathodeVoltage, b.cathodeVoltage);
        plateVoltage.store(a.plateVoltage, b.plateVoltage);
        output.store(a.output, b.output);
    }

    // BasicTriodeStage::process with its branches as selects.
    void process(Pair& x, Pair rate)
    {
        const Pair one = Pair::both(1.0);
        const Pair zero = Pair::both(0.0);
        const Pair in = x;
        const Pair Vk = cathodeVoltage;
        const Pair d = in - Vk;
        // The root is costly and the grid rarely conducts: it runs only when a lane needs it
        // (a lane below the cathode takes a NaN root there, which the select drops).
        const Mask conducts = d >= zero;
        Pair Vg = in;
        if (anyLane(conducts))
            Vg = select(conducts, Vk + (sqrt(one + Pair::both(4.0) * h * d) - one) * halfInverseH, in);
        gridVoltage = Vg;
        gridCurrent = (in - Vg) * gridConductance;

        const Pair v = Vg - Vk;
        const Mask cut = v < cutoff;
        Pair Vp = allLanes(cut) ? supply : curve(v);
        replaceWhere(cut, Vp, supply);
        Vp = Vp + Vk;
        const Pair limit = supply + Vk;
        if (anyLimits)
            replaceWhere(whereBoth(limitsPlate, Vp > limit), Vp, limit);
        plateCurrent = (supply - Vp) * plateConductance;

        output = couplingCoefficient * (output + Vp - plateVoltage);
        plateVoltage = Vp;
        x = output;

        Pair newVk = cathodeCoefficient * (Ck * Vk * rate + plateCurrent + gridCurrent);
        if (anyFeedback)
            newVk = select(notEqual(cathodeFeedback, zero), (newVk + cathodeFeedback * Vk) * cathodeFeedbackScale,
                           newVk);
        replaceWhere(newVk <= zero, newVk, zero);
        cathodeVoltage = newVk;
    }

private:
    // The curve's operator(), in its order: Horner from the highest term, t[0] and 1 added last.
    Pair curve(Pair v) const
    {
        Pair numerator = t[Terms - 1];
        Pair denominator = t[Terms - 2];
        for (int k = Terms - 3; k >= 2; k -= 2) {
            numerator = numerator * v + t[k];
            denominator = denominator * v + t[k - 1];
        }
        return (numerator * v + t[0]) / (denominator * v + Pair::both(1.0));
    }
};

using PairedTriode = PairedTriodeStage<13>;

// The tone stack's filter; its coefficients follow the side records through update().
struct PairedToneStack {
    Pair a1, a2, a3, b0, b1, b2, b3;
    Pair s0, s1, s2;

    void loadCoefficients(const ToneStack& a, const ToneStack& b)
    {
        a1 = Pair::load(a.a1, b.a1);
        a2 = Pair::load(a.a2, b.a2);
        a3 = Pair::load(a.a3, b.a3);
        b0 = Pair::load(a.b0, b.b0);
        b1 = Pair::load(a.b1, b.b1);
        b2 = Pair::load(a.b2, b.b2);
        b3 = Pair::load(a.b3, b.b3);
    }
    // ToneStack::update (or updateUntapered) on both records, the paired coefficients
    // following them.
    void update(ToneStack& a, ToneStack& b, double low, double mid, double treble, double slope)
    {
        const bool changedA = a.update(low, mid, treble, slope);
        const bool changedB = b.update(low, mid, treble, slope);
        if (changedA || changedB)
            loadCoefficients(a, b);
    }
    void updateUntapered(ToneStack& a, ToneStack& b, double low, double mid, double treble, double slope)
    {
        const bool changedA = a.updateUntapered(low, mid, treble, slope);
        const bool changedB = b.updateUntapered(low, mid, treble, slope);
        if (changedA || changedB)
            loadCoefficients(a, b);
    }
    void updateCubicTaper(ToneStack& a, ToneStack& b, double low, double mid, double treble, double slope)
    {
        const bool changedA = a.updateCubicTaper(low, mid, treble, slope);
        const bool changedB = b.updateCubicTaper(low, mid, treble, slope);
        if (changedA || changedB)
            loadCoefficients(a, b);
    }
    void pack(const ToneStack& a, const ToneStack& b)
    {
        loadCoefficients(a, b);
        s0 = Pair::load(a.s0, b.s0);
        s1 = Pair::load(a.s1, b.s1);
        s2 = Pair::load(a.s2, b.s2);
    }
    void unpack(ToneStack& a, ToneStack& b) const
    {
        s0.store(a.s0, b.s0);
        s1.store(a.s1, b.s1);
        s2.store(a.s2, b.s2);
    }
    // ToneStack's transposed direct form II step.
    void step(Pair& sample)
    {
        const Pair x = sample;
        const Pair y = b0 * x + s0;
        s0 = b1 * x + s1 - a1 * y;
        s1 = b2 * x + s2 - a2 * y;
        s2 = b3 * x - a3 * y;
        sample = y;
    }
};

// OversamplingStages of two sides.
struct PairedStages {
    PairedResampler<6> stage1Up, stage1Down;
    PairedResampler<4> stage2Up, stage2Down;
    PairedResampler<2> stage3Up, stage3Down;

    template <class F, class Stages> void forEachStage(F f, Stages& a, Stages& b)
    {
        f(stage1Up, a.stage1Up, b.stage1Up);
        f(stage1Down, a.stage1Down, b.stage1Down);
        f(stage2Up, a.stage2Up, b.stage2Up);
        f(stage2Down, a.stage2Down, b.stage2Down);
        f(stage3Up, a.stage3Up, b.stage3Up);
        f(stage3Down, a.stage3Down, b.stage3Down);
    }
};

// For the forEach lists of the paired side records.
struct Packer {
    template <class P, class R> void operator()(P& paired, const R& a, const R& b) const { paired.pack(a, b); }
};
struct Unpacker {
    template <class P, class R> void operator()(const P& paired, R& a, R& b) const { paired.unpack(a, b); }
};

} // namespace lanes

#else

namespace lanes {
constexpr bool kAvailable = false;
} // namespace lanes

#endif
