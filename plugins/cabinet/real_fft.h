// Fixed-length transform of real data into a packed spectrum and back.
//
// Packed layout for N samples x[0..N-1]:
//   f[k]       = sum x[n] cos(2 pi k n / N)   for k = 0..N/2 (f[N/2] is the Nyquist term)
//   f[N/2 + k] = sum x[n] sin(2 pi k n / N)   for k = 1..N/2-1
// so f[N/2 + k] is minus the imaginary part of bin k of the usual transform; two spectra in
// this layout multiply with the ordinary complex product of (f[k], f[N/2 + k]) pairs.
//
// Each length is its own instantiation: every table size and loop bound is a compile-time
// constant, so the stage loops unroll and vectorise. No allocation after construction, no
// sine or cosine during a transform.
//
// Where vector units exist (SSE2, and AVX2 chosen at run time, built once more for AVX-512's
// registers) the stages run several butterflies per instruction, the three smallest run fused
// with the bit-reversed gather or scatter (four, on lengths with an odd number of stages), and
// the others run two to a pass, in place; every butterfly keeps its arithmetic, so the result
// is bit for bit that of the plain stage-by-stage path, which stays as the reference (and as
// the only path of builds without SSE2, such as the x87 one).
#pragma once

#include "real_fft_lanes.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace drelk {

// An owned array with its element count.
// A cache line, the alignment of the arrays the passes run over: a vector load from an
// array that only malloc aligns would often straddle two lines.
constexpr size_t kLineBytes = 64;

// Room for `count` values of T starting on a cache line, within `storage`.
template <typename T> T* lineAligned(std::unique_ptr<T[]>& storage, size_t count)
{
    constexpr size_t slack = kLineBytes / sizeof(T);
    storage.reset(new T[count + slack]());
    void* p = storage.get();
    size_t room = (count + slack) * sizeof(T);
    return static_cast<T*>(std::align(kLineBytes, count * sizeof(T), p, room));
}

// An owned array with its element count, starting on a cache line.
template <typename T> struct FftArray {
    T* data = nullptr;
    int length = 0;

    FftArray() = default;
    FftArray(const FftArray&) = delete;
    FftArray& operator=(const FftArray&) = delete;
    ~FftArray() { release(); }

    void allocate(int count)
    {
        release();
        data = lineAligned(storage, static_cast<size_t>(count));
        length = count;
    }
    void release()
    {
        storage.reset();
        data = nullptr;
        length = 0;
    }
    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }

private:
    std::unique_ptr<T[]> storage;
};

constexpr double kPi = 3.14159265358979323846;

template <int Log2> class RealFft {
public:
    static constexpr int kSize = 1 << Log2;
    static constexpr int kQuarter = kSize / 4;
    static_assert(Log2 >= 3, "the two fixed stages need at least 8 points");
    // The fused passes give each of up to four lanes a 16-point group of its own.
    static constexpr bool kLanePasses = Log2 >= 6;
    // Points per lane of the fused first and last passes: 32 where that leaves an even number
    // of general stages, so that they all run two to a pass, and four lanes have room.
    static constexpr int kFusedPoints = (Log2 % 2 == 1 && Log2 >= 7) ? 32 : 16;

    RealFft()
    {
        buffer.allocate(kSize);
        bitReverse.allocate(kQuarter);
        cosine.allocate(kQuarter);
        // The stages read their angles in order from these; the values are the cosine
        // table's own entries, only laid out per stage so that the loops run contiguously.
        stageCos.allocate(kSize / 2);
        stageSin.allocate(kSize / 2);

        bitReverse[0] = 0;
        for (int i = 1; i < kQuarter; ++i) {
            int v = 4 * i;
            int r = 0;
            for (int b = 0; b < Log2; ++b) {
                r = (r << 1) + (v & 1);
                v >>= 1;
            }
            bitReverse[i] = r;
        }
        const double step = kPi / static_cast<double>(kSize / 2);
        for (int i = 0; i < kQuarter; ++i)
            cosine[i] = std::cos(step * i);
        for (int h = 4; h <= kQuarter; h *= 2) {
            const int t = kQuarter / h;
            for (int i = 1; i < h; ++i) {
                stageCos[h + i] = cosine[i * t];
                stageSin[h + i] = cosine[(h - i) * t];
            }
        }
        useWideLanes(true);
        useAvx512Registers(true);
    }

    ~RealFft()
    {
        stageSin.release();
        stageCos.release();
        cosine.release();
        bitReverse.release();
        buffer.release();
    }

    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    // x, f and the instance's work array must be three different arrays; x is not changed.
    void forward(const double* x, double* f) { run(Direction::forward, x, f); }

    // forward() for an x whose samples from `nonZero` on are all zero: the same bits, but for
    // the sign of a zero. While the groups of the first stages each hold at most one non-zero
    // sample (at the group's start), every butterfly there only adds zeros to it or copies it,
    // so each such group comes out as that sample in every cosine bin and zeros in every sine
    // bin; those groups are written straight away and the stages run from the first that
    // brings two samples together. x, f and the work array must be three different arrays.
    void forwardPruned(const double* x, int nonZero, double* f)
    {
        const int from = firstLiveStage(nonZero);
        if (from == 0) {
            forward(x, f);
            return;
        }
#ifdef DRELK_FFT_LANES
        if constexpr (kLanePasses) {
            onLanes([&](auto passes) { forwardFromSamples<decltype(passes), 8>(from, x, f); });
            return;
        }
#endif
        forwardPrunedReference(x, nonZero, f);
    }

    // The plain path of forwardPruned.
    void forwardPrunedReference(const double* x, int nonZero, double* f)
    {
        const int from = firstLiveStage(nonZero);
        if (from == 0) {
            forwardReference(x, f);
            return;
        }
        int stages = 0;
        for (int h = from; h <= kQuarter; h *= 2)
            ++stages;
        // The last stage must write f.
        double* s = (stages % 2 == 0) ? f : buffer.data;
        double* d = (s == f) ? buffer.data : f;
        fillSingleSampleGroups(x, 2 * from, s);
        for (int h = from; h <= kQuarter; h *= 2) {
            forwardStage(h, s, d);
            std::swap(s, d);
        }
    }

    // Unscaled: inverse(forward(x)) is N x. f is not changed.
    void inverse(const double* f, double* x) { run(Direction::inverse, f, x); }

    // inverse followed by rescale, in one pass less.
    void inverseScaled(const double* f, double* x) { run(Direction::inverseScaled, f, x); }

    // The product of two spectra in the packed layout, p = a b (the ordinary complex product
    // of each bin); p must be a third array.
    void multiply(const double* a, const double* b, double* p) const
    {
#ifdef DRELK_FFT_LANES
        if constexpr (kLanePasses) {
            onLanes([&](auto passes) { decltype(passes)::template multiply<kSize>(a, b, p); });
            return;
        }
#endif
        multiplyReference(a, b, p);
    }

    // inverseScaled of the product a b as multiply() gives it, its outputs overlap-added into
    // o. The vector passes reckon the product as their first pass reads it and add the tail
    // as their last writes, saving two arrays; the plain path writes the product into p and
    // the outputs into y first (two more arrays). The same bits either way.
    void inverseScaledProduct(const double* a, const double* b, double* p, double* y, const OverlapAdd& o)
    {
#ifdef DRELK_FFT_LANES
        if constexpr (kLanePasses) {
            onLanes([&](auto passes) {
                using P = decltype(passes);
                inverseLanes<P>(P::template product<kSize>(a, b), o, true);
            });
            return;
        }
#endif
        inverseScaledProductReference(a, b, p, y, o);
    }

    // The plain path of inverseScaledProduct.
    void inverseScaledProductReference(const double* a, const double* b, double* p, double* y, const OverlapAdd& o)
    {
        multiplyReference(a, b, p);
        inverseReference(p, y);
        rescale(y);
        for (int r = 0; r < o.k; ++r)
            o.head[r] = o.tail[r] + y[r];
        for (int r = o.k; r < kSize; ++r)
            o.nextTail[r - o.k] = y[r] + o.tail[r];
    }

    void multiplyReference(const double* __restrict a, const double* __restrict b, double* __restrict p) const
    {
        constexpr int h = kSize / 2;
        p[0] = a[0] * b[0];
        p[h] = a[h] * b[h];
        for (int i = 1; i < h; ++i) {
            p[i] = a[i] * b[i] - a[h + i] * b[h + i];
            p[h + i] = b[h + i] * a[i] + a[h + i] * b[i];
        }
    }

    void rescale(double* x) const
    {
        constexpr double scale = 1.0 / kSize;
        for (int i = 0; i < kSize; ++i)
            x[i] *= scale;
    }

    // The plain path: one butterfly at a time, stage by stage.
    void forwardReference(const double* x, double* f)
    {
        constexpr int stages = Log2 - 1;
        double* d = (stages % 2 == 1) ? f : buffer.data;
        double* other = (d == f) ? buffer.data : f;
        firstForwardStage(x, d);
        double* s = d;
        d = other;
        forwardStage8(s, d);
        for (int h = 4; h <= kQuarter; h *= 2) {
            std::swap(s, d);
            forwardStage(h, s, d);
        }
    }

    void inverseReference(const double* f, double* x)
    {
        constexpr int generalStages = Log2 - 3;
        // The last stage scatters into x, so the one before it must write the work array.
        double* d = (generalStages % 2 == 0) ? buffer.data : x;
        double* other = (d == x) ? buffer.data : x;
        const double* s = f;
        for (int h = kQuarter; h >= 4; h /= 2) {
            inverseStage(h, s, d);
            s = d;
            std::swap(d, other);
        }
        inverseStage8(s, d);
        lastInverseStage(d, x);
    }

    // Runs the vector passes four lanes wide where the processor can (the default) or two
    // lanes wide; true when four are in use. The results are the same bits either way.
    bool useWideLanes(bool wide)
    {
#ifdef DRELK_FFT_AVX2
        fourLanes = wide && simd::allowsAvx2();
        return fourLanes;
#else
        (void)wide;
        return false;
#endif
    }

    // Runs the four lanes in the build for AVX-512's registers where the processor has them
    // (the default), or in the one for AVX2 alone; true when the former is in use. The same
    // bits either way.
    bool useAvx512Registers(bool use)
    {
#ifdef DRELK_FFT_AVX2
        avx512Registers = use && simd::allowsAvx512Registers();
        return avx512Registers;
#else
        (void)use;
        return false;
#endif
    }

    const FftArray<int>& bitReverseTable() const { return bitReverse; }
    const FftArray<double>& cosineTable() const { return cosine; }

private:
    // The half-length h of the first stage whose groups (of 4h points, fed by the samples a
    // stride of N / 4h apart) can hold two non-zero samples when the samples from `nonZero`
    // on are zero; 0 where the stages that could be skipped are those the fused first pass
    // runs anyway (h below 8).
    static int firstLiveStage(int nonZero)
    {
        int span = 1; // the non-zero samples' extent rounded up to a power of two
        while (span < nonZero && span < kSize)
            span *= 2;
        const int h = kSize / (2 * span);
        return h >= 8 ? h : 0;
    }

    // Every group of `size` points as the stages before it would leave it when its only
    // non-zero sample is its first: that sample in cosine bins 0..size/2, zero in the sine bins.
    void fillSingleSampleGroups(const double* __restrict x, int size, double* __restrict d) const
    {
        for (int g = 0; g < kSize; g += size) {
            const double v = x[bitReverse[g / 4]];
            double* group = d + g;
            for (int i = 0; i <= size / 2; ++i)
                group[i] = v;
            for (int i = size / 2 + 1; i < size; ++i)
                group[i] = 0.0;
        }
    }

    void firstForwardStage(const double* __restrict x, double* __restrict d) const
    {
        constexpr int q = kQuarter;
        for (int c = 0; c < kSize; c += 4) {
            const int r = bitReverse[c / 4];
            const double a0 = x[r], a1 = x[r + 2 * q], a2 = x[r + q], a3 = x[r + 3 * q];
            d[c + 1] = a0 - a1;
            d[c + 3] = a2 - a3;
            d[c] = (a0 + a1) + (a2 + a3);
            d[c + 2] = (a0 + a1) - (a2 + a3);
        }
    }

    static void forwardStage8(const double* __restrict src, double* __restrict dst)
    {
        for (int g = 0; g < kSize; g += 8) {
            const double* s = src + g;
            double* d = dst + g;
            d[0] = s[0] + s[4];
            d[4] = s[0] - s[4];
            d[2] = s[2];
            d[6] = s[6];
            const double v = (s[5] - s[7]) * kHalfSqrt2;
            d[1] = s[1] + v;
            d[3] = s[1] - v;
            const double w = (s[5] + s[7]) * kHalfSqrt2;
            d[5] = w + s[3];
            d[7] = w - s[3];
        }
    }

    void forwardStage(int h, const double* __restrict src, double* __restrict dst) const
    {
        const double* __restrict cs = stageCos.data + h;
        const double* __restrict sn = stageSin.data + h;
        for (int g = 0; g < kSize; g += 4 * h) {
            const double* __restrict s = src + g;
            double* __restrict d = dst + g;
            d[0] = s[0] + s[2 * h];
            d[2 * h] = s[0] - s[2 * h];
            d[h] = s[h];
            d[3 * h] = s[3 * h];
            for (int i = 1; i < h; ++i) {
                const double u = s[2 * h + i] * cs[i] - s[3 * h + i] * sn[i];
                const double w = s[2 * h + i] * sn[i] + s[3 * h + i] * cs[i];
                d[i] = s[i] + u;
                d[2 * h - i] = s[i] - u;
                d[2 * h + i] = w + s[h + i];
                d[4 * h - i] = w - s[h + i];
            }
        }
    }

    void inverseStage(int h, const double* __restrict src, double* __restrict dst) const
    {
        const double* __restrict cs = stageCos.data + h;
        const double* __restrict sn = stageSin.data + h;
        for (int g = 0; g < kSize; g += 4 * h) {
            const double* __restrict s = src + g;
            double* __restrict d = dst + g;
            d[0] = s[0] + s[2 * h];
            d[2 * h] = s[0] - s[2 * h];
            d[h] = 2.0 * s[h];
            d[3 * h] = 2.0 * s[3 * h];
            for (int i = 1; i < h; ++i) {
                const double vr = s[i] - s[2 * h - i];
                const double vi = s[2 * h + i] + s[4 * h - i];
                d[i] = s[i] + s[2 * h - i];
                d[h + i] = s[2 * h + i] - s[4 * h - i];
                d[2 * h + i] = vr * cs[i] + vi * sn[i];
                d[3 * h + i] = vi * cs[i] - vr * sn[i];
            }
        }
    }

    static void inverseStage8(const double* __restrict src, double* __restrict dst)
    {
        for (int g = 0; g < kSize; g += 8) {
            const double* s = src + g;
            double* d = dst + g;
            d[0] = s[0] + s[4];
            d[4] = s[0] - s[4];
            d[2] = 2.0 * s[2];
            d[6] = 2.0 * s[6];
            d[1] = s[1] + s[3];
            d[3] = s[5] - s[7];
            const double vr = s[1] - s[3];
            const double vi = s[5] + s[7];
            d[5] = (vr + vi) * kHalfSqrt2;
            d[7] = (vi - vr) * kHalfSqrt2;
        }
    }

    void lastInverseStage(const double* __restrict s, double* __restrict x) const
    {
        constexpr int q = kQuarter;
        for (int c = 0; c < kSize; c += 4) {
            const int r = bitReverse[c / 4];
            const double b0 = s[c] + s[c + 2];
            const double b2 = s[c] - s[c + 2];
            const double b1 = 2.0 * s[c + 1];
            const double b3 = 2.0 * s[c + 3];
            x[r] = b0 + b1;
            x[r + 2 * q] = b0 - b1;
            x[r + q] = b2 + b3;
            x[r + 3 * q] = b2 - b3;
        }
    }

    enum class Direction { forward, inverse, inverseScaled };

    void run(Direction direction, const double* in, double* out)
    {
#ifdef DRELK_FFT_LANES
        if constexpr (kLanePasses) {
            onLanes([&](auto passes) { runLanes<decltype(passes)>(direction, in, out); });
            return;
        }
#endif
        if (direction == Direction::forward) {
            forwardReference(in, out);
        } else {
            inverseReference(in, out);
            if (direction == Direction::inverseScaled)
                rescale(out);
        }
    }

#ifdef DRELK_FFT_LANES
    // Calls body with the passes (an empty type) of the lanes in use.
    template <typename Body> void onLanes(const Body& body) const
    {
#ifdef DRELK_FFT_AVX2
        if (fourLanes && avx512Registers) {
            body(avx512_stages::Passes{});
            return;
        }
        if (fourLanes) {
            body(avx2_stages::Passes{});
            return;
        }
#endif
        body(sse2_stages::Passes{});
    }

    template <typename P> void runLanes(Direction direction, const double* in, double* out)
    {
        if (direction == Direction::forward)
            forwardLanes<P>(in, out);
        else
            inverseLanes<P>(P::array(in), out, direction == Direction::inverseScaled);
    }

    // The half-length of the first stage the fused passes leave to the general ones, and the
    // number of general stages from there on.
    static constexpr int kFirstGeneral = kFusedPoints / 2;
    static constexpr int kGeneralLaneStages = Log2 - (kFusedPoints == 32 ? 5 : 4);

    // The fused first pass writes f; the general passes then run in place on it.
    template <typename P> void forwardLanes(const double* x, double* f)
    {
        P::template first<kSize, kFusedPoints>(bitReverse.data, stageCos.data, stageSin.data, x, f);
        forwardFrom<P, kFirstGeneral>(f);
    }

    // The general forward stages from h on.
    template <typename P, int h> void forwardFrom(double* f)
    {
        if constexpr (2 * h <= kQuarter) {
            P::template forwardPair<kSize, h>(f, f, stageCos.data, stageSin.data);
            forwardFrom<P, 4 * h>(f);
        } else if constexpr (h <= kQuarter) {
            P::template forward<kSize, h>(f, f, stageCos.data, stageSin.data);
        }
    }

    // The general forward stages from a half-length h0 known only at run time (h0 from h on),
    // the groups before it each filled by a single sample of x: the first pair of stages reads
    // those straight from x; a last single stage reads them written out.
    template <typename P, int h> void forwardFromSamples(int h0, const double* x, double* f)
    {
        if constexpr (h <= kQuarter) {
            if (h0 != h) {
                forwardFromSamples<P, 2 * h>(h0, x, f);
            } else if constexpr (2 * h <= kQuarter) {
                P::template forwardPairFromSamples<kSize, h>(x, bitReverse.data, f, stageCos.data, stageSin.data);
                forwardFrom<P, 4 * h>(f);
            } else {
                fillSingleSampleGroups(x, 2 * h, f);
                forwardFrom<P, h>(f);
            }
        } else {
            // No stage left: every group is the whole block.
            fillSingleSampleGroups(x, kSize, f);
        }
    }

    // The first general pass reads f into the work array, the others run in place there, and
    // the fused last pass scatters it into x.
    template <typename P, typename Source, typename Out> void inverseLanes(const Source& f, const Out& out, bool scaled)
    {
        double* w = buffer.data;
        if constexpr (kGeneralLaneStages % 2 == 1) {
            P::template inverse<kSize, kQuarter>(f, w, stageCos.data, stageSin.data);
            inverseFrom<P, kQuarter / 2>(P::array(w), w);
        } else {
            inverseFrom<P, kQuarter>(f, w);
        }
        const auto x = P::into(out);
        if (scaled)
            P::template last<kSize, kFusedPoints, true>(bitReverse.data, stageCos.data, stageSin.data, w, x, 1.0 / kSize);
        else
            P::template last<kSize, kFusedPoints, false>(bitReverse.data, stageCos.data, stageSin.data, w, x, 1.0);
    }

    // The inverse stage pairs (h, h/2) down to the last the fused pass leaves, the first from
    // s into w.
    template <typename P, int h, typename Source> void inverseFrom(const Source& s, double* w)
    {
        if constexpr (h / 2 >= kFirstGeneral) {
            P::template inversePair<kSize, h / 2>(s, w, stageCos.data, stageSin.data);
            inverseFrom<P, h / 4>(P::array(w), w);
        }
    }
#endif

    FftArray<double> buffer;
    FftArray<int> bitReverse;
    FftArray<double> cosine;
    FftArray<double> stageCos;
    FftArray<double> stageSin;
#ifdef DRELK_FFT_AVX2
    // Four lanes in use; the constructor picks them where the processor runs them.
    bool fourLanes = false;
    // The four lanes compiled for AVX-512's registers, where the processor has them.
    bool avx512Registers = false;
#endif
};

using RealFft2048 = RealFft<11>;
using RealFft4096 = RealFft<12>;

// The transform length for a host rate: the longer one from 50000 Hz on.
constexpr int kShortFftSize = 2048;
constexpr int kLongFftSize = 4096;
constexpr float kLongFftRate = 50000.0f;
inline int fftSizeForRate(float rate) { return rate < kLongFftRate ? kShortFftSize : kLongFftSize; }

// Both lengths side by side, dispatched on the length in use.
struct RealFftPair {
    RealFft2048 short2048;
    RealFft4096 long4096;

    void forward(int n, const double* x, double* f)
    {
        if (n == kLongFftSize)
            long4096.forward(x, f);
        else
            short2048.forward(x, f);
    }
    // forward() for an x that is zero from `nonZero` on.
    void forwardPruned(int n, const double* x, int nonZero, double* f)
    {
        if (n == kLongFftSize)
            long4096.forwardPruned(x, nonZero, f);
        else
            short2048.forwardPruned(x, nonZero, f);
    }
    void multiply(int n, const double* a, const double* b, double* p) const
    {
        if (n == kLongFftSize)
            long4096.multiply(a, b, p);
        else
            short2048.multiply(a, b, p);
    }
    // The inverse of the product a b, scaled and overlap-added into o; p and y are scratch for
    // paths that need the product and the outputs.
    void inverseScaledProduct(int n, const double* a, const double* b, double* p, double* y, const OverlapAdd& o)
    {
        if (n == kLongFftSize)
            long4096.inverseScaledProduct(a, b, p, y, o);
        else
            short2048.inverseScaledProduct(a, b, p, y, o);
    }
    // Inverse followed by the 1/N scaling.
    void inverseScaled(int n, const double* f, double* x)
    {
        if (n == kLongFftSize)
            long4096.inverseScaled(f, x);
        else
            short2048.inverseScaled(f, x);
    }
};

} // namespace drelk
