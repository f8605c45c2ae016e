/*
 * Exercises impulse preparation end to end. Each loader test writes synthetic samples as a WAV
 * file in a temporary folder, has the loader prepare it for a host rate, and turns the stored
 * spectrum back into time samples. That shows where the impulse starts, which channel is kept,
 * where it is capped and how resampling changes its length. resampleImpulse and normalizeSpectrum
 * are also checked directly against values worked out by hand.
 */
#include "impulse_loader.h"
#include "wav_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace drelk;
using namespace drelk_test;

namespace {

// The impulse a prepared spectrum stands for, back in the time domain.
std::vector<double> impulseOf(const PreparedImpulse& p)
{
    // The inverse takes writable input, so it runs on a copy of the const prepared spectrum; the
    // result has fftSize samples.
    RealFftPair fft;
    std::vector<double> spectrum = p.spectrum, time(size_t(p.fftSize));
    fft.inverseScaled(p.fftSize, spectrum.data(), time.data());
    return time;
}

// Returns the index of the last sample whose magnitude exceeds 1e-9, or -1 when all are silent, so
// a kept length L shows as L - 1; the threshold ignores rounding left by the inverse transform.
int lastNonZero(const std::vector<double>& x)
{
    for (int i = int(x.size()) - 1; i >= 0; --i)
        if (std::fabs(x[size_t(i)]) > 1e-9)
            return i;
    return -1;
}

PreparedImpulse prepareFile(const WavSpec& spec, const std::vector<double>& samples, float hostRate)
{
    TempFolder folder;
    const std::string path = folder.file("ir.wav");
    writeFile(path, makeWav(spec, samples));
    ImpulseLoader loader;
    return loader.prepare(path.c_str(), hostRate);
}

// Format code 3 is the WAV code for IEEE float data, so NaN or infinity reach the loader exactly
// as written.
WavSpec floatSpec(int rate, int channels = 1)
{
    WavSpec s;
    s.bits = 32;
    s.formatCode = 3;
    s.rate = rate;
    s.channels = channels;
    return s;
}

} // namespace

TEST(ImpulseLoader, StartsAtTheFirstAudibleSample)
{
    std::vector<double> x(300, 0.0);
    x[100] = 0.5;
    x[103] = -0.25;
    const auto time = impulseOf(prepareFile(floatSpec(44100), x, 44100.0f));
    // Normalisation scales the whole impulse; its shape starts at the audible sample.
    ASSERT_GT(time[0], 0.5);
    // The 100 leading zeros are dropped, so the 0.5 lands at 0 and the -0.25 at 3; their ratio
    // -0.25 / 0.5 = -0.5 survives any overall scale.
    EXPECT_NEAR(time[3] / time[0], -0.5, 1e-9);
    EXPECT_EQ(lastNonZero(time), 3);
}

TEST(ImpulseLoader, KeepsOnlyTheFirstChannel)
{
    std::vector<double> frames;
    for (int i = 0; i < 4; ++i) {
        frames.push_back(i == 1 ? 0.5 : 0.0); // left
        frames.push_back(0.9);                // right and more are ignored
        frames.push_back(-0.9);
    }
    const PreparedImpulse p = prepareFile(floatSpec(44100, 3), frames, 44100.0f);
    const auto time = impulseOf(p);
    // Frame 0 is silent in the first channel and dropped, leaving the lone 0.5 at index 0; its
    // flat spectrum peaks at 0.5, so normalising by the peak makes it exactly 1.0.
    EXPECT_NEAR(time[0], 1.0, 1e-9);
    EXPECT_EQ(lastNonZero(time), 0);
}

TEST(ImpulseLoader, CapsTheImpulseAtHalfTheTransform)
{
    // 44100 and 49999 give a 2048-point transform, 50000 and 96000 give 4096; file and host rate
    // match, so nothing is resampled, and 5000 samples outlast either half, so the last kept index
    // is fftSize / 2 - 1, e.g. 1023 at 44100.
    struct Case {
        float hostRate;
        int fftSize;
    } cases[] = {{44100.0f, 2048}, {96000.0f, 4096}, {50000.0f, 4096}, {49999.0f, 2048}};
    for (const auto& c : cases) {
        const std::vector<double> x(5000, 0.1);
        const PreparedImpulse p = prepareFile(floatSpec(int(c.hostRate)), x, c.hostRate);
        ASSERT_EQ(p.fftSize, c.fftSize);
        EXPECT_EQ(lastNonZero(impulseOf(p)), c.fftSize / 2 - 1) << c.hostRate;
    }
}

TEST(ImpulseLoader, ResamplesToTheHostRate)
{
    // Expected length is ceil(hostRate × (stored - 1) / fileRate): 48000 to 44100 gives
    // ceil(939.88) = 940, 96000 to 44100 with 300 samples ceil(137.35) = 138; 44100 to 96000 would
    // give 2227 but stops at half the 4096-point transform.
    struct Case {
        int fileRate;
        float hostRate;
        int stored;
        int expectedLength;
    } cases[] = {
        {48000, 44100.0f, 1024, int(std::ceil(44100.0 * (1023.0 / 48000.0)))},
        {44100, 96000.0f, 1024, 2048},   // resampled, then cut to the first H
        {96000, 44100.0f, 300, int(std::ceil(44100.0 * (299.0 / 96000.0)))},
    };
    for (const auto& c : cases) {
        std::vector<double> x(size_t(c.stored), 0.0);
        for (int i = 0; i < c.stored; ++i)
            x[size_t(i)] = 0.5 + 0.25 * std::sin(i * 0.01);
        const auto time = impulseOf(prepareFile(floatSpec(c.fileRate), x, c.hostRate));
        EXPECT_EQ(lastNonZero(time), c.expectedLength - 1) << c.fileRate << " -> " << c.hostRate;
    }
}

TEST(ResampleImpulse, LengthsAndEndPoints)
{
    const std::vector<double> x = {0.0, 1.0, 0.5, 0.25};
    // 88200 is twice 44100, so output k sits at input position k / 2 and the length is ceil(3 ×
    // 88200 / 44100) = 6 for the three input intervals.
    const auto y = resampleImpulse(4, x.data(), 88200.0f, 44100.0, 1000);
    ASSERT_EQ(long(y.size()), resampledLength(4, 88200.0f, 44100.0));
    ASSERT_EQ(y.size(), 6u);
    EXPECT_DOUBLE_EQ(y[0], 0.0);
    EXPECT_NEAR(y[1], 0.5, 1e-12);     // the first segment's slope
    EXPECT_NEAR(y[2], 1.0, 1e-12);     // on a grid point: the input itself
    EXPECT_NEAR(y[4], 0.5, 1e-12);
    EXPECT_NEAR(y[5], 0.25 + 0.5 * (0.25 - 0.5), 1e-12); // continues the last slope

    // Too short to interpolate: the first sample alone.
    EXPECT_EQ(resampleImpulse(1, x.data(), 48000.0f, 44100.0, 1000), std::vector<double>{0.0});
    EXPECT_EQ(resampleImpulse(2, x.data() + 1, 10.0f, 44100.0, 1000), std::vector<double>{1.0});
    EXPECT_TRUE(resampleImpulse(0, x.data(), 48000.0f, 44100.0, 1000).empty());
}

TEST(ResampleImpulse, BetweenGridPointsFollowsTheCubicThroughFourNeighbours)
{
    // Twice the rate: every other output lies halfway between two inputs. A cubic sequence,
    // which the four-point cubic does not reproduce, so that a wrong neighbour or weight shows.
    // Halfway the cubic gives (-y0 + 9 y1 + 9 y2 - y3) / 16 of its four neighbours.
    const std::vector<double> x = {0.0, 1.0, 0.0, 2.0, 5.0};
    const auto y = resampleImpulse(5, x.data(), 2.0f, 1.0, 100);
    ASSERT_EQ(y.size(), 8u);
    const double expected[8] = {
        0.0,
        0.5,                                // the first segment's slope
        1.0,                                // grid
        (-0.0 + 9.0 * 1.0 + 9.0 * 0.0 - 2.0) / 16.0,
        0.0,                                // grid
        (-1.0 + 9.0 * 0.0 + 9.0 * 2.0 - 5.0) / 16.0,
        2.0,                                // grid
        5.0 + 0.5 * (5.0 - 2.0),            // continues the last slope
    };
    for (size_t k = 0; k < 8; ++k)
        EXPECT_NEAR(y[k], expected[k], 1e-15) << k;
}

// How long it takes is a figure of bench/cabinet_bench.cpp (BM_ResampleImpulseLowFileRate).
TEST(ResampleImpulse, ALowFileRateStaysBounded)
{
    const std::vector<double> x(1024, 0.5);
    // Uncapped, 1023 intervals from 1 Hz to 96000 would give 98,208,000 samples; the limit of 2048
    // bounds the output.
    const auto y = resampleImpulse(1024, x.data(), 96000.0f, 1.0, 2048);
    EXPECT_EQ(y.size(), 2048u);
    for (double v : y)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(NormalizeSpectrum, DividesByThePeakMagnitude)
{
    // Packed layout: real parts at 0 to h, h being the Nyquist bin, and the imaginary part of bin
    // k, for 1 to h - 1, at h + k.
    const int n = 16, h = 8;
    std::vector<double> in(n, 0.0), out(n), mag(n), ratio(n);
    in[0] = 1.0;
    in[h] = -2.0;
    in[3] = 2.4;
    in[h + 3] = -3.2; // magnitude 4: the peak
    in[5] = -0.5;
    in[h + 5] = 0.25;
    normalizeSpectrum(n, in.data(), out.data(), mag.data(), ratio.data());
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(out[size_t(i)], in[size_t(i)] / 4.0, 1e-12) << i;

    std::fill(in.begin(), in.end(), 0.0);
    normalizeSpectrum(n, in.data(), out.data(), mag.data(), ratio.data());
    for (double v : out)
        EXPECT_EQ(v, 0.0);
}

TEST(NormalizeSpectrum, RealPartAtMinusTheGuardStaysFinite)
{
    const int n = 16, h = 8;
    std::vector<double> in(n, 0.0), out(n), mag(n), ratio(n);
    in[0] = 2.0;
    // The peak is the DC value 2, above bin 2's magnitude of 1, so every value halves; the tiny
    // negative real part must not turn into NaN or infinity.
    in[2] = -1e-40;
    in[h + 2] = 1.0;
    normalizeSpectrum(n, in.data(), out.data(), mag.data(), ratio.data());
    EXPECT_NEAR(out[2], -1e-40 / 2.0, 1e-50);
    EXPECT_NEAR(out[h + 2], 0.5, 1e-12);
    for (double v : out)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(ImpulseLoader, UnreadableFilesGiveASilentImpulse)
{
    TempFolder folder;
    ImpulseLoader loader;
    writeFile(folder.file("bad.wav"), Bytes{'R', 'I', 'F', 'F'});
    const char* paths[] = {nullptr, "/nonexistent/x.wav", folder.path().c_str(), nullptr};
    const std::string bad = folder.file("bad.wav");
    paths[3] = bad.c_str();
    for (const char* path : paths) {
        const PreparedImpulse p = loader.prepare(path, 44100.0f);
        EXPECT_FALSE(p.readOk);
        // A failed read still yields the full 2048-value spectrum used at 44100, all zero, so the
        // impulse is silent.
        ASSERT_EQ(p.spectrum.size(), 2048u);
        for (double v : p.spectrum)
            ASSERT_EQ(v, 0.0);
    }
}

TEST(ImpulseLoader, NonFiniteFloatSamplesAreDropped)
{
    std::vector<double> x = {0.0, NAN, 0.5, INFINITY, 0.0};
    const PreparedImpulse p = prepareFile(floatSpec(44100), x, 44100.0f);
    // Only finiteness is checked, since one NaN reaching the transform would spread into every
    // bin.
    for (double v : p.spectrum)
        ASSERT_TRUE(std::isfinite(v));
}
