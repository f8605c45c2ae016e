// The cabinet's fixed-length real transforms against plain references: a direct DFT of the
// same packed layout and a textbook recursive-free complex radix-2 FFT of the real block;
// and, where FFTW is installed, its real transforms of the same lengths in the same run.
#include "real_fft.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#ifdef MIROX_BENCH_FFTW
#include <fftw3.h>
#endif

namespace {

// The fixed seed of 7 means every row, and every run, transforms the same block of uniform values
// in [-1, 1).
std::vector<double> signal(int n)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(static_cast<size_t>(n));
    for (double& v : x)
        v = dist(gen);
    return x;
}

// The packed spectrum straight from its definition, with a precomputed angle table.
void referenceDft(const std::vector<double>& x, std::vector<double>& f, const std::vector<double>& cosTable,
                  const std::vector<double>& sinTable)
{
    // Only bins 0 to n/2 are summed, since the upper bins of a real block mirror them. The real
    // parts go to f[0..n/2] and the sine sums of bins 1 to n/2-1 go to f[n/2+1..n-1], so n values
    // hold the packed spectrum.
    const int n = int(x.size());
    for (int k = 0; k <= n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (int t = 0; t < n; ++t) {
            // Reducing k·t modulo n folds every angle onto the one table of n entries: for n =
            // 2048, k = 3 and t = 1000 give a = 3000 % 2048 = 952.
            const int a = int((long long)k * t % n);
            re += x[size_t(t)] * cosTable[size_t(a)];
            im += x[size_t(t)] * sinTable[size_t(a)];
        }
        f[size_t(k)] = re;
        if (k > 0 && k < n / 2)
            f[size_t(n / 2 + k)] = im;
    }
}

// Iterative complex radix-2 FFT of the real block (imaginary parts zero).
void referenceFft(std::vector<std::complex<double>>& a, bool inverse)
{
    const size_t n = a.size();
    // Puts the block into bit-reversed index order, with j counting from its top bit. Swapping
    // only when i < j exchanges each pair once: for n = 8, 1 pairs with 4 and 3 with 6, while 2
    // and 5 stay where they are.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Each stage doubles len from 2 up to n, which must be a power of two. In each group w starts
    // at 1 and is multiplied by step once per butterfly, so butterfly j uses the angle ±2π·j/len.
    // The inverse only flips that sign and is not divided by n.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2.0 * M_PI / double(len) * (inverse ? 1.0 : -1.0);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (size_t j = 0; j < len / 2; ++j) {
                const auto u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Reference selects the plain one-butterfly-at-a-time path, the "before" of the same run;
// the vector path's rows take the lane count to use (4 falls back to 2 where the processor
// has no AVX2) and whether four lanes may run in their build for AVX-512's registers.
template <typename Fft, bool Reference> void useLanes(Fft& fft, benchmark::State& state)
{
    // Reference rows are registered without arguments, so they return before state.range is read.
    if (Reference)
        return;
    // range(0) asks for four or two lanes and range(1) for the AVX-512 registers. The label marks
    // a row whose request the processor refused, so a result from a weaker machine is not read as
    // the path that row asked for.
    const bool wide = state.range(0) == 4;
    const bool avx512 = fft.useAvx512Registers(state.range(1) != 0);
    if (!fft.useWideLanes(wide) && wide)
        state.SetLabel("two lanes only");
    else if (wide && state.range(1) != 0 && !avx512)
        state.SetLabel("no AVX-512");
}

// x and f are made before the loop, so each iteration times one forward transform and nothing
// else.
template <typename Fft, bool Reference> void BM_RealFftForward(benchmark::State& state)
{
    Fft fft;
    useLanes<Fft, Reference>(fft, state);
    const auto x = signal(Fft::kSize);
    std::vector<double> f(x.size());
    for (auto _ : state) {
        if (Reference)
            fft.forwardReference(x.data(), f.data());
        else
            fft.forward(x.data(), f.data());
        benchmark::DoNotOptimize(f.data());
    }
}

// The reference row times its inverse together with the separate rescale pass, against the single
// inverseScaled call of the vector path.
template <typename Fft, bool Reference> void inverseScaled(Fft& fft, const double* f, double* y)
{
    if (Reference) {
        fft.inverseReference(f, y);
        fft.rescale(y);
    } else {
        fft.inverseScaled(f, y);
    }
}

template <typename Fft, bool Reference> void BM_RealFftRoundTrip(benchmark::State& state)
{
    Fft fft;
    useLanes<Fft, Reference>(fft, state);
    const auto x = signal(Fft::kSize);
    std::vector<double> f(x.size()), y(x.size());
    for (auto _ : state) {
        if (Reference)
            fft.forwardReference(x.data(), f.data());
        else
            fft.forward(x.data(), f.data());
        inverseScaled<Fft, Reference>(fft, f.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
}

template <typename Fft, bool Reference> void BM_RealFftInverse(benchmark::State& state)
{
    Fft fft;
    useLanes<Fft, Reference>(fft, state);
    const auto x = signal(Fft::kSize);
    std::vector<double> f(x.size()), y(x.size());
    // The spectrum is made once, outside the loop, by the vector forward path even on reference
    // rows, so every row inverts the same input; the inverse only reads f.
    fft.forward(x.data(), f.data());
    for (auto _ : state) {
        inverseScaled<Fft, Reference>(fft, f.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
}

// The cabinet's own uses, four lanes: the forward transform of an input block that is zero
// from k on, and the inverse of a product overlap-added into a block of k and a tail (beside
// it, the separate product and inverse it replaces).
template <typename Fft> void BM_RealFftForwardPruned(benchmark::State& state)
{
    Fft fft;
    const int k = int(state.range(0));
    auto x = signal(Fft::kSize);
    // Zeroing from k on matches the input that forwardPruned is told about: with kSize 2048 and k
    // = 64, only the first 64 samples are live.
    std::fill(x.begin() + k, x.end(), 0.0);
    std::vector<double> f(x.size());
    for (auto _ : state) {
        fft.forwardPruned(x.data(), k, f.data());
        benchmark::DoNotOptimize(f.data());
    }
}

template <typename Fft> void BM_RealFftProductOverlap(benchmark::State& state)
{
    Fft fft;
    const int k = int(state.range(0));
    const bool fused = state.range(1) != 0;
    const auto a = signal(Fft::kSize);
    // b is a reversed copy of a, which gives a second, distinct spectrum to multiply; of these
    // kSize-long buffers, head uses k entries and nextTail uses kSize - k.
    std::vector<double> b(a.rbegin(), a.rend()), p(a.size()), y(a.size()), head(a.size());
    std::vector<double> tail(a.size()), nextTail(a.size());
    for (auto _ : state) {
        if (fused) {
            fft.inverseScaledProduct(a.data(), b.data(), p.data(), y.data(),
                                     drelk::OverlapAdd{head.data(), tail.data(), nextTail.data(), k});
        } else {
            // The separate steps that the fused call stands beside: the product, the scaled
            // inverse, then the first k outputs go into head and the rest into nextTail, 64 and
            // 1984 values for kSize 2048.
            fft.multiply(a.data(), b.data(), p.data());
            fft.inverseScaled(p.data(), y.data());
            for (int i = 0; i < k; ++i)
                head[size_t(i)] = tail[size_t(i)] + y[size_t(i)];
            for (int i = k; i < Fft::kSize; ++i)
                nextTail[size_t(i - k)] = y[size_t(i)] + tail[size_t(i)];
        }
        benchmark::DoNotOptimize(head.data());
        benchmark::DoNotOptimize(nextTail.data());
    }
}

void BM_ReferenceFft(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto x = signal(n);
    std::vector<std::complex<double>> a(static_cast<size_t>(n));
    for (auto _ : state) {
        // referenceFft works in place, so the real block is copied back in on every iteration,
        // with the imaginary parts at zero, and the copy is timed with the transform.
        for (int i = 0; i < n; ++i)
            a[size_t(i)] = x[size_t(i)];
        referenceFft(a, state.range(1) != 0);
        benchmark::DoNotOptimize(a.data());
    }
}

void BM_ReferenceDft(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto x = signal(n);
    const size_t count = static_cast<size_t>(n);
    std::vector<double> f(count), c(count), s(count);
    // The angle tables are filled before the loop, so only the quadratic sums are timed: 1025 bins
    // of 2048 terms for n = 2048.
    for (int i = 0; i < n; ++i) {
        c[size_t(i)] = std::cos(2.0 * M_PI * i / n);
        s[size_t(i)] = std::sin(2.0 * M_PI * i / n);
    }
    for (auto _ : state) {
        referenceDft(x, f, c, s);
        benchmark::DoNotOptimize(f.data());
    }
}

#ifdef MIROX_BENCH_FFTW
// FFTW's real transforms with measured plans. Direction 0 forward, 1 inverse (on a kept
// spectrum, so the plan must preserve its input), 2 a round trip with the default plans.
template <typename Real> struct Fftw;
// Maps the calls that BM_Fftw makes onto FFTW's double functions; Fftw<float> maps the same names
// onto the fftwf_ ones, so one template body times both precisions.
template <> struct Fftw<double> {
    using Complex = fftw_complex;
    using Plan = fftw_plan;
    static void* alloc(size_t bytes) { return fftw_malloc(bytes); }
    static void release(void* p) { fftw_free(p); }
    static Plan forward(int n, double* x, Complex* f, unsigned flags) { return fftw_plan_dft_r2c_1d(n, x, f, flags); }
    static Plan inverse(int n, Complex* f, double* x, unsigned flags) { return fftw_plan_dft_c2r_1d(n, f, x, flags); }
    static void run(Plan p) { fftw_execute(p); }
    static void destroy(Plan p) { fftw_destroy_plan(p); }
};
template <> struct Fftw<float> {
    using Complex = fftwf_complex;
    using Plan = fftwf_plan;
    static void* alloc(size_t bytes) { return fftwf_malloc(bytes); }
    static void release(void* p) { fftwf_free(p); }
    static Plan forward(int n, float* x, Complex* f, unsigned flags) { return fftwf_plan_dft_r2c_1d(n, x, f, flags); }
    static Plan inverse(int n, Complex* f, float* x, unsigned flags) { return fftwf_plan_dft_c2r_1d(n, f, x, flags); }
    static void run(Plan p) { fftwf_execute(p); }
    static void destroy(Plan p) { fftwf_destroy_plan(p); }
};

template <typename Real> void BM_Fftw(benchmark::State& state)
{
    using F = Fftw<Real>;
    const int n = int(state.range(0));
    const int direction = int(state.range(1));
    // FFTW's allocator provides its alignment; the spectrum holds n/2 + 1 complex bins.
    Real* x = static_cast<Real*>(F::alloc(sizeof(Real) * size_t(n)));
    Real* y = static_cast<Real*>(F::alloc(sizeof(Real) * size_t(n)));
    auto* f = static_cast<typename F::Complex*>(F::alloc(sizeof(typename F::Complex) * size_t(n / 2 + 1)));
    // The plans are made before x is filled because FFTW_MEASURE may overwrite the planned arrays.
    // Inverse-only rows preserve their input; otherwise a real-output plan may destroy f, and
    // later iterations would transform whatever was left in it.
    const unsigned inverseFlags = FFTW_MEASURE | (direction == 1 ? FFTW_PRESERVE_INPUT : 0u);
    auto forward = F::forward(n, x, f, FFTW_MEASURE);
    auto inverse = F::inverse(n, f, y, inverseFlags);
    const auto source = signal(n);
    for (int i = 0; i < n; ++i)
        x[i] = Real(source[size_t(i)]);
    // One forward run fills f, so the inverse-only rows start from the spectrum of the signal.
    F::run(forward);
    for (auto _ : state) {
        if (direction != 1)
            F::run(forward);
        if (direction != 0)
            F::run(inverse);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(f);
    }
    F::destroy(inverse);
    F::destroy(forward);
    F::release(f);
    F::release(y);
    F::release(x);
}
#endif

} // namespace

BENCHMARK_TEMPLATE(BM_RealFftForward, drelk::RealFft2048, true);
BENCHMARK_TEMPLATE(BM_RealFftForward, drelk::RealFft4096, true);
// The vector rows try four lanes with and without the AVX-512 registers, and two lanes.
BENCHMARK_TEMPLATE(BM_RealFftForward, drelk::RealFft2048, false)
    ->ArgNames({"lanes", "avx512"})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Args({2, 0});
BENCHMARK_TEMPLATE(BM_RealFftForward, drelk::RealFft4096, false)
    ->ArgNames({"lanes", "avx512"})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Args({2, 0});
BENCHMARK_TEMPLATE(BM_RealFftInverse, drelk::RealFft2048, true);
BENCHMARK_TEMPLATE(BM_RealFftInverse, drelk::RealFft4096, true);
BENCHMARK_TEMPLATE(BM_RealFftInverse, drelk::RealFft2048, false)
    ->ArgNames({"lanes", "avx512"})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Args({2, 0});
BENCHMARK_TEMPLATE(BM_RealFftInverse, drelk::RealFft4096, false)
    ->ArgNames({"lanes", "avx512"})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Args({2, 0});
BENCHMARK_TEMPLATE(BM_RealFftRoundTrip, drelk::RealFft2048, true);
BENCHMARK_TEMPLATE(BM_RealFftRoundTrip, drelk::RealFft4096, true);
BENCHMARK_TEMPLATE(BM_RealFftRoundTrip, drelk::RealFft2048, false)
    ->ArgNames({"lanes", "avx512"})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Args({2, 0});
BENCHMARK_TEMPLATE(BM_RealFftRoundTrip, drelk::RealFft4096, false)
    ->ArgNames({"lanes", "avx512"})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Args({2, 0});
BENCHMARK_TEMPLATE(BM_RealFftForwardPruned, drelk::RealFft2048)->ArgName("k")->Arg(64)->Arg(512);
BENCHMARK_TEMPLATE(BM_RealFftForwardPruned, drelk::RealFft4096)->ArgName("k")->Arg(64)->Arg(512);
BENCHMARK_TEMPLATE(BM_RealFftProductOverlap, drelk::RealFft2048)->ArgNames({"k", "fused"})->Args({64, 0})->Args({64, 1});
BENCHMARK_TEMPLATE(BM_RealFftProductOverlap, drelk::RealFft4096)->ArgNames({"k", "fused"})->Args({64, 0})->Args({64, 1});
#ifdef MIROX_BENCH_FFTW
// Six rows per precision: both lengths by the three directions.
BENCHMARK_TEMPLATE(BM_Fftw, double)->ArgNames({"n", "dir"})->ArgsProduct({{2048, 4096}, {0, 1, 2}});
BENCHMARK_TEMPLATE(BM_Fftw, float)->ArgNames({"n", "dir"})->ArgsProduct({{2048, 4096}, {0, 1, 2}});
#endif
BENCHMARK(BM_ReferenceFft)->Args({2048, 0})->Args({4096, 0})->Args({2048, 1})->Args({4096, 1});
BENCHMARK(BM_ReferenceDft)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
