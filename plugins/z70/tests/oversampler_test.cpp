#include "oversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHostRate = 44100.0;

// Stands in for the amp channel: passes each sub-sample through and keeps what it was given.
struct RecordingChannel {
    double input = 1.0;
    std::vector<double> seen;
    double InputValue() const { return input; }
    double ProcessSample(double x)
    {
        seen.push_back(x);
        return x;
    }
};

// Magnitude of the component at f in x (rate fs), by correlation over whole periods' worth.
double Level(const std::vector<double>& x, size_t from, double f, double fs)
{
    std::complex<double> sum = 0.0;
    for (size_t n = from; n < x.size(); ++n)
        sum += x[n] * std::polar(1.0, -2.0 * kPi * f * n / fs);
    return 2.0 * std::abs(sum) / (x.size() - from);
}

TEST(Oversampler, PassbandIsUnityAndImagesAreRejectedAtBothFactors)
{
    const double f = 1000.0;
    for (int factor : {2, 4}) {
        Oversampler os;
        RecordingChannel channel;
        std::vector<double> out;
        const int n = 44100;
        for (int i = 0; i < n; ++i) {
            double x = std::sin(2.0 * kPi * f * i / kHostRate);
            os.Process(factor, channel, x);
            out.push_back(x);
        }
        ASSERT_EQ(channel.seen.size(), static_cast<size_t>(n * factor));
        const double high = factor * kHostRate;
        EXPECT_NEAR(Level(out, 4410, f, kHostRate), 1.0, 0.002) << factor;
        EXPECT_NEAR(Level(channel.seen, 4410 * factor, f, high), 1.0, 0.002) << factor;
        // The zero-stuffed image at the host rate minus f, and (at 4x) the one above the host rate.
        // Both lie deep in the stopband: better than -70 dB.
        EXPECT_LT(Level(channel.seen, 4410 * factor, kHostRate - f, high), 3e-4) << factor;
        if (factor == 4) {
            EXPECT_LT(Level(channel.seen, 4410 * factor, kHostRate + f, high), 3e-4);
        }
    }
}

TEST(Oversampler, DecimatorRejectsWhatTheChannelMakesAboveTheHostBand)
{
    // A channel that replaces its input by a tone at 60 kHz (above the host's Nyquist at 2x).
    struct ToneChannel {
        int n = 0;
        double InputValue() const { return 1.0; }
        double ProcessSample(double) { return std::sin(2.0 * kPi * 60000.0 * n++ / (2 * kHostRate)); }
    } channel;
    Oversampler os;
    double peak = 0.0;
    for (int i = 0; i < 20000; ++i) {
        double x = 0.0;
        os.Process(2, channel, x);
        if (i > 1000)
            peak = std::max(peak, std::fabs(x));
    }
    EXPECT_LT(peak, 1e-3);
}

TEST(Oversampler, InputValueScalesEverySubSampleAndZeroGivesSilence)
{
    for (int factor : {2, 4}) {
        Oversampler os;
        RecordingChannel channel;
        channel.input = 0.0;
        for (int i = 0; i < 100; ++i) {
            double x = std::sin(i * 0.3);
            os.Process(factor, channel, x);
            EXPECT_LT(std::fabs(x), 1e-18);
        }
        for (double v : channel.seen)
            ASSERT_EQ(v, 0.0);
        // Half the level in, half the sub-samples' level; the gain of the zero stuffing (2x or 4x)
        // is restored before the channel.
        Oversampler a, b;
        RecordingChannel full, half;
        half.input = 0.5;
        for (int i = 0; i < 64; ++i) {
            double x1 = std::sin(i * 0.1), x2 = x1;
            a.Process(factor, full, x1);
            b.Process(factor, half, x2);
        }
        for (size_t k = 0; k < full.seen.size(); ++k)
            ASSERT_DOUBLE_EQ(half.seen[k], 0.5 * full.seen[k]);
    }
}

} // namespace
