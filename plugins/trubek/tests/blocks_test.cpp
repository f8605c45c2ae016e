// The Trubek's circuit blocks against the numbers of their circuits.
#include "amp_chain.h"
#include "tone_stack.h"
#include "trubek_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace trubek;

namespace {

constexpr double kRate = 88200.0;

TEST(TubeCurve, ReferenceVoltages)
{
    const struct {
        double v, plate;
    } points[] = {{0.0, 89.7559}, {-1.0, 156.308}, {-2.0, 213.140}, {-7.0, 249.830}};
    for (const auto& p : points)
        EXPECT_NEAR(kTubeCurve(p.v), p.plate, 5e-4) << p.v;
}

TEST(TubeStage, SettlesAtItsOperatingPoint)
{
    const struct {
        double Rk, Vp, Vk;
    } stages[] = {{1500.0, 170.117, 1.198}, {820.0, 147.062, 0.844}, {4750.0, 210.119, 1.894}};
    for (const auto& s : stages) {
        TubeStage stage;
        stage.Init(kTubeCurve, 68e3, s.Rk, 16e-6, 250.0, 100e3, 170.0, 0.0, 1e6, 22e-9, kRate);
        EXPECT_NEAR(stage.Vp, s.Vp, 1e-3) << s.Rk;
        EXPECT_NEAR(stage.Vk, s.Vk, 1e-3) << s.Rk;
        EXPECT_NEAR(stage.supply, 249.830, 5e-4);
    }
}

TEST(TubeStage, BelowCutOffThePlateSitsAtTheSupplyAndTheOutputDecays)
{
    TubeStage stage;
    stage.Init(kTubeCurve, 68e3, 1500.0, 16e-6, 250.0, 100e3, 170.0, 0.0, 1e6, 22e-9, kRate);
    double x = -50.0;
    stage.Process(x, kRate);
    EXPECT_EQ(stage.Vp, stage.supply);
    EXPECT_EQ(stage.Ip, 0.0);
    const double before = stage.y;
    double again = -50.0;
    stage.Process(again, kRate);
    EXPECT_DOUBLE_EQ(stage.y, stage.kcc * before);
}

TEST(TubeStage, GridConductionStartsWithoutAJump)
{
    TubeStage stage;
    stage.Init(kTubeCurve, 68e3, 1500.0, 16e-6, 250.0, 100e3, 170.0, 0.0, 1e6, 22e-9, kRate);
    const TubeStage start = stage;
    double atVk = stage.Vk;
    stage.Process(atVk, kRate);
    EXPECT_EQ(stage.Vg, start.Vk); // linear branch: Vg = x
    TubeStage above = start;
    double justAbove = start.Vk + 1e-9;
    above.Process(justAbove, kRate);
    EXPECT_NEAR(above.Vg, start.Vk + 1e-9, 1e-9);
    EXPECT_LE(above.Vg, start.Vk + 1e-9); // the conducting grid never rises above its input
}

// DC and Nyquist gains of a section from its step response to a constant and to +-1.
double settledGain(Biquad section, bool alternate)
{
    double y = 0.0;
    for (int n = 0; n < 200000; ++n) {
        double x = alternate && (n % 2) ? -1.0 : 1.0;
        Biquad::process(section, x);
        y = alternate && (n % 2) ? -x : x;
    }
    return y;
}

// The last rows: at low oversampled rates a corner (the Channel 2 treble shelf's is about
// 23.4 kHz) lies at or above the Nyquist frequency, where the bilinear transform cannot place it.
TEST(Shelves, StableWithGainGAtDcAndOneAtNyquist)
{
    const struct {
        double f, g, rate;
    } shelves[] = {{325.0, 1.258, 88200.0},  {70.0, 0.28, 176400.0},   {16000.0, 0.22, 96000.0},
                   {1000.0, 2.0, 44100.0},   {16000.0, 0.22, 32000.0}, {16000.0, 0.22, 44100.0},
                   {22050.0, 2.0, 44100.0},  {30000.0, 1.258, 44100.0}};
    for (const auto& s : shelves) {
        Biquad shelf;
        SetupShiftedLowShelf(s.f, s.g, s.rate, shelf);
        // Both poles inside the unit circle: |a2| < a0 and |a1| < a0 + a2 (a0 = 1 / a0Inverse).
        const double a0 = 1.0 / shelf.a0Inverse;
        EXPECT_LT(std::fabs(shelf.a2), a0) << s.f << " at " << s.rate;
        EXPECT_LT(std::fabs(shelf.a1), a0 + shelf.a2) << s.f << " at " << s.rate;
        EXPECT_NEAR(settledGain(shelf, false), s.g, 1e-6) << s.f << " at " << s.rate;
        EXPECT_NEAR(settledGain(shelf, true), 1.0, 1e-6) << s.f << " at " << s.rate;
    }
}

// At its corner f the shelf's analog prototype gives |H| = 0.7 sqrt(1 + g^2) (numerator
// (g - 1) K^2 + j sqrt(2g) K^2 over j K^2 / 0.7), and the bilinear transform puts that at the
// digital frequency f exactly when the design's circle constant is 2 pi. The amplifier's own
// 6.283185308 keeps the gain within 2e-10 there; the shared blocks' 6.28319304 is off by 3e-7
// and more.
TEST(Shelves, TheCornerSitsWhereTheAmpsOwnCircleConstantPutsIt)
{
    const double pi = std::acos(-1.0);
    const struct {
        double f, g, rate;
    } shelves[] = {{325.0, 1.258, 88200.0}, {1000.0, 2.0, 44100.0}, {5000.0, 0.8, 96000.0}};
    for (const auto& s : shelves) {
        Biquad shelf;
        SetupLowShelf(s.f, s.g, s.rate, shelf);
        const std::complex<double> z = std::polar(1.0, -2.0 * pi * s.f / s.rate);
        const std::complex<double> H = (shelf.b0 + shelf.b1 * z + shelf.b2 * z * z) /
                                       (1.0 / shelf.a0Inverse + shelf.a1 * z + shelf.a2 * z * z);
        EXPECT_NEAR(std::abs(H), 0.7 * std::sqrt(1.0 + s.g * s.g), 5e-9) << s.f << " at " << s.rate;
    }
}

// Channel 2's treble shelf (16 kHz moved up by 0.22^(-1/4), to about 23.4 kHz) as the chain
// designs it at oversampled rates: where the bilinear design of that corner is stable (below the
// Nyquist frequency, or folded back from above the rate) it is that design; only where its poles
// would leave the unit circle is the corner 0.45 x the rate.
TEST(Shelves, TheTrebleShelfIsLimitedOnlyWhereItsDesignIsUnstable)
{
    const double g = 0.22;
    const double corner = 16000.0 / std::pow(g, 0.25);
    auto expectDesign = [g](const Biquad& s, double f, double rate) {
        const double K = std::tan(f * 6.283185308 / rate * 0.5);
        const double a0 = K / 0.7 + 1.0 + K * K;
        const double expected[] = {(g * K * K + std::sqrt(2.0 * g) * K + 1.0) / a0, 2.0 * (g * K * K - 1.0) / a0,
                                   (g * K * K - std::sqrt(2.0 * g) * K + 1.0) / a0, 2.0 * (K * K - 1.0) / a0,
                                   (1.0 - K / 0.7 + K * K) / a0};
        const double designed[] = {s.b0 * s.a0Inverse, s.b1 * s.a0Inverse, s.b2 * s.a0Inverse, s.a1 * s.a0Inverse,
                                   s.a2 * s.a0Inverse};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(designed[i], expected[i], 1e-9 * (1.0 + std::fabs(expected[i]))) << rate << " term " << i;
    };
    const struct {
        double hostRate;
        int factor;
        bool stable;
    } cases[] = {{44100.0, 2, true},  {23400.0, 2, true},  {24000.0, 2, true},  {26000.0, 2, true},
                 {11700.0, 4, true},  {13000.0, 4, true},  {8000.0, 2, true},   {4000.0, 4, true},
                 {22050.0, 2, false}, {11025.0, 4, false}, {4000.0, 2, false},  {4000.0, 8, false},
                 {16000.0, 2, false}};
    for (const auto& c : cases) {
        const double rate = c.factor * c.hostRate;
        AmpChain chain;
        chain.Init(rate);
        expectDesign(chain.ch2TrebleShelf, c.stable ? corner : 0.45 * rate, rate);
    }
}

TEST(Shelves, TheCornerMovesOnlyAtOrBelowHalfGain)
{
    const struct {
        double f, g, movedTo;
    } cases[] = {{1000.0, 0.5, 1000.0 * std::pow(2.0, 0.25)},
                 {1000.0, 0.5000001, 1000.0},
                 {16000.0, 0.22, 23363.0},
                 {70.0, 0.28, 96.2}};
    for (const auto& c : cases) {
        Biquad shifted, plain;
        SetupShiftedLowShelf(c.f, c.g, kRate, shifted);
        SetupLowShelf(c.movedTo, c.g, kRate, plain);
        const double tolerance = c.movedTo > 10000.0 ? 2e-3 : 1e-3; // the quoted corners are rounded
        EXPECT_NEAR(shifted.b0, plain.b0, tolerance * std::fabs(plain.b0)) << c.f << " " << c.g;
        EXPECT_NEAR(shifted.a1, plain.a1, tolerance * std::fabs(plain.a1) + 1e-12) << c.f << " " << c.g;
    }
}

TEST(RcNetwork, FixedNetworkDividesAtDc)
{
    RcNetwork network;
    SetupRcNetwork(500e3, 470e3, 470e-12, kRate, network);
    EXPECT_NEAR(settledGain(network.section, false), 500e3 / (500e3 + 470e3), 1e-9);
}

TEST(RcNetwork, PotRecomputesOnlyWhenItMoves)
{
    RcNetwork network;
    SetupRcNetwork(1e6, 500e3, 15e-9, kRate, network);
    EXPECT_EQ(network.potCache, 10.0);
    double x = 0.0;
    ProcessPotNetwork(network, x, 0.25);
    const double upper = 0.75 * 500e3, lower = 0.25 * 500e3;
    const double shunt = 1e6 * lower / (1e6 + lower);
    EXPECT_DOUBLE_EQ(network.section.a0Inverse, 1.0 / (1.0 / shunt + 1.0 / upper + 15e-9 * kRate));
    EXPECT_DOUBLE_EQ(network.section.b0, 15e-9 * kRate + 1.0 / upper);
    // A stale cache proves no recomputation: poke a coefficient and step again with the same pot.
    network.section.b0 = 123.0;
    ProcessPotNetwork(network, x, 0.25);
    EXPECT_EQ(network.section.b0, 123.0);
    ProcessPotNetwork(network, x, 0.25 + 1e-12);
    EXPECT_NE(network.section.b0, 123.0);
    // At DC the pot network is the divider of its lower leg and shunt against the upper leg.
    RcNetwork dc;
    SetupRcNetwork(1e6, 500e3, 15e-9, kRate, dc);
    double settled = 0.0;
    for (int n = 0; n < 400000; ++n) {
        settled = 1.0;
        ProcessPotNetwork(dc, settled, 0.25);
    }
    EXPECT_NEAR(settled, shunt / (shunt + upper), 1e-6);
}

TEST(OnePoleLowpass, TimeConstantFromTheCorner)
{
    OnePoleLowpass lowpass;
    lowpass.Init(1.25e-4, 0.159155, kRate);
    const double T = 1.0 / kRate;
    const double g = T / (1.25e-4 * 0.159155 + T);
    double x = 1.0;
    lowpass.Process(x);
    EXPECT_DOUBLE_EQ(x, g);
    double second = 1.0;
    lowpass.Process(second);
    EXPECT_DOUBLE_EQ(second, g + (1.0 - g) * g);
}

// The coefficients a tone stack holds after one step with these controls.
ToneStack steppedWith(void (ToneStack::*step)(double&, double&, double&, double&, double&), double low, double mid,
                      double treble, double slope)
{
    ToneStack stack;
    stack.setup(470e-12, 22e-9, 22e-9, 250e3, 1e6, 25e3, 66e3, kRate);
    double x = 0.0;
    (stack.*step)(low, mid, treble, slope, x);
    return stack;
}

TEST(ToneStackSteps, CubicTaperFeedsLowAndTrebleThroughThePotCurve)
{
    const struct {
        double knob, tapered;
    } cases[] = {{1.0, 0.9993}, {0.5, 0.112725}, {0.0, 0.0}};
    for (const auto& c : cases) {
        const ToneStack tapered = steppedWith(&ToneStack::processCubicTaper, c.knob, 0.3, c.knob, 0.7);
        const ToneStack plain = steppedWith(&ToneStack::processUntapered, c.tapered, 0.3, c.tapered, 0.7);
        for (double ToneStack::*k : {&ToneStack::b0, &ToneStack::b1, &ToneStack::b2, &ToneStack::b3, &ToneStack::a1,
                                     &ToneStack::a2, &ToneStack::a3})
            EXPECT_NEAR(tapered.*k, plain.*k, 1e-9 * (1.0 + std::fabs(plain.*k))) << c.knob;
        EXPECT_EQ(tapered.cachedLow, c.knob);
        EXPECT_EQ(tapered.cachedTreble, c.knob);
    }
    // The untapered step differs from the shared one, which tapers low exponentially.
    const ToneStack untapered = steppedWith(&ToneStack::processUntapered, 0.5, 0.5, 0.5, 0.5);
    const ToneStack shared = steppedWith(&ToneStack::process, 0.5, 0.5, 0.5, 0.5);
    EXPECT_NE(untapered.b1, shared.b1);
}

TEST(HalfBandPolyphase, DoubleRecordsCarryTheSharedCoefficientsUnrounded)
{
    AmpChain chain;
    chain.ClearResamplers();
    chain.LoadResamplerCoefficients();
    EXPECT_EQ(chain.upsampler2x.coefficient[0], 0.036681502163648017);
    EXPECT_EQ(chain.decimator8x.coefficient[3], 0.890786832653497);
    // A constant settles through up- and down-sampling.
    double y = 0.0;
    for (int n = 0; n < 2000; ++n) {
        double a, b;
        chain.upsampler2x.Process(a, b, 0.75);
        y = chain.decimator2x.Decimate(a, b);
    }
    EXPECT_NEAR(y, 0.75, 1e-9);
}

} // namespace
