/*
 * Tests for ToneStack, built with the head's components at 176400. The response at several control
 * settings is checked against quoted dB figures, along with the low control's taper, when
 * coefficients get recomputed, the filter state across a control change, and the reset that setup
 * performs. process(low, mid, treble, slope, x) brings the coefficients up to date for the
 * controls and then filters x in place; the tests read the coefficients and state directly.
 */
#include "tone_stack.h"

#include <cmath>
#include <complex>

#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 176400.0;

// The head's components.
void setupHeadStack(ToneStack& s, double rate = kRate)
{
    s.setup(4.7e-10, 2.2e-8, 2.2e-8, 250000.0, 1000000.0, 25000.0, 94000.0, rate);
}

// Runs one sample so the stack computes its coefficients for these controls.
void apply(ToneStack& s, double low, double mid, double treble, double slope)
{
    // A zero sample, used only to make process compute the coefficients for these controls.
    double x = 0.0;
    s.process(low, mid, treble, slope, x);
}

double responseDb(const ToneStack& s, double f)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / kRate);
    const std::complex<double> z2 = z1 * z1, z3 = z2 * z1;
    const std::complex<double> num = s.b0 + s.b1 * z1 + s.b2 * z2 + s.b3 * z3;
    // The leading 1 in the denominator means a1 to a3 are stored already divided by a0.
    const std::complex<double> den = 1.0 + s.a1 * z1 + s.a2 * z2 + s.a3 * z3;
    return 20.0 * std::log10(std::abs(num / den));
}

struct ResponseCase {
    double low, mid, treble, slope;
    double f;
    double db;
    double tolerance;
};

// The quoted figures are rounded to two decimals; slope 0 is "within about 0.35 dB of flat".
const ResponseCase kResponses[] = {
    {0.5, 0.5, 0.5, 0.5, 100.0, -4.35, 0.006},  {0.5, 0.5, 0.5, 0.5, 1000.0, -8.22, 0.006},
    {0.5, 0.5, 0.5, 0.5, 5000.0, -4.46, 0.006}, {1.0, 1.0, 1.0, 1.0, 100.0, -5.71, 0.006},
    {1.0, 1.0, 1.0, 1.0, 1000.0, -4.37, 0.006}, {1.0, 1.0, 1.0, 1.0, 5000.0, -0.29, 0.006},
    {0.5, 0.5, 0.5, 0.0, 100.0, 0.0, 0.36},     {0.5, 0.5, 0.5, 0.0, 1000.0, 0.0, 0.36},
    {0.5, 0.5, 0.5, 0.0, 5000.0, 0.0, 0.36},
};

TEST(ToneStackTest, HeadResponsesAt176400)
{
    for (const ResponseCase& c : kResponses) {
        ToneStack s;
        setupHeadStack(s);
        apply(s, c.low, c.mid, c.treble, c.slope);
        EXPECT_NEAR(responseDb(s, c.f), c.db, c.tolerance)
            << "controls " << c.low << "/" << c.mid << "/" << c.treble << "/" << c.slope << " at " << c.f << " Hz";
    }
}

TEST(ToneStackTest, LowTaperNeverReachesZeroOrOne)
{
    // The three points fall by a factor of ten each half of travel, so the low taper never reaches
    // 1 at full or 0 at none.
    EXPECT_NEAR(ToneStack::taperLow(1.0), 0.99541, 5e-6);
    EXPECT_NEAR(ToneStack::taperLow(0.5), 0.099541, 5e-7);
    EXPECT_NEAR(ToneStack::taperLow(0.0), 0.0099541, 5e-8);
}

TEST(ToneStackTest, FirstProcessAfterSetupAlwaysComputes)
{
    ToneStack s;
    setupHeadStack(s);
    // Right after setup no coefficients exist yet (b0 is 0). A process with every control at 0
    // must still compute them, and it leaves 0 cached.
    EXPECT_EQ(s.b0, 0.0);
    apply(s, 0.0, 0.0, 0.0, 0.0);
    EXPECT_NE(s.b0, 0.0);
    EXPECT_EQ(s.cachedLow, 0.0);
}

TEST(ToneStackTest, EachControlAloneRecomputes)
{
    struct Case {
        const char* name;
        double low, mid, treble, slope;
    };
    const Case cases[] = {
        {"low", 0.7, 0.5, 0.5, 0.5},
        {"mid", 0.5, 0.7, 0.5, 0.5},
        {"treble", 0.5, 0.5, 0.7, 0.5},
        {"slope", 0.5, 0.5, 0.5, 0.7},
    };
    for (const Case& c : cases) {
        ToneStack s;
        setupHeadStack(s);
        apply(s, 0.5, 0.5, 0.5, 0.5);
        // The seven coefficients are compared before and after, so a change in any one of them
        // counts.
        const double before[] = {s.a1, s.a2, s.a3, s.b0, s.b1, s.b2, s.b3};
        apply(s, c.low, c.mid, c.treble, c.slope);
        const double after[] = {s.a1, s.a2, s.a3, s.b0, s.b1, s.b2, s.b3};
        bool changed = false;
        for (int i = 0; i < 7; ++i)
            changed = changed || before[i] != after[i];
        EXPECT_TRUE(changed) << c.name;
    }
}

TEST(ToneStackTest, ControlsAreOnlyRead)
{
    ToneStack s;
    setupHeadStack(s);
    double low = 0.3, mid = 0.4, treble = 0.6, slope = 0.2, x = 1.0;
    // The controls are passed as lvalues, and afterwards each must hold its value unchanged.
    s.process(low, mid, treble, slope, x);
    EXPECT_EQ(low, 0.3);
    EXPECT_EQ(mid, 0.4);
    EXPECT_EQ(treble, 0.6);
    EXPECT_EQ(slope, 0.2);
}

TEST(ToneStackTest, ConstantInputDecaysToZero)
{
    ToneStack s;
    setupHeadStack(s);
    double y = 0.0;
    // 400000 samples of 1 at the middle settings. The stack passes no DC, so the output decays to
    // within 1e-6 of zero.
    for (int i = 0; i < 400000; ++i) {
        double low = 0.5, mid = 0.5, treble = 0.5, slope = 0.5;
        y = 1.0;
        s.process(low, mid, treble, slope, y);
    }
    EXPECT_NEAR(y, 0.0, 1e-6);
}

TEST(ToneStackTest, KnobChangeKeepsTheState)
{
    ToneStack s;
    setupHeadStack(s);
    double low = 0.5, mid = 0.5, treble = 0.5, slope = 0.5;
    for (int i = 0; i < 10; ++i) {
        double x = 1.0;
        s.process(low, mid, treble, slope, x);
    }
    const double s0 = s.s0, s1 = s.s1, s2 = s.s2;
    ASSERT_NE(s0, 0.0);
    // The sample 0 leaves the state only what the new coefficients derive from the old state.
    double newLow = 0.9, x = 0.0;
    // A zero input makes the transposed direct form step y = s0 and then fold y into the state
    // with the new a coefficients. So x equals the old s0 exactly, and each new state member is
    // the old next one minus a times s0.
    s.process(newLow, mid, treble, slope, x);
    EXPECT_EQ(x, s0);
    EXPECT_EQ(s.s0, s1 - s.a1 * s0);
    EXPECT_EQ(s.s1, s2 - s.a2 * s0);
    EXPECT_EQ(s.s2, -s.a3 * s0);
}

TEST(ToneStackTest, SetupRestartsTheState)
{
    ToneStack s;
    setupHeadStack(s);
    double low = 0.5, mid = 0.5, treble = 0.5, slope = 0.5, x = 1.0;
    s.process(low, mid, treble, slope, x);
    // Calling setup again, here at twice the rate, zeroes the state. It caches a slope of 10,
    // which no control in 0 to 1 equals, so the next process recomputes the coefficients.
    setupHeadStack(s, 2 * kRate);
    EXPECT_EQ(s.s0, 0.0);
    EXPECT_EQ(s.s1, 0.0);
    EXPECT_EQ(s.s2, 0.0);
    EXPECT_EQ(s.cachedSlope, 10.0);
}

} // namespace
