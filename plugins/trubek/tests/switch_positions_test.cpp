// What the Boost switch and the oversampling factor do, checked against expectations taken
// from the circuit's numbers rather than from the code: the Boost pad of 0.316 and the 70 Hz
// bass shelf it bypasses, heard at small signal where the tubes are linear; and each factor
// running the amplifier at its own rate: the same small-signal voicing, less aliasing.
#include "hostile_host.h"
#include "trubek.h"
#include "trubek_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

using namespace trubek;
using iplug_testing::ParamWrite;
using iplug_testing::PlugPlayer;

namespace {

constexpr float kHostRate = 44100.0f;

// The level of a small sine of frequency f through the amp with these settings, after the
// couplings have settled.
double smallSignalLevel(double f, const std::vector<ParamWrite>& settings, double amplitude = 1e-4)
{
    PlugPlayer<Trubek> p(kHostRate, settings);
    PlugPlayer<Trubek> quiet(kHostRate, settings);
    const long settle = static_cast<long>(kHostRate / 2);
    const long measure = static_cast<long>(kHostRate / 4);
    std::vector<float> out = p.play(settle + measure, [f, amplitude](long n, int) {
        return static_cast<float>(amplitude * std::sin(iplug_testing::kTwoPi * f * n / kHostRate));
    });
    // What a fresh instance gives on silence (its stages settling) is taken away: at small
    // signal the amp adds the two.
    const std::vector<float> rest = quiet.silence(settle + measure);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] -= rest[i];
    return iplug_testing::rmsOf(out, settle, settle + measure);
}

// Power of the output at frequency f (Hz) over frames [from, from + n) of the left channel.
double powerAt(const std::vector<float>& out, size_t from, size_t n, double f)
{
    std::complex<double> sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += static_cast<double>(out[2 * (from + i)]) *
               std::polar(1.0, -iplug_testing::kTwoPi * f * static_cast<double>(i) / kHostRate);
    return std::norm(sum) / static_cast<double>(n * n);
}

// A loud tone of 4277.7 Hz (97/1000 of the host rate) through Channel 0 with everything up:
// the power of the harmonics that fold back below the host's Nyquist frequency (the 6th and
// up, which a perfect amp would not return) against that of the first five.
double aliasedShare(float factor)
{
    const double f0 = kHostRate * 97.0 / 1000.0;
    PlugPlayer<Trubek> p(kHostRate, {{kChannel, 0.0f}, {kInput, 1.0f}, {kDrive, 1.0f}, {kOversampling, factor}});
    const size_t settle = static_cast<size_t>(kHostRate / 4);
    const size_t n = 4000;
    const std::vector<float> out = p.play(static_cast<long>(settle + n), [f0](long i, int) {
        return static_cast<float>(0.5 * std::sin(iplug_testing::kTwoPi * f0 * i / kHostRate));
    });
    double harmonics = 0.0, aliases = 0.0;
    std::vector<long> seen;
    for (int k = 1; k <= 200; ++k) {
        // The k-th harmonic folded into 0 .. host Nyquist, in bins of rate / n.
        long bin = (97L * 4 * k) % 4000;
        if (bin > 2000)
            bin = 4000 - bin;
        if (bin == 0 || std::find(seen.begin(), seen.end(), bin) != seen.end())
            continue;
        seen.push_back(bin);
        const double power = powerAt(out, settle, n, bin * kHostRate / n);
        (k <= 5 ? harmonics : aliases) += power;
    }
    return aliases / harmonics;
}

} // namespace

// The bass shelf Boost bypasses in Channel 2: 70 Hz moved up by 0.28^(-1/4), gain 0.28 at DC,
// Q 0.7, numerator s^2 + sqrt(2g) s + g over s^2 + s / Q + 1 in the corner's units, taken to
// the oversampled rate by the bilinear transform.
double bassShelfGain(double f, double rate)
{
    const double g = 0.28;
    const double corner = 70.0 / std::pow(g, 0.25);
    const double pi = iplug_testing::kTwoPi / 2.0;
    const std::complex<double> s(0.0, std::tan(pi * f / rate) / std::tan(pi * corner / rate));
    return std::abs((s * s + std::sqrt(2.0 * g) * s + g) / (s * s + s / 0.7 + 1.0));
}

// Boost off against on, at small signal: in Channels 1 and 0 the 0.316 pad (none with Plexi
// on), in Channel 2 the bass shelf.
TEST(TrubekSwitchPositions, BoostRemovesThePadOrTheBassShelf)
{
    const double rate = 2.0 * kHostRate; // the default factor
    const struct {
        float channel, plexi;
        double f, offOverOn;
    } cases[] = {
        {0.5f, 0.0f, 1000.0, 0.316},
        {0.0f, 0.0f, 100.0, 0.316},
        {0.5f, 1.0f, 1000.0, 1.0},
        {0.0f, 1.0f, 100.0, 1.0},
        {1.0f, 0.0f, 40.0, bassShelfGain(40.0, rate)},
        {1.0f, 0.0f, 100.0, bassShelfGain(100.0, rate)},
        {1.0f, 1.0f, 60.0, bassShelfGain(60.0, rate)},
    };
    for (const auto& c : cases) {
        const std::vector<ParamWrite> off = {{kChannel, c.channel}, {kPlexi, c.plexi}, {kBoost, 0.0f}};
        const std::vector<ParamWrite> on = {{kChannel, c.channel}, {kPlexi, c.plexi}, {kBoost, 1.0f}};
        EXPECT_NEAR(smallSignalLevel(c.f, off) / smallSignalLevel(c.f, on), c.offOverOn, 2e-3 * c.offOverOn)
            << "channel " << c.channel << " plexi " << c.plexi << " at " << c.f << " Hz";
    }
}

// Each factor runs the amplifier at its own rate: the small-signal voicing stays within 0.1 dB
// of 8x's at 60 Hz and 1 kHz in every channel (every corner is designed for factor x the host
// rate, so a chain stepped at another rate moves them by dB), and each doubling of the rate
// leaves less of the harmonics above the host's Nyquist frequency folded back.
TEST(TrubekSwitchPositions, EachOversamplingFactorRunsTheAmpAtItsRate)
{
    const float factor2 = 1.0f, factor4 = 0.5f, factor8 = 0.0f;
    for (float channel : {0.0f, 0.5f, 1.0f})
        for (double f : {60.0, 1000.0}) {
            const double at8 = smallSignalLevel(f, {{kChannel, channel}, {kOversampling, factor8}});
            for (float factor : {factor2, factor4})
                EXPECT_NEAR(iplug_testing::levelDb(smallSignalLevel(f, {{kChannel, channel}, {kOversampling, factor}}),
                                                   at8),
                            0.0, 0.1)
                    << "channel " << channel << " oversampling " << factor << " at " << f << " Hz";
        }
    const double folded2 = aliasedShare(factor2), folded4 = aliasedShare(factor4), folded8 = aliasedShare(factor8);
    EXPECT_LT(10.0 * std::log10(folded4 / folded2), -6.0);
    EXPECT_LT(10.0 * std::log10(folded8 / folded4), -3.0);
}
