/*
 * Pins the knob-to-value mappings to fixed numbers: the cubic taper, the contour gain of a clamped
 * pot, each channel's drive target and the input gain, each case with its own tolerance.
 */
#include "torvig_parameters.h"

#include <gtest/gtest.h>

namespace {

using namespace torvig;

TEST(TorvigTaperTest, DerivedValues)
{
    struct Case {
        const char* name;
        double actual, expected, tolerance;
    };
    // A tolerance of 0.0 demands the exact double. Channel 1 drive gives the same 0.0097937 at
    // both 0 and 0.2, while channel 2 drive returns the knob value itself at 0.5.
    const Case cases[] = {
        {"low 0", cubicTaper(0.0), 0.0, 0.0},
        {"low 0.5", cubicTaper(0.5), 0.112725, 5e-7},
        {"low 1", cubicTaper(1.0), 0.9993, 5e-7},
        {"contour gain 0.01", contourGain(clampPot(0.0)), 1.0296019, 5e-8},
        {"contour gain 0.5", contourGain(clampPot(0.5)), 2.2324, 5e-8},
        {"contour gain 0.99", contourGain(clampPot(1.0)), 3.3338759, 5e-8},
        {"ch1 drive 0", driveTarget(false, 0.0), 0.0097937, 5e-8},
        {"ch1 drive 0.2", driveTarget(false, 0.2), 0.0097937, 5e-8},
        {"ch1 drive 0.5", driveTarget(false, 0.5), 0.0929457, 5e-8},
        {"ch1 drive 0.75", driveTarget(false, 0.75), 0.268157, 5e-7},
        {"ch1 drive 0.9", driveTarget(false, 0.9), 0.502785, 5e-7},
        {"ch1 drive 1", driveTarget(false, 1.0), 0.969577, 5e-7},
        {"ch2 drive 0", driveTarget(true, 0.0), 0.01, 0.0},
        {"ch2 drive 0.5", driveTarget(true, 0.5), 0.5, 0.0},
        {"ch2 drive 1", driveTarget(true, 1.0), 0.99, 0.0},
        {"input 0.5", inputGainTarget(0.5), 1.0001, 1e-15},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.name;
}

} // namespace
