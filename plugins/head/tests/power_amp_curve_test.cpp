/*
 * Tests head::applyPowerAmpCurve, which rewrites a double in place from the rows of PowerAmpCurve.
 * The tests pin the exact output at 0, spot values inside ±180, and the end-of-table values
 * reached at and beyond ±180 and for NaN or infinity. They also check the grid position of several
 * rows and bounds over a wide input sweep.
 */
#include "power_amp_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Copies the argument, lets the curve rewrite the copy, and returns it, so tests can compare a
// result directly.
double curve(double v)
{
    head::applyPowerAmpCurve(v);
    return v;
}

TEST(PowerAmpCurve, RestValueIsExact) { EXPECT_EQ(curve(0.0), -0.212997229504); }

TEST(PowerAmpCurve, ValuesAcrossTheRange)
{
    struct Case {
        double v, y, tolerance;
    };
    // Inside the step only fixed rows take part, so those values are exact up to rounding;
    // next to +-180 the result also depends on how the unfixed rows were filled.
    const Case cases[] = {
        {0.05, -0.237087714941, 1e-12},
        {-0.75, 0.0046126865394, 1e-12},
        {-2.345, 0.3804336295266, 1e-12},
        {1.234, -0.4457969178928, 1e-12},
        {-179.99, 0.446474390132, 1e-7},
        {179.99, -0.446221162733, 1e-7},
        {-180.0, 0.446188007274, 0.0},
        {-180.5, 0.446188007274, 0.0},
        {180.0, -0.445548982451, 0.0},
        {250.0, -0.445548982451, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), -0.445548982451, 0.0},
        {std::numeric_limits<double>::infinity(), -0.445548982451, 0.0},
        {-std::numeric_limits<double>::infinity(), 0.446188007274, 0.0},
    };
    // At -180 and below the output is row 0's y, and at 180 and above it is row 3999's y. NaN and
    // +infinity take the top end, -infinity the bottom.
    for (const Case& c : cases)
        EXPECT_NEAR(curve(c.v), c.y, c.tolerance) << "v = " << c.v;
}

// Rows sit 0.1 apart, starting at -199.9: row 199 is at -199.9 + 19.9 = -180.0 and row 2410 is at
// -199.9 + 241.0 = 41.1.
TEST(PowerAmpCurve, FixedRowsAreOnTheGrid)
{
    const struct {
        int row;
        double x, y;
    } cases[] = {{0, -199.9, 0.446188007274}, {199, -180.0, 0.446474696554}, {1999, 0.0, -0.212997229504},
                 {2410, 41.1, -0.448336961307}, {3999, 200.0, -0.445548982451}};
    for (const auto& c : cases) {
        EXPECT_EQ(head::PowerAmpCurve::rows[c.row].x, c.x);
        EXPECT_EQ(head::PowerAmpCurve::rows[c.row].y, c.y);
    }
}

TEST(PowerAmpCurve, OutputStaysWithinItsRange)
{
    // The sweep runs from -400 to 400 in steps of 0.0137, reaching well past both clamped ends.
    for (double v = -400.0; v <= 400.0; v += 0.0137) {
        const double y = curve(v);
        ASSERT_GE(y, -0.4484) << v;
        ASSERT_LE(y, 0.4473) << v;
    }
}

} // namespace
