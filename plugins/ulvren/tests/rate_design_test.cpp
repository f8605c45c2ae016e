// The oversampling factor, the designs at factor x host rate and the triode stage rows.
#include "ulvren_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ulvrentest;
using namespace ulvren;

TEST(UlvrenRateDesign, FactorFollowsRateAndQuality)
{
    const struct {
        float rate;
        float quality;
        int factor;
    } cases[] = {{44100.0f, 0.0f, 4}, {44100.0f, 1.0f, 8},  {49999.0f, 0.0f, 4}, {50000.0f, 0.0f, 2},
                 {50000.0f, 1.0f, 4}, {96000.0f, 0.0f, 2},  {96000.0f, 1.0f, 4}, {22050.0f, 1.0f, 8}};
    // Below 50 kHz the factor is 4, or 8 with HighQ. From 50 kHz on it is 2, or 4 with HighQ. At
    // 22.05 kHz, HighQ still gives 8.
    for (const auto& c : cases) {
        auto fx = makeUlvren();
        // Quality is written before the rate, because setSampleRate reads it when choosing the
        // factor.
        fx->setParameter(kParamHighQuality, c.quality);
        fx->setSampleRate(c.rate);
        EXPECT_EQ(fx->getOversamplingFactor(), c.factor) << c.rate << " " << c.quality;
        const double rate = static_cast<double>(c.factor) * c.rate;
        // The relative tolerance of 1e-15 allows only rounding in factor × rate.
        EXPECT_NEAR(fx->getOversampledRate(), rate, rate * 1e-15);
        // T1's cathode coefficient is designed at that rate.
        const double T = 1.0 / fx->getOversampledRate();
        // The coefficient T·Rk/(T + Rk·Ck), with Rk 820 and Ck 3.3e-4, moves with the oversampled
        // period.
        EXPECT_DOUBLE_EQ(fx->side(kSideA).t1.cathodeCoefficient, T * 820.0 / (T + 820.0 * 3.3e-4));
    }
}

TEST(UlvrenRateDesign, RatesThatAreNotPositiveAndFiniteAreIgnored)
{
    auto fx = makeUlvren();
    fx->setSampleRate(48000.0f);
    // A byte copy of side A's state is taken to compare after the bad rates.
    const UlvrenSideState before = fx->side(kSideA);
    for (float bad : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        // isUsableHostRate turns these rates away before the lock is taken, so neither the host
        // rate nor any design changes.
        fx->setSampleRate(bad);
        EXPECT_EQ(fx->getSampleRate(), 48000.0f);
        // 48 kHz is below 50 kHz, so the factor stays 4.
        EXPECT_EQ(fx->getOversamplingFactor(), 4);
    }
    // Side A's state matches its copy byte for byte, which shows that no redesign ran.
    EXPECT_EQ(std::memcmp(&before, &fx->side(kSideA), sizeof before), 0);
    for (float v : render(*fx, 2))
        ASSERT_TRUE(std::isfinite(v));
}

// The parts lists of the six stages, as the rate coefficients and operating points show them.
TEST(UlvrenRateDesign, TriodeStagesCarryTheirComponentRows)
{
    auto fx = makeUlvren();
    // This is the starting 44.1 kHz at factor 4.
    const double rate = 176400.0;
    const double T = 1.0 / rate;
    const struct {
        const char* name;
        double Rk, Ck, supply, RaPlusRb;
        // A pointer to member picks the stage out of either side's state.
        const TriodeStage UlvrenSideState::*stage;
    } rows[] = {
        {"T1", 820.0, 3.3e-4, 273.79, 1000000.0, &UlvrenSideState::t1},
        {"T2", 820.0, 6.8e-7, 273.79, 1000000.0, &UlvrenSideState::t2},
        {"T3", 820.0, 6.8e-7, 273.79, 1000000.0, &UlvrenSideState::t3},
        {"T4", 2700.0, 6.8e-7, 278.0, 1470000.0, &UlvrenSideState::t4},
        {"T5", 10000.0, 8e-10, 278.0, 940000.0, &UlvrenSideState::t5},
        {"T6", 820.0, 4e-9, 278.0, 1000000.0, &UlvrenSideState::t6},
    };
    for (Side s : {kSideA, kSideB})
        for (const auto& r : rows) {
            const TriodeStage& t = fx->side(s).*(r.stage);
            EXPECT_DOUBLE_EQ(t.cathodeCoefficient, T * r.Rk / (T + r.Rk * r.Ck)) << r.name;
            // u is the coupling time constant (Ra + Rb) × 2.2e-8. The coefficient u/(u + T)
            // approaches 1 as the rate rises.
            const double u = r.RaPlusRb * 2.2e-8;
            EXPECT_DOUBLE_EQ(t.couplingCoefficient, u / (u + T)) << r.name;
            EXPECT_EQ(t.supply, r.supply) << r.name;
            // All six stages share the same cutoff.
            EXPECT_EQ(t.cutoff, -8.8) << r.name;
            // On the load line: the cathode carries the plate current through Rk.
            EXPECT_NEAR(t.cathodeVoltage, r.Rk * (r.supply - t.plateVoltage) / 100000.0, 0.05) << r.name;
        }
    // Only T4 starts its search from another plate voltage on side B.
    EXPECT_NE(fx->side(kSideA).t4.plateVoltage, fx->side(kSideB).t4.plateVoltage);
    // T5 and T1 rest at the same plate voltage on both sides.
    EXPECT_EQ(fx->side(kSideA).t5.plateVoltage, fx->side(kSideB).t5.plateVoltage);
    EXPECT_EQ(fx->side(kSideA).t1.plateVoltage, fx->side(kSideB).t1.plateVoltage);
}

// DC and half-rate gains of every fixed section, as their designs promise.
TEST(UlvrenRateDesign, FixedSectionsHaveTheirGains)
{
    auto fx = makeUlvren();
    auto gain = [](const Biquad& b, double z) {
        // The lambda evaluates the section's transfer polynomials at z, recovering a0 from its
        // stored inverse. z = 1 gives the DC gain and z = −1 the half-rate gain.
        return (b.b0 + b.b1 * z + b.b2 * z * z) / (1.0 / b.a0Inverse + b.a1 * z + b.a2 * z * z);
    };
    const struct {
        const char* name;
        const Biquad UlvrenSideState::*section;
        double dc, nyquist;
    } sections[] = {
        {"parallelLowpass", &UlvrenSideState::parallelLowpass, 1.0, 0.0},
        {"serialLowpass1", &UlvrenSideState::serialLowpass1, 1.0, 0.0},
        {"serialLowpass2", &UlvrenSideState::serialLowpass2, 1.0, 0.0},
        {"parallelShelf", &UlvrenSideState::parallelShelf, 0.3, 1.0},
        {"serialShelf1", &UlvrenSideState::serialShelf1, 0.68, 1.0},
        {"serialShelf2", &UlvrenSideState::serialShelf2, 0.5, 1.0},
        {"dcBlocker", &UlvrenSideState::dcBlocker, 0.0, 1.0},
    };
    // Lowpasses pass DC and null half rate. Shelves keep half rate at unity and set DC to 0.3,
    // 0.68 or 0.5. The DC blocker nulls DC.
    for (const auto& s : sections) {
        const Biquad& b = fx->side(kSideA).*(s.section);
        EXPECT_NEAR(gain(b, 1.0), s.dc, 1e-9) << s.name;
        EXPECT_NEAR(gain(b, -1.0), s.nyquist, 1e-9) << s.name;
    }
    // The DC blocker's input history starts at a nonzero rest value, not at zero.
    EXPECT_EQ(fx->side(kSideA).dcBlocker.x1, 0.001348233);
    EXPECT_EQ(fx->side(kSideA).dcBlocker.x2, 0.001348233);
}

// In stereo with one signal on both inputs the serial channel's sides differ slightly (T4's
// operating points); the parallel channel's sides are alike.
TEST(UlvrenRateDesign, SidesDifferOnlyThroughTheFourthStage)
{
    for (float channel : {0.0f, 1.0f}) {
        auto fx = makeUlvren();
        fx->setParameter(kParamStereo, 1.0f);
        fx->setParameter(kParamChannel, channel);
        // The block holds 2048 frames, with the same signal on both inputs.
        Block b(2048);
        fillSignal(b, 0);
        b.in[1] = b.in[0];
        fx->processReplacing(b.inputs, b.outputs, b.frames());
        double peak = 0.0, difference = 0.0;
        for (int i = 0; i < b.frames(); ++i) {
            peak = std::fmax(peak, std::fabs(b.out[0][i]));
            difference = std::fmax(difference, std::fabs(b.out[0][i] - b.out[1][i]));
        }
        // This guards against a silent render, which would pass the difference checks trivially.
        ASSERT_GT(peak, 1e-3);
        // Parallel sides must match exactly. Serial sides differ through T4, but by less than 5%
        // of the peak.
        if (channel == 0.0f)
            EXPECT_EQ(difference, 0.0);
        else
            EXPECT_TRUE(difference > 0.0 && difference < 0.05 * peak) << difference << " of " << peak;
    }
}
