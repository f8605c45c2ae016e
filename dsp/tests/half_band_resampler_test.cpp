/*
 * Tests for HalfBandResampler and its three coefficient sets. Each set's response is computed
 * independently of the class as the average of two allpass paths, one of them delayed by one
 * sample. The tests then check that silence stays exactly zero, that a constant settles to itself,
 * how downsample assigns its two inputs to the paths, that up followed by down keeps a sine's
 * amplitude, and that reloading coefficients leaves the histories alone. freshRecord clears a
 * record and then loads a set, the order every test here uses.
 */
#include "half_band_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

template <int N> HalfBandResampler<N> freshRecord(const double* set)
{
    HalfBandResampler<N> r;
    r.clear();
    r.loadCoefficients(set);
    return r;
}

// An independent evaluation of H(z) = 0.5 (A(z) + z^-1 B(z)) at the high rate.
double responseDb(const double* set, int sections, double fractionOfHighRate)
{
    const std::complex<double> z = std::polar(1.0, 2.0 * kPi * fractionOfHighRate);
    // Each section is a first-order allpass in z^-2. Even entries of a set build path A and odd
    // entries path B.
    const std::complex<double> z2 = 1.0 / (z * z);
    std::complex<double> a = 1.0, b = 1.0;
    for (int k = 0; k < sections; ++k) {
        const double ca = set[2 * k], cb = set[2 * k + 1];
        a *= (ca + z2) / (1.0 + ca * z2);
        b *= (cb + z2) / (1.0 + cb * z2);
    }
    // Dividing by z delays path B by one high-rate sample. At a quarter of the high rate (the low
    // rate's Nyquist) the two paths cancel to half power, -3.0103 dB, which the loop checks first.
    const std::complex<double> h = 0.5 * (a + b / z);
    return 20.0 * std::log10(std::abs(h));
}

struct DesignCase {
    const double* set;
    int sections;
    double passEdge;
    double passRippleDb;
    double stopEdge;
    double rejectionDb;
};

TEST(HalfBandResampler, DesignSetsMeetTheirResponse)
{
    // The quoted figures are rounded: exactly computed they land a hair inside them.
    const DesignCase cases[] = {
        {HalfBandCoefficients::sixSections, 6, 0.245, 2e-10, 0.255, 103.9},
        {HalfBandCoefficients::fourSections, 4, 0.0, 0.0, 0.255, 69.0},
        {HalfBandCoefficients::twoSections, 2, 0.225, 3e-5, 0.275, 53.5},
    };
    for (const DesignCase& c : cases) {
        SCOPED_TRACE(c.sections);
        EXPECT_NEAR(responseDb(c.set, c.sections, 0.25), -3.0103, 1e-3);
        for (double f = 0.0; f <= c.passEdge; f += 0.001)
            EXPECT_NEAR(responseDb(c.set, c.sections, f), 0.0, c.passRippleDb) << f;
        for (double f = c.stopEdge; f <= 0.5; f += 0.0005)
            EXPECT_LT(responseDb(c.set, c.sections, f), -c.rejectionDb) << f;
    }
}

TEST(HalfBandResampler, ZeroInStaysExactlyZero)
{
    auto up = freshRecord<6>(HalfBandCoefficients::sixSections);
    auto down = freshRecord<6>(HalfBandCoefficients::sixSections);
    for (int i = 0; i < 100; ++i) {
        float a, b;
        up.upsample(0.0f, a, b);
        EXPECT_EQ(a, 0.0f);
        EXPECT_EQ(b, 0.0f);
        // Zeros stay exact zeros through both directions: no denormal or rounding residue appears.
        EXPECT_EQ(down.downsample(a, b), 0.0f);
    }
}

template <int N> void expectConstantSettles(const double* set)
{
    // 4000 low-rate samples of 0.37. The downsampler receives the constant as both of its samples.
    const float c = 0.37f;
    auto up = freshRecord<N>(set);
    auto down = freshRecord<N>(set);
    float a = 0, b = 0, y = 0;
    for (int i = 0; i < 4000; ++i) {
        up.upsample(c, a, b);
        y = down.downsample(c, c);
    }
    // Single-precision sections may keep tiny rounding cycles: a few parts per million.
    EXPECT_NEAR(a, c, 5e-6);
    EXPECT_NEAR(b, c, 5e-6);
    EXPECT_NEAR(y, c, 5e-6);
}

TEST(HalfBandResampler, ConstantInputSettlesToItself)
{
    expectConstantSettles<6>(HalfBandCoefficients::sixSections);
    expectConstantSettles<4>(HalfBandCoefficients::fourSections);
    expectConstantSettles<2>(HalfBandCoefficients::twoSections);
}

TEST(HalfBandResampler, UnloadedRecordDelaysEachPathByItsSectionCount)
{
    HalfBandResampler<4> r;
    r.clear();
    for (int i = 0; i < 10; ++i) {
        float a, b;
        // With a record that is cleared but never loaded, each path is expected to be a pure
        // delay, one sample per section. A section step with a coefficient of zero gives exactly
        // that: it outputs its stored previous input. So the impulse appears only at step 4.
        r.upsample(i == 0 ? 1.0f : 0.0f, a, b);
        EXPECT_EQ(a, i == 4 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(b, i == 4 ? 1.0f : 0.0f) << i;
    }
}

TEST(HalfBandResampler, DownsampleTakesTheLaterSampleOnPathA)
{
    auto forward = freshRecord<6>(HalfBandCoefficients::sixSections);
    auto swapped = freshRecord<6>(HalfBandCoefficients::sixSections);
    // forward gets earlier 1 and later 0, and swapped gets the reverse. The results differ because
    // the later sample runs through path A.
    const float first = forward.downsample(1.0f, 0.0f);
    const float second = swapped.downsample(0.0f, 1.0f);
    EXPECT_NE(first, second);
    // Path A's first section gives c * u for a fresh record, path B's c' * u: so the pair
    // (earlier 0, later 1) yields half the product over path A's coefficients.
    double pathA = 1.0;
    // With zero histories, each path-A section outputs its coefficient times its input, rounded to
    // float. The earlier 0 gives 0 on path B, so the result is half of this product.
    for (int k = 0; k < 6; ++k)
        pathA = static_cast<float>(pathA * static_cast<float>(HalfBandCoefficients::sixSections[2 * k]));
    EXPECT_FLOAT_EQ(second, static_cast<float>(0.5 * pathA));
}

// Up then straight down is an allpass at the low rate: a steady sine keeps its amplitude.
template <int N> double roundTripGain(const double* set, double cyclesPerSample)
{
    auto up = freshRecord<N>(set);
    auto down = freshRecord<N>(set);
    // After the start-up transient, project onto sine and cosine over whole cycles.
    constexpr int kSettle = 3000, kWindow = 3000;
    double inPhase = 0.0, quadrature = 0.0;
    for (int i = 0; i < kSettle + kWindow; ++i) {
        const double phase = 2.0 * kPi * cyclesPerSample * i;
        float a, b;
        up.upsample(static_cast<float>(std::sin(phase)), a, b);
        const float y = down.downsample(a, b);
        if (i >= kSettle) {
            inPhase += y * std::sin(phase);
            quadrature += y * std::cos(phase);
        }
    }
    // Over whole cycles, a sine of amplitude A sums to A * N / 2 against its own sine and cosine,
    // so 2 / N times their hypotenuse returns A whatever the phase delay.
    return 2.0 / kWindow * std::hypot(inPhase, quadrature);
}

TEST(HalfBandResampler, UpThenDownPassesSinesAtTheirAmplitude)
{
    for (double f : {0.01, 0.1, 0.2, 0.3, 0.4}) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(roundTripGain<6>(HalfBandCoefficients::sixSections, f), 1.0, 2e-3);
        EXPECT_NEAR(roundTripGain<4>(HalfBandCoefficients::fourSections, f), 1.0, 2e-3);
        EXPECT_NEAR(roundTripGain<2>(HalfBandCoefficients::twoSections, f), 1.0, 2e-3);
    }
}

TEST(HalfBandResampler, CoefficientLoadKeepsHistories)
{
    auto r = freshRecord<2>(HalfBandCoefficients::twoSections);
    float a, b;
    r.upsample(1.0f, a, b);
    // A copy taken after one step, so the histories being compared are not zero.
    const auto before = r;
    r.loadCoefficients(HalfBandCoefficients::twoSections);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.inputHistory[i], before.inputHistory[i]);
        EXPECT_EQ(r.outputHistory[i], before.outputHistory[i]);
        // The stored coefficients are the set's values rounded to float.
        EXPECT_EQ(r.coefficient[i], static_cast<float>(HalfBandCoefficients::twoSections[i]));
    }
}

} // namespace
