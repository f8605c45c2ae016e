// What each parameter does to the working values, with the numbers of the amplifier's circuit.
#include "trubek_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace trubek;

namespace {

TEST(TrubekParameters, AFreshInstanceHoldsTheDefaultsBeforeTheOpenSweep)
{
    TrubekHost host;
    ASSERT_TRUE(host.plug);
    const Trubek& t = *host.plug;
    // Before effOpen the defaults are already applied: drive is the taper of knob 0.5, and
    // oversampling host value 1.0 is index 0, factor 2.
    EXPECT_EQ(t.input, 1.0);
    EXPECT_EQ(t.output, 0.5);
    EXPECT_NEAR(t.drive, 0.112725, 1e-15);
    EXPECT_EQ(t.oversamplingFactor, 2);
    EXPECT_EQ(t.oversamplingIndex, 0);
    EXPECT_EQ(t.channelIndex, 0);
    EXPECT_EQ(t.preEqIndex, 0);
    EXPECT_EQ(t.stereo, 0);
    EXPECT_EQ(t.resetPending, 1);
    EXPECT_NEAR(t.contourFactor, 1.010475, 1e-15);
    for (double v : {t.low, t.mid, t.high, t.contour, t.power})
        EXPECT_EQ(v, 0.5);
    // The open sweep finds the same values.
    const double driveBefore = t.drive;
    // effOpen applies every parameter again; the values must come out unchanged.
    host.dispatch(effOpen);
    EXPECT_EQ(t.drive, driveBefore);
    EXPECT_EQ(t.input, 1.0);
    EXPECT_EQ(t.output, 0.5);
    EXPECT_EQ(t.oversamplingFactor, 2);
}

TEST(TrubekParameters, DriveTaperAndClamp)
{
    const struct {
        float knob;
        double drive, tolerance;
    } cases[] = {{0.0f, 0.0001, 0.0}, {0.001f, 0.0001, 0.0}, {0.5f, 0.112725, 1e-12}, {1.0f, 0.9993, 1e-12}};
    for (const auto& c : cases) {
        TrubekHost host;
        host.setParameter(kDrive, c.knob);
        EXPECT_NEAR(host.plug->drive, c.drive, c.tolerance) << c.knob;
    }
    EXPECT_EQ(TaperedDrive(2.0), 0.9999);
    EXPECT_EQ(TaperedDrive(-1.0), 0.0001);
}

TEST(TrubekParameters, ContourFactor)
{
    const struct {
        float contour;
        double factor;
    } cases[] = {{0.0f, 0.5225}, {0.5f, 1.010475}, {1.0f, 1.4446}};
    for (const auto& c : cases) {
        TrubekHost host;
        host.setParameter(kContour, c.contour);
        EXPECT_NEAR(host.plug->contourFactor, c.factor, 1e-12) << c.contour;
        EXPECT_EQ(host.plug->contour, c.contour);
    }
}

TEST(TrubekParameters, ThreeWaySwitchesAreStoredReversed)
{
    // Host values 0, 0.5, 1 are the switch values 0, 1, 2.
    const struct {
        float host;
        int index, factor;
    } cases[] = {{1.0f, 0, 2}, {0.5f, 1, 4}, {0.0f, 2, 8}};
    // Index = 2 - 2 x host value, and the oversampling factor doubles per index: 2, 4, 8.
    for (const auto& c : cases) {
        TrubekHost host;
        host.setParameter(kChannel, c.host);
        host.setParameter(kPreEq, c.host);
        host.setParameter(kOversampling, c.host);
        const Trubek& t = *host.plug;
        EXPECT_EQ(t.channelIndex, c.index) << c.host;
        EXPECT_EQ(t.preEqIndex, c.index) << c.host;
        EXPECT_EQ(t.oversamplingIndex, c.index) << c.host;
        EXPECT_EQ(t.oversamplingFactor, c.factor) << c.host;
        EXPECT_EQ(t.resetPending, 1);
    }
}

TEST(TrubekParameters, PlainValuesSwitchesAndBadWrites)
{
    TrubekHost host;
    Trubek& t = *host.plug;
    host.setParameter(kInput, 0.25f);
    host.setParameter(kOutput, 0.75f);
    host.setParameter(kPower, 0.125f);
    host.setParameter(kLow, 0.1f);
    host.setParameter(kMid, 0.2f);
    host.setParameter(kHigh, 0.3f);
    for (Param p : {kStructure, kPlexi, kBoost, kMonoStereo})
        host.setParameter(p, 1.0f);
    // Input is twice the host value: 0.25 gives 0.5, and 7.0 clamps to 1.0 and gives 2.0.
    EXPECT_EQ(t.input, 0.5);
    EXPECT_EQ(t.output, 0.75);
    EXPECT_EQ(t.power, 0.125);
    // The tone controls keep the float host value widened to double, so they are compared with
    // float literals.
    EXPECT_EQ(t.low, 0.1f);
    EXPECT_EQ(t.mid, 0.2f);
    EXPECT_EQ(t.high, 0.3f);
    EXPECT_EQ(t.structure, 1);
    EXPECT_EQ(t.plexi, 1);
    EXPECT_EQ(t.boost, 1);
    EXPECT_EQ(t.stereo, 1);
    // Not finite, or no such parameter: nothing changes.
    host.setParameter(kInput, std::numeric_limits<float>::quiet_NaN());
    host.setParameter(kOutput, std::numeric_limits<float>::infinity());
    host.setParameter(kNumParams, 0.0f);
    host.setParameter(-1, 0.0f);
    // Out-of-range indices passed straight to OnParamChange are ignored as well.
    t.OnParamChange(kNumParams);
    t.OnParamChange(-3);
    EXPECT_EQ(t.input, 0.5);
    EXPECT_EQ(t.output, 0.75);
    // Beyond 0..1: the nearest end.
    host.setParameter(kInput, 7.0f);
    EXPECT_EQ(t.input, 2.0);
}

} // namespace
