/*
 * Tests for the Biquad section and its design functions. Coefficients are checked against
 * reference figures, and gains are checked with an evaluation of the transfer function that does
 * not rely on process. Other tests check that designs reset or preset the history, that steady
 * inputs settle, that unity shelves and peaks are flat, and that process follows the step order
 * term for term. settle and deviationFromIdentity take the section by value, so each call runs its
 * own copy and the caller's record stays as designed.
 */
#include "biquad.h"

#include <cmath>
#include <complex>

#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 176400.0;
constexpr double kHeadRestValue = -0.212997229504;

// Magnitude of the section's response at f, from its unnormalised coefficients.
double gainAt(const Biquad& s, double f, double rate)
{
    // z1 is z^-1 on the unit circle. At f = 0 it is 1 and at rate / 2 it is -1, so the 0 Hz gain
    // is |b0 + b1 + b2| / |1/a0Inverse + a1 + a2|.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / rate);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num = s.b0 + s.b1 * z1 + s.b2 * z2;
    // The section holds only the inverse of a0, so a0 is rebuilt as 1 / a0Inverse. a1 and a2 stay
    // unnormalised, as in the step, which scales the whole sum by a0Inverse.
    const std::complex<double> den = 1.0 / s.a0Inverse + s.a1 * z1 + s.a2 * z2;
    return std::abs(num / den);
}

// Runs 200000 steps of the same input and returns the last output, which is more than a second of
// signal at kRate.
double settle(Biquad s, double input)
{
    double y = 0.0;
    for (int i = 0; i < 200000; ++i) {
        y = input;
        Biquad::process(s, y);
    }
    return y;
}

TEST(BiquadTest, LowpassCoefficientsAt1kHz)
{
    Biquad s;
    designLowpass(1000.0, 0.7, 44100.0, s);
    struct Case {
        const char* name;
        double actual, expected, tolerance;
    };
    // The lowpass's b0 is taken as K squared, so its root recovers the prewarped tangent compared
    // below: 0.0713588 squared is about 0.0050921.
    const double K = std::sqrt(s.b0);
    const Case cases[] = {
        {"K", K, 0.0713588, 5e-7},
        {"a0Inverse", s.a0Inverse, 0.903315, 5e-6},
        {"a1", s.a1, -1.989816, 5e-6},
        {"a2", s.a2, 0.903151, 5e-6},
        {"b0", s.b0, 0.0050921, 5e-8},
        {"b1", s.b1, 0.0101841, 5e-8},
        {"b2", s.b2, 0.0050921, 5e-8},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.name;
    // The full-circle constant is the one designs are tuned with, not the true 2 pi.
    EXPECT_DOUBLE_EQ(K, std::tan(1000.0 * 6.28319304 / 44100.0 * 0.5));
    // The two constants differ enough to give a different K in double precision, so the design's
    // constant is told apart from 2 pi.
    EXPECT_NE(K, std::tan(1000.0 * 2.0 * kPi / 44100.0 * 0.5));
}

TEST(BiquadTest, EveryDesignStartsFromRest)
{
    Biquad s;
    // A history of 7 on every member shows that the design writes the state instead of leaving it
    // as it was.
    s.x1 = s.x2 = s.y1 = s.y2 = 7.0;
    designPeak(4500.0, 0.7, 1.6, kRate, s);
    EXPECT_EQ(s.x1, 0.0);
    EXPECT_EQ(s.x2, 0.0);
    EXPECT_EQ(s.y1, 0.0);
    EXPECT_EQ(s.y2, 0.0);
    s.x1 = s.x2 = s.y1 = s.y2 = 7.0;
    // With a rest value, the input history is preset to it and the output history to zero. A
    // steady input at that value then finds the section already at rest; the test at the end of
    // the file checks this.
    designHighpass(2.0, 0.7, kRate, kHeadRestValue, s);
    EXPECT_EQ(s.x1, kHeadRestValue);
    EXPECT_EQ(s.x2, kHeadRestValue);
    EXPECT_EQ(s.y1, 0.0);
    EXPECT_EQ(s.y2, 0.0);
}

struct GainCase {
    const char* name;
    void (*design)(Biquad&);
    double f;
    double gain;
};

// Corner and centre frequencies are scaled by 6.28319304 / (2 pi), so the evaluation lands where
// the design placed its corner with its own full-circle constant.
const GainCase kGainCases[] = {
    {"lowpass at 0 Hz", [](Biquad& s) { designLowpass(4800.0, 0.85, kRate, s); }, 0.0, 1.0},
    {"lowpass at half the rate", [](Biquad& s) { designLowpass(4800.0, 0.85, kRate, s); }, kRate / 2, 0.0},
    {"shelf at 0 Hz", [](Biquad& s) { designLowShelf(600.0, 0.7, 0.35, kRate, s); }, 0.0, 0.35},
    {"shelf at half the rate", [](Biquad& s) { designLowShelf(600.0, 0.7, 0.35, kRate, s); }, kRate / 2, 1.0},
    // At the corner the shelf's gain is Q sqrt(1 + V^2): the sqrt(2V) K term of the numerator
    // is all that shapes it, and the ends above do not see that term.
    {"shelf of gain 0.35 at its corner", [](Biquad& s) { designLowShelf(600.0, 0.7, 0.35, kRate, s); },
     600.0 * 6.28319304 / (2 * kPi), 0.7416367035},
    {"shelf of gain 2 at its corner", [](Biquad& s) { designLowShelf(600.0, 0.7, 2.0, kRate, s); },
     600.0 * 6.28319304 / (2 * kPi), 1.5652475842},
    {"peak at its centre", [](Biquad& s) { designPeak(4500.0, 0.7, 1.6, kRate, s); }, 4500.0 * 6.28319304 / (2 * kPi), 1.6},
    {"peak at 0 Hz", [](Biquad& s) { designPeak(4500.0, 0.7, 1.6, kRate, s); }, 0.0, 1.0},
    {"peak at half the rate", [](Biquad& s) { designPeak(4500.0, 0.7, 1.6, kRate, s); }, kRate / 2, 1.0},
    {"highpass at 0 Hz", [](Biquad& s) { designHighpass(2.0, 0.7, kRate, 0.0, s); }, 0.0, 0.0},
    {"highpass at half the rate", [](Biquad& s) { designHighpass(2.0, 0.7, kRate, 0.0, s); }, kRate / 2, 1.0},
};

TEST(BiquadTest, DesignsMeetTheirGains)
{
    for (const GainCase& c : kGainCases) {
        Biquad s;
        c.design(s);
        EXPECT_NEAR(gainAt(s, c.f, kRate), c.gain, 1e-9) << c.name;
    }
}

TEST(BiquadTest, StepSettlesOnConstantInput)
{
    Biquad lowpass;
    designLowpass(2257.0, 0.85, kRate, lowpass);
    EXPECT_NEAR(settle(lowpass, 1.0), 1.0, 1e-12);
    Biquad highpass;
    designHighpass(200.0, 0.7, kRate, 0.0, highpass);
    EXPECT_NEAR(settle(highpass, 0.3), 0.0, 1e-9);
}

TEST(BiquadTest, PresetHighpassAnswersItsRestValueWithExactZeros)
{
    Biquad s;
    designHighpass(2.0, 0.7, kRate, kHeadRestValue, s);
    for (int i = 0; i < 1000; ++i) {
        double x = kHeadRestValue;
        Biquad::process(s, x);
        // ASSERT stops at the first sample that is not exactly zero, naming it.
        ASSERT_EQ(x, 0.0) << "sample " << i;
    }
}

// Runs an impulse through the section and returns the largest deviation from an impulse.
double deviationFromIdentity(Biquad s)
{
    // An impulse through 64 steps. Each output is compared with the input of that step: 1 at step
    // 0 and 0 after.
    double worst = 0.0;
    for (int i = 0; i < 64; ++i) {
        double x = i == 0 ? 1.0 : 0.0;
        const double expected = x;
        Biquad::process(s, x);
        worst = std::fmax(worst, std::fabs(x - expected));
    }
    return worst;
}

TEST(BiquadTest, UnityShelfIsFlatOnlyAtButterworthQ)
{
    Biquad butterworth;
    // A shelf of gain 1 is flat only at Q = 1/sqrt(2). At Q 0.7 the response stays measurable but
    // small, between 1e-6 and 0.1 from the impulse.
    designLowShelf(720.0, 1.0 / std::sqrt(2.0), 1.0, kRate, butterworth);
    EXPECT_LT(deviationFromIdentity(butterworth), 1e-12);
    Biquad head;
    designLowShelf(720.0, 0.7, 1.0, kRate, head);
    EXPECT_GT(deviationFromIdentity(head), 1e-6);
    EXPECT_LT(deviationFromIdentity(head), 0.1);
}

TEST(BiquadTest, UnityPeakIsTheIdentity)
{
    Biquad s;
    designPeak(4500.0, 0.7, 1.0, kRate, s);
    EXPECT_LT(deviationFromIdentity(s), 1e-12);
}

TEST(BiquadTest, StepIsDirectFormOne)
{
    // The members in order are a0Inverse, a1, a2, b0, b1, b2, x1, x2, y1, y2. The output is (2 +
    // 30 + 80 - 7.5 + 5) * 0.5 = 54.75.
    Biquad s{0.5, 0.25, -0.125, 2.0, 3.0, 4.0, 10.0, 20.0, 30.0, 40.0};
    double x = 1.0;
    Biquad::process(s, x);
    EXPECT_EQ(x, (2.0 * 1.0 + 3.0 * 10.0 + 4.0 * 20.0 - 0.25 * 30.0 - -0.125 * 40.0) * 0.5);
    // Each history shifts by one: x2 takes the old x1 (10), and y2 takes the old y1 (30).
    EXPECT_EQ(s.x1, 1.0);
    EXPECT_EQ(s.x2, 10.0);
    EXPECT_EQ(s.y1, x);
    EXPECT_EQ(s.y2, 30.0);
}

} // namespace
