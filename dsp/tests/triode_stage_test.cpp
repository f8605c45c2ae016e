/*
 * Checks one triode stage against recorded numbers and against the formulas it uses: the operating
 * point from setup, outputs, the cut-off and grid-conduction branches, the non-negative cathode,
 * setRate, the curve and its slope, and recovery of a lightly bypassed stage. Exact equalities
 * hold only while the stage repeats the same floating-point operations in the same order.
 */
#include "triode_stage.h"

#include <cmath>
#include <initializer_list>

#include <gtest/gtest.h>

namespace {

constexpr double kRate = 176400.0;

// The head's input stage.
TriodeStage headInputStage(const TriodeSettings& settings = TriodeSettingsSets::head)
{
    TriodeStage s{};
    // Rg 68 k, Rk 1.8 k, Ck 1 uF, 360 V supply, Rp 220 k, search from 208 V, Ra 2.2 M, Rb 330 k,
    // Cc 22 nF, with the curve listed for 360 V and 220 k.
    s.setup(68000.0, 1800.0, 1e-6, 360.0, 220000.0, 208.0, 2200000.0, 330000.0, 2.2e-8, kRate,
            TriodeCurveSets::headSet2, settings);
    return s;
}

TEST(TriodeStageTest, HeadInputStageOperatingPoint)
{
    const TriodeStage s = headInputStage();
    struct Case {
        const char* name;
        double actual, expected, tolerance;
    };
    // h = 0.00375 x 68000 = 255; kc = T Rk / (T + Rk Ck) with T = 1/176400 is about 5.65; kcc = u
    // / (u + T) with u = 2.53 M x 22 nF, about 0.0557 s.
    const Case cases[] = {
        {"Vp", s.plateVoltage, 207.61513, 5e-6},
        {"Vk", s.cathodeVoltage, 1.2467853, 5e-8},
        {"Ip", s.plateCurrent, 0.00069265850, 5e-12},
        {"h", s.h, 255.0, 1e-12},
        {"kc", s.cathodeCoefficient, 5.6511365, 5e-8},
        {"kcc", s.couplingCoefficient, 0.99989816, 5e-9},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.name;
    EXPECT_EQ(s.gridVoltage, 0.0);
    EXPECT_EQ(s.gridCurrent, 0.0);
    EXPECT_EQ(s.output, 0.0);
}

TEST(TriodeStageTest, HeadInputStageOutputs)
{
    TriodeStage s = headInputStage();
    struct Case {
        double input, output;
    };
    // The stage is not reset between cases, so each expected output depends on the samples before
    // it.
    const Case cases[] = {{0.5, -34.2440}, {2.0, -93.2647}, {-3.0, 139.3974}, {-20.0, 153.6145}};
    for (const Case& c : cases) {
        double x = c.input;
        s.process(x, kRate);
        EXPECT_NEAR(x, c.output, 5e-5) << "input " << c.input;
    }
}

TEST(TriodeStageTest, CutOffStagePlateSitsAtSupplyAboveCathode)
{
    TriodeStage s = headInputStage();
    const double Vk = s.cathodeVoltage;
    double x = -20.0;
    s.process(x, kRate);
    // With -20 V in, the grid does not conduct and the grid-to-cathode voltage is about -21.25 V,
    // below the -10 V cut-off, so the plate takes supply + Vk and the plate current comes out as
    // -Vk / Rp.
    EXPECT_EQ(s.plateVoltage, 360.0 + Vk);
    EXPECT_EQ(s.plateCurrent, (360.0 - s.plateVoltage) * s.plateConductance);
}

// The two products differ only in their settings: -9 V grid-to-cathode is cut off for one,
// still on the curve for the other.
TEST(TriodeStageTest, CutoffIsAProductSetting)
{
    struct Case {
        const char* name;
        const TriodeSettings* settings;
        bool cutOff;
    };
    const Case cases[] = {{"head", &TriodeSettingsSets::head, false}, {"ulvren", &TriodeSettingsSets::ulvren, true}};
    for (const Case& c : cases) {
        TriodeStage s = headInputStage(*c.settings);
        const double Vk = s.cathodeVoltage;
        // The grid does not conduct below the cathode, so v is -9 V: above the head's -10 V
        // cut-off, below the other set's -8.8 V.
        double x = Vk - 9.0;
        s.process(x, kRate);
        if (c.cutOff)
            EXPECT_EQ(s.plateVoltage, s.supply + Vk) << c.name;
        else
            EXPECT_EQ(s.plateVoltage, s.curve(-9.0) + Vk) << c.name;
    }
}

TEST(TriodeStageTest, SearchCountAndDampingAreProductSettings)
{
    const TriodeStage head = headInputStage(TriodeSettingsSets::head);
    const TriodeStage ulvren = headInputStage(TriodeSettingsSets::ulvren);
    EXPECT_NE(head.plateVoltage, ulvren.plateVoltage);
    // Ten updates with damping 0.5 from 208 V, written out.
    double Vp = 208.0, Ip = 0.0, Vk = 0.0;
    for (int i = 0; i < 10; ++i) {
        // Same divisor as setup's, so the replay matches bit for bit.
        Ip = (360.0 - Vp) / (220000.0 + 1e-20);
        Vk = 1800.0 * Ip;
        Vp = Vp + 0.5 * (Vk + TriodeCurveSets::headSet2(-Vk) - Vp);
    }
    EXPECT_EQ(head.plateVoltage, Vp);
    EXPECT_EQ(head.cathodeVoltage, Vk);
    EXPECT_EQ(head.plateCurrent, Ip);
}

TEST(TriodeStageTest, GridFarAboveCathodeIsHeldNearIt)
{
    TriodeStage s = headInputStage();
    const double Vk = s.cathodeVoltage;
    double x = 40.0;
    s.process(x, kRate);
    // With d about 38.75 V, u = (sqrt(1 + 4 x 255 x 38.75) - 1) / 510 is about 0.39 V.
    EXPECT_LT(s.gridVoltage - Vk, 0.5);
    EXPECT_GT(s.gridVoltage, Vk);
    EXPECT_DOUBLE_EQ(s.gridCurrent, (40.0 - s.gridVoltage) / 68000.0);
}

TEST(TriodeStageTest, SilenceDecaysAndCathodeNeverGoesNegative)
{
    TriodeStage s = headInputStage();
    double x = -60.0;
    for (int i = 0; i < 2000; ++i) {
        // 25 samples at -60 V (cut off), then 25 at +30 V (grid conducting).
        x = (i % 50) < 25 ? -60.0 : 30.0;
        s.process(x, kRate);
        ASSERT_GE(s.cathodeVoltage, 0.0);
    }
    double first = 0.0;
    // About 2.3 s of silence at this rate.
    for (int i = 0; i < 400000; ++i) {
        x = 0.0;
        s.process(x, kRate);
        ASSERT_GE(s.cathodeVoltage, 0.0);
        if (i == 0)
            first = std::fabs(x);
    }
    EXPECT_LT(std::fabs(x), first);
    EXPECT_LT(std::fabs(x), 0.05);
}

TEST(TriodeStageTest, SetRateKeepsTheOperatingPoint)
{
    TriodeStage s = headInputStage();
    const TriodeStage before = s;
    s.setRate(2 * kRate);
    EXPECT_EQ(s.plateVoltage, before.plateVoltage);
    EXPECT_EQ(s.cathodeVoltage, before.cathodeVoltage);
    EXPECT_NE(s.cathodeCoefficient, before.cathodeCoefficient);
    EXPECT_NE(s.couplingCoefficient, before.couplingCoefficient);
    const double T = 1.0 / (2 * kRate);
    EXPECT_EQ(s.cathodeCoefficient, T * 1800.0 / (T + 1800.0 * 1e-6));
}

TEST(TriodeStageTest, CurveIsTheRationalFit)
{
    const TriodeCurve& c = TriodeCurveSets::headSet1;
    EXPECT_EQ(c(0.0), c.t[0]);
    const double v = -1.5;
    double num = 0.0, den = 0.0, p = 1.0;
    // Power-sum form of both polynomials; the 1e-12 relative tolerance covers rounding that
    // differs from Horner's scheme.
    for (int k = 0; k < 7; ++k, p *= v) {
        num += c.t[2 * k] * p;
        den += (k == 0 ? 1.0 : c.t[2 * k - 1]) * p;
    }
    EXPECT_NEAR(c(v), num / den, 1e-12 * std::fabs(num / den));
}

TEST(TriodeStageTest, CurveSlopeMatchesItsDifferenceQuotient)
{
    for (const TriodeCurve* c : {&TriodeCurveSets::headSet2, &TriodeCurveSets::ulvrenSetB})
        for (double v : {-8.0, -2.5589, -0.3, 0.0, 0.4}) {
            const double step = 1e-5;
            // Central difference; the absolute 1e-9 in the tolerance covers points where the slope
            // is near zero.
            const double quotient = ((*c)(v + step) - (*c)(v - step)) / (2.0 * step);
            EXPECT_NEAR(c->slope(v), quotient, 1e-6 * std::fabs(quotient) + 1e-9) << v;
        }
}

// A stage with a 10 k cathode resistor bypassed by only 800 pF (the Ulvren's fifth stage):
// taking the previous sample's plate current, its cathode update overshoots below about
// 154 kHz. Kicked once and then left in silence, the stage must come back to rest at every
// rate, with the cathode at its operating point, instead of swinging by itself.
TEST(TriodeStageTest, LightlyBypassedCathodeComesBackToRestAtLowRates)
{
    for (double rate : {44100.0, 88200.0, 100000.0, 128000.0, 150000.0, 176400.0, 384000.0}) {
        TriodeStage s{};
        // Rg 68 k, Rk 10 k, Ck 800 pF, 278 V supply, Rp 100 k, search from 251.8 V, Ra and Rb 470
        // k, Cc 22 nF.
        s.setup(68000.0, 10000.0, 8e-10, 278.0, 100000.0, 251.8, 470000.0, 470000.0, 2.2e-8, rate,
                TriodeCurveSets::ulvrenSetB, TriodeSettingsSets::ulvren);
        const double restingCathode = s.cathodeVoltage;
        double peakLate = 0.0;
        for (int i = 0; i < 20000; ++i) {
            // Three samples of 0.5 V, then silence; only samples from 10000 on count toward the
            // late peak.
            double x = i < 3 ? 0.5 : 0.0;
            s.process(x, rate);
            ASSERT_GE(s.cathodeVoltage, 0.0);
            if (i >= 10000)
                peakLate = std::fmax(peakLate, std::fabs(x));
        }
        EXPECT_LT(peakLate, 1e-3) << rate;
        EXPECT_NEAR(s.cathodeVoltage, restingCathode, 1e-6) << rate;
    }
}

} // namespace
