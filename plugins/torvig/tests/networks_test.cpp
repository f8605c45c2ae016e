/*
 * Checks the rate-dependent design of TorvigSideState and its networks against fixed numbers:
 * coefficients at 176.4 kHz, the fixed divider's gains at 0 Hz and half the rate, the presence
 * network's gains, the recompute on the first pot step after a design, what a redesign resets and
 * keeps, and the tone stack's untapered step against its tapered one. Each test builds its own
 * side through design(rate, 1 / rate); only the redesign test also calls setUpStages, because it
 * compares stage state.
 */
#include "torvig_side_state.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace torvig;

// The oversampled rate at which every expected coefficient below was taken.
constexpr double kRate = 176400.0;
constexpr double kPi = 3.14159265358979323846;

// Calls only design, not setUpStages, so the triode stages keep their constructed state.
std::unique_ptr<TorvigSideState> designedSide(double rate = kRate)
{
    auto side = std::make_unique<TorvigSideState>();
    side->design(rate, 1.0 / rate);
    return side;
}

TEST(TorvigRateDesignTest, CoefficientsAt176400)
{
    const auto s = designedSide();
    struct Case {
        const char* name;
        double actual, expected, tolerance;
    };
    const Case cases[] = {
        {"rcLowpass1 g", s->rcLowpass1.g, 0.35723472, 5e-9},
        {"rcLowpass2 g", s->rcLowpass2.g, 0.074425805, 5e-10},
        {"rcLowpass3 g", s->rcLowpass3.g, 0.074425805, 5e-10},
        {"highpass30 a0Inverse", s->highpass30.a0Inverse, 0.99923703, 5e-9},
        {"highpass30 a1", s->highpass30.a1, -1.9999994, 5e-8},
        {"highpass30 a2", s->highpass30.a2, 0.99923702, 5e-9},
        // a1 = 2 (K^2 - 1) gives K back.
        {"highpass30 K", std::sqrt(s->highpass30.a1 / 2.0 + 1.0), 0.00053428517, 5e-12},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.name;
    // Design leaves the history at zero, and b1 is exactly -2 rather than a rate-scaled value.
    EXPECT_EQ(s->highpass30.x1, 0.0);
    EXPECT_EQ(s->highpass30.b1, -2.0);
}

// Feeds the same input n times through Biquad::process, which works in place, and returns the last
// output, i.e. the settled response to a constant.
double settle(Biquad& f, double x, int n)
{
    double y = 0.0;
    for (int i = 0; i < n; ++i) {
        y = x;
        Biquad::process(f, y);
    }
    return y;
}

TEST(TorvigRateDesignTest, FixedDividerSettlesToAThird)
{
    auto s = designedSide();
    // A constant 3 settles to 1, so the divider's gain at 0 Hz is a third.
    EXPECT_NEAR(settle(s->fixedDivider, 3.0, 20000), 1.0, 1e-9);
    // At half the rate the capacitor bridges the upper resistor: gain near 1.
    double y = 0.0;
    // Alternating +1 and -1 is a tone at half the rate; after 200 samples the output still keeps
    // more than 0.95 of it.
    for (int i = 0; i < 200; ++i) {
        y = (i % 2) ? -1.0 : 1.0;
        Biquad::process(s->fixedDivider, y);
    }
    EXPECT_GT(std::fabs(y), 0.95);
}

// Peak output of a sine after the transient, through a pot network at position p.
template <typename Stage> double sineGain(Stage& stage, double p, double hz, double rate = kRate)
{
    double peak = 0.0;
    const int n = static_cast<int>(rate / 10);
    for (int i = 0; i < n; ++i) {
        double x = std::sin(2.0 * kPi * hz * i / rate);
        Stage::process(stage, p, x);
        if (i > n / 2)
            peak = std::fmax(peak, std::fabs(x));
    }
    return peak;
}

TEST(TorvigRateDesignTest, PresenceNetworkGains)
{
    struct Case {
        double p, hz, gain, tolerance;
    };
    // Presence 0 (1 M, 1 nF): poles near 160 Hz, zero near 16 kHz at p 0.01. 0 Hz passes whole at every position.
    const Case cases[] = {{0.99, 5000.0, 1.0, 0.01}, {0.01, 80000.0, 0.01, 0.003}, {0.01, 5.0, 1.0, 0.02}};
    for (const Case& c : cases) {
        auto s = designedSide();
        EXPECT_NEAR(sineGain(s->presence0, c.p, c.hz), c.gain, c.tolerance) << "p " << c.p << " at " << c.hz;
    }
    // A held input of 1 for 200000 samples, over a second at this rate, must come out as 1: the 0
    // Hz check at a low position.
    auto s = designedSide();
    double x = 1.0;
    for (int i = 0; i < 200000; ++i) {
        x = 1.0;
        PotRCStage::process(s->presence1, 0.01, x);
    }
    EXPECT_NEAR(x, 1.0, 1e-9);
}

TEST(TorvigRateDesignTest, FirstPotStepAfterADesignRecomputes)
{
    auto s = designedSide();
    // Design sets potCache to 10, outside 0..1, so the first process call with any position
    // recomputes.
    EXPECT_EQ(s->presence0.potCache, 10.0);
    EXPECT_EQ(s->drivePot.potCache, 10.0);
    double x = 0.5;
    PotRCStage::process(s->presence0, 0.5, x);
    EXPECT_EQ(s->presence0.potCache, 0.5);
    // With p 0.5, C 1 nF and R 1 M: k = (C p R + T) / (p C R), where T is 1 / rate.
    EXPECT_NEAR(s->presence0.k, (1e-9 * 0.5 * 1e6 + 1.0 / kRate) / (0.5 * 1e-9 * 1e6), 1e-12);
    double y = 0.5;
    PotBiquad::process(s->drivePot, 0.25, y);
    // At position 0.25 the track's 250 k splits into 62.5 k below, in parallel with 5 M, and 187.5
    // k above; c is rate times 1 nF.
    const double Rl = 62500.0 * 5e6 / (62500.0 + 5e6), Ru = 187500.0, c = kRate * 1e-9;
    EXPECT_DOUBLE_EQ(s->drivePot.section.a0Inverse, 1.0 / (1.0 / Rl + 1.0 / Ru + c));
    EXPECT_DOUBLE_EQ(s->drivePot.section.b0, 1.0 / Ru + c);
    // The first step from rest: y = b0 x a0Inverse.
    EXPECT_DOUBLE_EQ(y, (1.0 / Ru + c) * 0.5 / (1.0 / Rl + 1.0 / Ru + c));
}

// A redesign restarts the filters and networks, keeps the stages' and resamplers' state.
TEST(TorvigRateDesignTest, RedesignKeepsStagesAndResamplerHistories)
{
    // setUpStages is needed here because the test compares stage state that design alone does not
    // set up.
    auto s = designedSide();
    s->setUpStages(kRate);
    for (int i = 0; i < 100; ++i) {
        double x = std::sin(0.05 * i), y = x;
        s->ch1Stage1.process(x, kRate);
        s->ch2Stage1.process(y, kRate);
        Biquad::process(s->lowpass8k, x);
        s->rcLowpass2.process(x);
        float a, b;
        s->stage1Up.upsample(static_cast<float>(x), a, b);
        PotRCStage::process(s->presence1, 0.3, x);
    }
    const TriodeStageB ch1 = s->ch1Stage1;
    const TriodeStageA ch2 = s->ch2Stage1;
    const HalfBandResampler6 up = s->stage1Up;
    // Redesign at half the rate, so rate-dependent coefficients must change while voltages and
    // histories stay.
    s->design(88200.0, 1.0 / 88200.0);
    EXPECT_EQ(s->ch1Stage1.plateVoltage, ch1.plateVoltage);
    EXPECT_EQ(s->ch1Stage1.output, ch1.output);
    EXPECT_EQ(s->ch2Stage1.cathodeVoltage, ch2.cathodeVoltage);
    // The cathode coefficient depends on the rate, so unlike the voltages it must differ after the
    // redesign.
    EXPECT_NE(s->ch1Stage1.cathodeCoefficient, ch1.cathodeCoefficient);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(s->stage1Up.inputHistory[i], up.inputHistory[i]);
    EXPECT_EQ(s->lowpass8k.y1, 0.0);
    EXPECT_EQ(s->rcLowpass2.y, 0.0);
    EXPECT_EQ(s->presence1.capacitorVoltage, 0.0);
    EXPECT_EQ(s->toneStack0.s0, 0.0);
}

TEST(TorvigToneStackTest, UntaperedStepWithTaperedLowMatchesTheTaperedStep)
{
    auto s = designedSide();
    ToneStack tapered = s->toneStack0, untapered = s->toneStack0;
    // taperedLow = 10^(2 (0.5 - 1.001)) = 10^-1.002, about 0.099541: the value process derives
    // from low 0.5.
    double taperedLow = std::pow(10.0, 2.0 * (0.5 - 1.001)), low = 0.5, mid = 0.3, high = 0.7, slope = 0.4;
    EXPECT_NEAR(taperedLow, 0.099541, 5e-7);
    for (int i = 0; i < 64; ++i) {
        double a = std::sin(0.3 * i), b = a;
        tapered.process(low, mid, high, slope, a);
        untapered.processUntapered(taperedLow, mid, high, slope, b);
        ASSERT_NEAR(a, b, 1e-12 * (1.0 + std::fabs(a))) << "sample " << i;
    }
    // processUntapered keeps the low value it was given, with no further taper.
    EXPECT_EQ(untapered.cachedLow, taperedLow);
}

} // namespace
