#include "real_fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace drelk;

namespace {

// The packed layout computed straight from its definition.
std::vector<double> referenceSpectrum(const std::vector<double>& x)
{
    const int n = int(x.size());
    std::vector<double> f(size_t(n), 0.0);
    for (int k = 0; k <= n / 2; ++k) {
        long double re = 0, im = 0;
        for (int t = 0; t < n; ++t) {
            const long double angle = 2.0L * 3.14159265358979323846264338L * ((long long)k * t % n) / n;
            re += x[size_t(t)] * std::cos(angle);
            im += x[size_t(t)] * std::sin(angle);
        }
        f[size_t(k)] = double(re);
        if (k > 0 && k < n / 2)
            f[size_t(n / 2 + k)] = double(im);
    }
    return f;
}

std::vector<double> noise(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(static_cast<size_t>(n));
    for (double& v : x)
        v = dist(gen);
    return x;
}

template <typename Fft> void expectRoundTrip(unsigned seed)
{
    Fft fft;
    const auto x = noise(Fft::kSize, seed);
    std::vector<double> f(x.size()), y(x.size());
    fft.forward(x.data(), f.data());
    fft.inverse(f.data(), y.data());
    fft.rescale(y.data());
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], x[i], 1e-12) << i;
}

template <typename Fft> void expectMatchesDefinition(unsigned seed)
{
    Fft fft;
    const auto x = noise(Fft::kSize, seed);
    std::vector<double> f(x.size());
    fft.forward(x.data(), f.data());
    const auto ref = referenceSpectrum(x);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(f[i], ref[i], 1e-9) << i;
}

} // namespace

TEST(RealFft, UnitImpulseAtOneGivesThePackedLayout)
{
    RealFft<3> fft;
    const double x[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    double f[8];
    fft.forward(x, f);
    const double expected[8] = {1, 0.7071067811865476, 0, -0.7071067811865476, -1, 0.7071067811865476, 1,
                                0.7071067811865476};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(f[i], expected[i], 1e-15) << i;
}

TEST(RealFft, ConstantBlockHasOnlyTheSum)
{
    RealFft2048 fft;
    std::vector<double> x(2048, 1.0), f(2048);
    fft.forward(x.data(), f.data());
    EXPECT_DOUBLE_EQ(f[0], 2048.0);
    for (int i = 1; i < 2048; ++i)
        ASSERT_NEAR(f[size_t(i)], 0.0, 1e-10) << i;
}

TEST(RealFft, BitReverseTable)
{
    RealFft2048 fft;
    EXPECT_EQ(fft.bitReverseTable()[0], 0);
    EXPECT_EQ(fft.bitReverseTable()[1], 256);
    EXPECT_EQ(fft.bitReverseTable()[2], 128);
    EXPECT_EQ(fft.bitReverseTable()[3], 384);
    EXPECT_DOUBLE_EQ(fft.cosineTable()[0], 1.0);
    EXPECT_EQ(fft.cosineTable().length, 512);
}

TEST(RealFft, RoundTripBothLengths)
{
    expectRoundTrip<RealFft2048>(1);
    expectRoundTrip<RealFft4096>(2);
    expectRoundTrip<RealFft<3>>(3);
}

TEST(RealFft, ForwardMatchesTheDefinition)
{
    expectMatchesDefinition<RealFft<5>>(4);
    expectMatchesDefinition<RealFft2048>(5);
}

TEST(RealFft, InverseIsUnscaled)
{
    RealFft4096 fft;
    std::vector<double> x(4096, 0.0), f(4096), y(4096);
    x[7] = 1.0;
    fft.forward(x.data(), f.data());
    fft.inverse(f.data(), y.data());
    EXPECT_NEAR(y[7], 4096.0, 1e-9);
    EXPECT_NEAR(y[8], 0.0, 1e-9);
}

namespace {

// Inputs that stress the arithmetic's order: noise, signed zeros, values far apart in
// magnitude, subnormals and a lone spike.
std::vector<double> awkwardBlock(int n, unsigned seed)
{
    auto x = noise(n, seed);
    std::mt19937 gen(seed + 100);
    for (int i = 0; i < n; ++i) {
        switch (gen() % 8) {
        case 0: x[size_t(i)] = -0.0; break;
        case 1: x[size_t(i)] *= 1e300; break;
        case 2: x[size_t(i)] *= 1e-310; break;
        case 3: x[size_t(i)] = 0.0; break;
        default: break;
        }
    }
    x[size_t(n / 3)] = 12345.678;
    return x;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

// The transform as built (vector lanes where the machine has them) against the plain
// one-butterfly-at-a-time path: forward, inverse, scaled inverse and the packed product,
// bit for bit.
template <typename Fft> void expectSameBitsAsReference(unsigned seed, bool wide, bool avx512Registers = true)
{
    Fft fft;
    fft.useWideLanes(wide);
    fft.useAvx512Registers(avx512Registers);
    const size_t n = size_t(Fft::kSize);
    for (const auto& x : {noise(Fft::kSize, seed), awkwardBlock(Fft::kSize, seed)}) {
        std::vector<double> f(n), fRef(n), y(n), yRef(n), z(n);
        fft.forward(x.data(), f.data());
        fft.forwardReference(x.data(), fRef.data());
        ASSERT_TRUE(sameBits(f, fRef)) << "forward, size " << n;
        fft.inverse(f.data(), y.data());
        fft.inverseReference(fRef.data(), yRef.data());
        ASSERT_TRUE(sameBits(y, yRef)) << "inverse, size " << n;
        fft.inverseScaled(f.data(), z.data());
        fft.rescale(yRef.data());
        ASSERT_TRUE(sameBits(z, yRef)) << "scaled inverse, size " << n;
        // The packed product, with a second spectrum of its own.
        const auto other = awkwardBlock(Fft::kSize, seed + 1);
        std::vector<double> p(n), pRef(n);
        fft.multiply(f.data(), other.data(), p.data());
        fft.multiplyReference(f.data(), other.data(), pRef.data());
        ASSERT_TRUE(sameBits(p, pRef)) << "product, size " << n;
        // The inverse of the product without its array, overlap-added into a block and a
        // tail, with a spectrum of finite values (the awkward one's huge values leave an
        // inverse of NaN).
        const auto spectrum = noise(Fft::kSize, seed + 2);
        const auto tail = noise(Fft::kSize, seed + 3);
        const int k = Fft::kSize / 8;
        std::vector<double> scratch(n), outputs(n), head(n), nextTail(n), headRef(n), nextTailRef(n);
        fft.inverseScaledProduct(f.data(), spectrum.data(), scratch.data(), outputs.data(),
                                 OverlapAdd{head.data(), tail.data(), nextTail.data(), k});
        fft.multiplyReference(f.data(), spectrum.data(), pRef.data());
        fft.inverseReference(pRef.data(), yRef.data());
        fft.rescale(yRef.data());
        for (size_t r = 0; r < n; ++r) {
            if (r < size_t(k))
                headRef[r] = tail[r] + yRef[r];
            else
                nextTailRef[r - size_t(k)] = yRef[r] + tail[r];
        }
        ASSERT_TRUE(sameBits(head, headRef)) << "overlap-added head, size " << n;
        ASSERT_TRUE(sameBits(nextTail, nextTailRef)) << "overlap-added tail, size " << n;
        fft.inverseScaledProductReference(f.data(), spectrum.data(), scratch.data(), outputs.data(),
                                          OverlapAdd{head.data(), tail.data(), nextTail.data(), k});
        ASSERT_TRUE(sameBits(head, headRef)) << "plain overlap-added head, size " << n;
        ASSERT_TRUE(sameBits(nextTail, nextTailRef)) << "plain overlap-added tail, size " << n;
    }
}

} // namespace

TEST(RealFft, EveryPathGivesTheReferenceBits)
{
    // Four lanes where the processor has them, then two.
    for (bool wide : {true, false}) {
        expectSameBitsAsReference<RealFft<3>>(11, wide);
        expectSameBitsAsReference<RealFft<4>>(12, wide);
        expectSameBitsAsReference<RealFft<5>>(13, wide);
        expectSameBitsAsReference<RealFft<6>>(14, wide);
        expectSameBitsAsReference<RealFft<7>>(17, wide);
        expectSameBitsAsReference<RealFft2048>(15, wide);
        expectSameBitsAsReference<RealFft4096>(16, wide);
    }
}

namespace {

// Equal bits, but for the sign of a zero.
bool sameBitsButZeroSigns(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const double x = a[i] == 0.0 ? 0.0 : a[i], y = b[i] == 0.0 ? 0.0 : b[i];
        if (std::memcmp(&x, &y, sizeof(double)) != 0)
            return false;
    }
    return true;
}

// The pruned forward transform of blocks that are zero from k on against the full plain
// one, on every path, for the engine's block sizes and the cases around them.
template <typename Fft> void expectPrunedMatchesFull(unsigned seed, bool wide, bool avx512Registers = true)
{
    Fft fft;
    fft.useWideLanes(wide);
    fft.useAvx512Registers(avx512Registers);
    const int n = Fft::kSize;
    for (int k : {0, 1, 2, 63, 64, 65, 100, 128, 256, 512, n / 8, n / 4, n - 1, n}) {
        for (auto x : {noise(n, seed + unsigned(k)), awkwardBlock(n, seed + unsigned(k))}) {
            std::fill(x.begin() + std::min(k, n), x.end(), 0.0);
            const size_t length = size_t(n);
            std::vector<double> full(length), pruned(length), plain(length);
            fft.forwardReference(x.data(), full.data());
            fft.forwardPruned(x.data(), k, pruned.data());
            fft.forwardPrunedReference(x.data(), k, plain.data());
            ASSERT_TRUE(sameBitsButZeroSigns(pruned, full)) << "size " << n << ", k " << k;
            ASSERT_TRUE(sameBitsButZeroSigns(plain, full)) << "plain, size " << n << ", k " << k;
        }
    }
}

} // namespace

TEST(RealFft, PrunedForwardGivesTheFullTransformsBits)
{
    for (bool wide : {true, false}) {
        expectPrunedMatchesFull<RealFft2048>(21, wide);
        expectPrunedMatchesFull<RealFft4096>(22, wide);
        expectPrunedMatchesFull<RealFft<7>>(23, wide);
    }
}

// Where the processor has AVX-512 the four lanes run in its build by default; the build for
// AVX2 alone, which other processors run, held to the same bits.
TEST(RealFft, FourLanesWithoutAvx512RegistersGiveTheReferenceBits)
{
    expectSameBitsAsReference<RealFft<6>>(31, true, false);
    expectSameBitsAsReference<RealFft<7>>(32, true, false);
    expectSameBitsAsReference<RealFft2048>(33, true, false);
    expectSameBitsAsReference<RealFft4096>(34, true, false);
    expectPrunedMatchesFull<RealFft2048>(35, true, false);
    expectPrunedMatchesFull<RealFft4096>(36, true, false);
}

#ifdef DRELK_FFT_AVX2
// MIROX_SIMD caps what the transform chooses, so CI can hold every path to the reference bits
// on a processor that has more (the tests above run again under each cap).
TEST(RealFft, TheSimdCapLimitsThePathsChosen)
{
    const struct {
        const char* text;
        simd::Cap cap;
    } cases[] = {{nullptr, simd::Cap::Best}, {"", simd::Cap::Best},    {"sse2", simd::Cap::Sse2},
                 {"avx2", simd::Cap::Avx2}, {"AVX2", simd::Cap::Best}, {"avx512", simd::Cap::Best}};
    for (const auto& c : cases)
        EXPECT_EQ(simd::capFrom(c.text), c.cap) << (c.text ? c.text : "unset");
    RealFft2048 fft;
    if (simd::cap() == simd::Cap::Sse2) {
        EXPECT_FALSE(fft.useWideLanes(true));
    }
    if (simd::cap() != simd::Cap::Best) {
        EXPECT_FALSE(fft.useAvx512Registers(true));
    } else {
        EXPECT_EQ(fft.useAvx512Registers(true), simd::allowsAvx512Registers());
    }
}
#endif
