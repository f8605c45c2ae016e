// Vector lanes for the transform's stages: each lane runs one butterfly with exactly the
// scalar code's operations in the scalar code's order (no fused multiply-add), so a
// stage gives the same bits whichever width runs it.
#pragma once

#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define DRELK_FFT_LANES 1
#endif
// Four lanes, chosen at run time, on 64-bit Linux with GCC (whose Windows builds do not keep
// 32-byte stack alignment, and Clang does not take GCC's target regions).
#if defined(DRELK_FFT_LANES) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(_WIN32)
#include <immintrin.h>

#include "simd_cap.h"
#define DRELK_FFT_AVX2 1
#endif

namespace drelk {

constexpr double kHalfSqrt2 = 0.7071067811865476;

// Where an inverse transform's N outputs y go in a block overlap-add of block size k: the
// block's head[r] = tail[r] + y[r] for r < k, and the next tail's nextTail[r - k] =
// y[r] + tail[r] for r >= k (its last k entries are left as they are). tail, head and
// nextTail are three different arrays; k is at most N/4.
struct OverlapAdd {
    double* head;
    const double* tail;
    double* nextTail;
    int k;
};

// One value at a time: the width that finishes a loop no vector divides, and the only one
// of builds without SSE2.
struct ScalarLane {
    using V = double;
    static constexpr int kWidth = 1;
    static V load(const double* p) { return *p; }
    static void store(double* p, V v) { *p = v; }
    static V add(V a, V b) { return a + b; }
    static V sub(V a, V b) { return a - b; }
    static V mul(V a, V b) { return a * b; }
    static V splat(double x) { return x; }
};

#ifdef DRELK_FFT_LANES
// Two butterflies side by side. The reversed forms read or write the lanes in descending
// address order starting from the lowest address p.
struct Sse2Lanes {
    using V = __m128d;
    static constexpr int kWidth = 2;
    static V load(const double* p) { return _mm_loadu_pd(p); }
    static V reversed(V v) { return _mm_shuffle_pd(v, v, 1); }
    static V loadReversed(const double* p) { return reversed(_mm_loadu_pd(p)); }
    static void store(double* p, V v) { _mm_storeu_pd(p, v); }
    static void storeReversed(double* p, V v) { _mm_storeu_pd(p, reversed(v)); }
    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V splat(double x) { return _mm_set1_pd(x); }
    // The fused passes give lane 0 the group at p and lane 1 the group n/2 further on: o[k]
    // holds point k of each, stored to (or loaded from) the two groups' own addresses.
    static void storeGroups(double* p, int n, const V* o)
    {
        _mm_storeu_pd(p, _mm_unpacklo_pd(o[0], o[1]));
        _mm_storeu_pd(p + n / 2, _mm_unpackhi_pd(o[0], o[1]));
    }
    static void loadGroups(const double* p, int n, V* o)
    {
        const V a = _mm_loadu_pd(p), b = _mm_loadu_pd(p + n / 2);
        o[0] = _mm_unpacklo_pd(a, b);
        o[1] = _mm_unpackhi_pd(a, b);
    }
};

// The general stages with two lanes, in the build's own instruction set.
namespace sse2_stages {
using Wide = Sse2Lanes;
#include "real_fft_stage.inc"
} // namespace sse2_stages
#endif

#ifdef DRELK_FFT_AVX2
// The same stages with four lanes: everything in these regions is compiled for AVX2 and only
// ever called after the processor has been asked. No FMA is enabled in the first, so no
// product and sum are fused.
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2_stages {
#include "real_fft_four_lanes.inc"
using Wide = FourLanes;
#include "real_fft_stage.inc"
} // namespace avx2_stages
#pragma GCC pop_options

// The same four lanes again for processors with AVX-512: the stages hold more of their points
// in its 32 vector registers instead of the stack. Its instruction set brings FMA along, so
// contraction is switched off here: every product is still rounded before its sum.
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512vl")
#pragma GCC optimize("fp-contract=off")
namespace avx512_stages {
#include "real_fft_four_lanes.inc"
using Wide = FourLanes;
#include "real_fft_stage.inc"
} // namespace avx512_stages
#pragma GCC pop_options

#endif

} // namespace drelk
