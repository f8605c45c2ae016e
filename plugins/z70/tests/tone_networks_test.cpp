/*
 * Checks the tone stacks and the high network by computing their responses directly. The analog
 * polynomials are evaluated on the jω axis, and the bilinear-transformed coefficients on the unit
 * circle. The running filters are fed sines, and their settled peaks are read back. Expected
 * responses are dB values at 100 Hz, 500 Hz, 1 kHz and 5 kHz for fixed pot settings, and the same
 * values serve both the analog and the digital checks. Further tests pin down that a redesign
 * leaves filter state alone, and how the High knob sets the series resistance.
 */
#include "tone_networks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.141592653589793;

double Db(double gain) { return 20.0 * std::log10(gain); }

// |H(j 2 pi f)| of an analog numerator / denominator given low power first.
double AnalogGain(int order, const double* alpha, const double* beta, double f)
{
    const Complex s(0.0, 2.0 * kPi * f);
    // The power of s advances with the index, so alpha[j] and beta[j] each meet s^j; with beta[0]
    // = 0 the numerator vanishes at s = 0.
    Complex num = 0.0, den = 0.0, power = 1.0;
    for (int j = 0; j <= order; ++j) {
        num += beta[j] * power;
        den += alpha[j] * power;
        power *= s;
    }
    return std::abs(num / den);
}

// |H(e^jw)| of a digital filter b[0..n] / (1 + a[1] z^-1 + ... ).
double DigitalGain(int order, const double* a, const double* b, double f, double fs)
{
    const Complex zInv = std::polar(1.0, -2.0 * kPi * f / fs);
    Complex num = 0.0, den = 0.0, power = 1.0;
    for (int k = 0; k <= order; ++k) {
        num += b[k] * power;
        // a[0] is taken as 1 whatever the array holds, which matches the normalised form that
        // BilinearTransform writes.
        den += (k == 0 ? 1.0 : a[k]) * power;
        power *= zInv;
    }
    return std::abs(num / den);
}

// Steady-state gain of a running filter for a sine, measured from its output.
template <class Step> double MeasuredGain(Step&& step, double f, double fs)
{
    // 0.2 s of settling lets the start-up transient die out before the peak is taken. At 88.2 kHz
    // that is 17640 samples, and the 8820-sample window holds two full periods of the 20 Hz sine,
    // so the peak of |y| for a unit sine is the gain.
    const int settle = static_cast<int>(fs * 0.2);
    const int measure = static_cast<int>(fs * 0.1);
    double peak = 0.0;
    for (int n = 0; n < settle + measure; ++n) {
        const double y = step(std::sin(2.0 * kPi * f * n / fs));
        if (n >= settle)
            peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

struct StackCase {
    double b, l, m, t;
    double dB[4]; // at 100 Hz, 500 Hz, 1 kHz, 5 kHz
};
const double kFrequencies[4] = {100.0, 500.0, 1000.0, 5000.0};

TEST(ToneStacks, AnalogResponsesAtTheListedSettings)
{
    // A NaN entry marks a frequency not checked for that setting, and the loop skips it.
    const StackCase three[] = {
        {0.5, 0.5, 0.5, 0.0, {-5.8, -11.4, -9.2, -6.2}},
        {0.0, 0.0, 0.0, 0.0, {-15.7, NAN, NAN, -29.4}},
    };
    for (const auto& c : three) {
        double alpha[4], beta[4];
        ThreeBandStack::Analog(c.b, c.l, c.m, alpha, beta);
        // beta[0] comes out exactly zero rather than merely small, so the stack passes no DC.
        EXPECT_EQ(beta[0], 0.0);
        for (int k = 0; k < 4; ++k) {
            if (!std::isnan(c.dB[k])) {
                EXPECT_NEAR(Db(AnalogGain(3, alpha, beta, kFrequencies[k])), c.dB[k], 0.06)
                    << "three-band, pots " << c.b << ", " << kFrequencies[k] << " Hz";
            }
        }
    }
    const StackCase four = {0.5, 0.5, 0.5, 0.5, {-5.5, -15.7, -14.9, -11.3}};
    double alpha[5], beta[5];
    FourBandStack::Analog(four.b, four.l, four.m, four.t, alpha, beta);
    EXPECT_EQ(beta[0], 0.0);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(Db(AnalogGain(4, alpha, beta, kFrequencies[k])), four.dB[k], 0.06)
            << "four-band, " << kFrequencies[k] << " Hz";
}

TEST(ToneStacks, DigitalFiltersFollowTheAnalogOnesAndBlockDc)
{
    // 176.4 kHz; the same dB targets as the analog test are expected, within 0.1 dB instead of
    // 0.06.
    const double fs = 4 * 44100.0;
    ThreeBandStack three;
    three.Update(fs, 0.5, 0.5, 0.5);
    FourBandStack four;
    four.Update(fs, 0.5, 0.5, 0.5, 0.5);
    const double* a3 = three.a;
    const double* b3 = three.b;
    const double* a4 = four.a;
    const double* b4 = four.b;
    const double threeDb[4] = {-5.8, -11.4, -9.2, -6.2}, fourDb[4] = {-5.5, -15.7, -14.9, -11.3};
    for (int k = 0; k < 4; ++k) {
        // The bilinear map without prewarping shifts 5 kHz by 0.3 % at this rate.
        EXPECT_NEAR(Db(DigitalGain(3, a3, b3, kFrequencies[k], fs)), threeDb[k], 0.1) << kFrequencies[k];
        EXPECT_NEAR(Db(DigitalGain(4, a4, b4, kFrequencies[k], fs)), fourDb[k], 0.1) << kFrequencies[k];
    }
    // The b coefficients summing to zero means H(z) = 0 at z = 1, so the digital filter blocks DC
    // as the analog one does.
    EXPECT_NEAR(b3[0] + b3[1] + b3[2] + b3[3], 0.0, 1e-12);
    EXPECT_NEAR(b4[0] + b4[1] + b4[2] + b4[3] + b4[4], 0.0, 1e-12);
    // The running step gives the designed response.
    EXPECT_NEAR(Db(MeasuredGain([&](double x) { return three.Process(x); }, 1000.0, fs)), -9.2, 0.1);
    EXPECT_NEAR(Db(MeasuredGain([&](double x) { return four.Process(x); }, 1000.0, fs)), -14.9, 0.1);
}

TEST(ToneStacks, RedesignKeepsTheState)
{
    ThreeBandStack three;
    three.Update(88200.0, 0.5, 0.5, 0.5);
    // A constant input for 100 steps leaves nonzero state, so the equality checks after the
    // redesign are not trivially met by zeros.
    for (int n = 0; n < 100; ++n)
        three.Process(1.0);
    const double s1 = three.s1, s2 = three.s2, s3 = three.s3;
    three.Update(88200.0, 0.9, 0.1, 0.3);
    EXPECT_EQ(three.s1, s1);
    EXPECT_EQ(three.s2, s2);
    EXPECT_EQ(three.s3, s3);
}

TEST(HighNetwork, HighPotSeriesResistance)
{
    const struct {
        double high, ohms;
    } cases[] = {{0.0, 10e3}, {0.5, 1e3}, {1.0, 0.0}};
    for (const auto& c : cases) {
        HighNetwork net;
        net.Design(88200.0, c.high, 16.0, 0.95);
        EXPECT_NEAR(net.P, c.ohms, 1e-9) << c.high;
        EXPECT_EQ(net.RK, 950e3);
        EXPECT_EQ(net.RL, 16.0);
    }
}

TEST(HighNetwork, HighKnobLiftsTrebleOnly)
{
    const double fs = 2 * 44100.0;
    auto gain = [&](double high, double f) {
        HighNetwork net;
        net.Design(fs, high, 16.0, 0.95);
        // Process changes the sample in place, so the lambda returns x after the call to hand the
        // network's output to MeasuredGain.
        return MeasuredGain([&](double x) { net.Process(x); return x; }, f, fs);
    };
    // High shunts the feedback node through C2: more treble at the output as it turns up,
    // the lowest band untouched.
    EXPECT_GT(gain(1.0, 5000.0), 1.5 * gain(0.0, 5000.0));
    EXPECT_GT(gain(0.5, 5000.0), 1.3 * gain(0.0, 5000.0));
    EXPECT_NEAR(gain(1.0, 20.0), gain(0.0, 20.0), 0.01 * gain(0.0, 20.0));
    // The output must stay finite at both knob ends and the middle, including P = 0, where C2 ties
    // straight to node F.
    for (double high : {0.0, 0.5, 1.0})
        EXPECT_TRUE(std::isfinite(gain(high, 1000.0))) << high;
}

} // namespace
