// What a careless host or an upstream plug-in can throw at an IPlug-style amplifier, played
// through setParameter and processReplacing, and how it must come back: every parameter at
// values far outside 0..1, absurd single samples, odd host rates. Each check compares with a
// fresh instance playing the same thing, so no expectation comes from the code under test.
#pragma once

#include "plug_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace iplug_testing {

constexpr double kTwoPi = 6.283185307179586;

// A 220 Hz sine at 0.3 on both inputs.
inline float steadyTone(long n, double rate)
{
    return static_cast<float>(0.3 * std::sin(kTwoPi * 220.0 * static_cast<double>(n) / rate));
}

// A few plucks: decaying tones of different pitches, 0.6 at most, then silence.
inline float plucks(long n, double rate)
{
    const double t = static_cast<double>(n) / rate;
    const double pitches[] = {110.0, 196.0, 330.0};
    double x = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double start = 0.15 * k;
        if (t >= start && t < 0.6)
            x += 0.2 * std::exp(-4.0 * (t - start)) * std::sin(kTwoPi * pitches[k] * (t - start));
    }
    return static_cast<float>(x);
}

inline double levelDb(double level, double reference) { return 20.0 * std::log10(level / reference); }

// A: every parameter, in turn, at values outside 0..1 as a host sends them, while the tone
// plays: the output stays finite, and for values within -1..2 below +40 dBFS; what the host
// reads back is the value held within 0..1. Set back to where it was, a second later the amp
// sounds as a fresh one with the same settings (within 1 dB).
template <class Plug> void probeEveryParameter(float rate, const std::vector<ParamWrite>& settings, int numParams)
{
    const float values[] = {-1.0f, -0.2f, 1.5f, 2.0f, 1e10f, -1e10f, 1e30f, -1e30f, 3e38f, -3e38f};
    const long probe = static_cast<long>(rate / 50);
    const long second = static_cast<long>(rate);
    auto tone = [rate](long n, int) { return steadyTone(n, rate); };
    PlugPlayer<Plug> fresh(rate, settings);
    const std::vector<float> reference = fresh.play(10 * probe + second + second / 5, tone);
    const double referenceLevel = rmsOf(reference, 10 * probe + second, 10 * probe + second + second / 5);
    ASSERT_GT(referenceLevel, 1e-4);
    for (int index = 0; index < numParams; ++index) {
        PlugPlayer<Plug> p(rate, settings);
        const float before = p.host.parameter(index);
        for (float v : values) {
            const std::string where = "parameter " + std::to_string(index) + " at " + std::to_string(v);
            p.set(index, v);
            EXPECT_EQ(p.host.parameter(index), p.host.plug->GetParam(index)->ToNormalized(
                                                  p.host.plug->GetParam(index)->FromNormalized(v)))
                << where;
            const std::vector<float> out = p.play(probe, tone);
            const float peak = peakOf(out);
            EXPECT_TRUE(std::isfinite(peak)) << where;
            if (v >= -1.0f && v <= 2.0f) {
                EXPECT_LT(peak, 100.0f) << where;
            }
        }
        p.set(index, before);
        const std::vector<float> after = p.play(second + second / 5, tone);
        EXPECT_NEAR(levelDb(rmsOf(after, second, second + second / 5), referenceLevel), 0.0, 1.0)
            << "parameter " << index << " set back";
    }
}

// B: `frames` samples of each spike (alternating in sign) in the tone, each in an instance of
// its own: a second after the last the level is a fresh instance's (within 1 dB).
template <class Plug>
void comesBackFromSamples(float rate, const std::vector<ParamWrite>& settings, const std::vector<float>& spikes,
                          long frames = 1)
{
    const long second = static_cast<long>(rate);
    const long at = second / 2;
    const long end = at + frames + second + second / 5;
    PlugPlayer<Plug> fresh(rate, settings);
    const std::vector<float> reference = fresh.play(end, [rate](long n, int) { return steadyTone(n, rate); });
    const double referenceLevel = rmsOf(reference, at + frames + second, end);
    for (float spike : spikes) {
        PlugPlayer<Plug> hit(rate, settings);
        const std::vector<float> out = hit.play(end, [rate, at, spike, frames](long n, int) {
            return n >= at && n < at + frames ? ((n - at) % 2 ? -spike : spike) : steadyTone(n, rate);
        });
        EXPECT_TRUE(std::isfinite(peakOf(out))) << spike;
        EXPECT_NEAR(levelDb(rmsOf(out, at + frames + second, end), referenceLevel), 0.0, 1.0)
            << spike << " for " << frames << " frames";
    }
}

// C: at this host rate, silence in is silence out after the first second (below -100 dBFS),
// and a phrase then comes out finite, audible and below +20 dBFS.
template <class Plug> void settlesAndPlaysAtRate(float rate, const std::vector<ParamWrite>& settings)
{
    const long second = static_cast<long>(rate);
    PlugPlayer<Plug> p(rate, settings);
    const std::vector<float> silence = p.silence(second + second / 5);
    EXPECT_LT(peakOf(silence, second), 1e-5f) << rate;
    const long start = second + second / 5;
    const std::vector<float> phrase = p.play(second / 2, [rate, start](long n, int) { return plucks(n - start, rate); });
    const float peak = peakOf(phrase);
    EXPECT_TRUE(std::isfinite(peak)) << rate;
    EXPECT_LT(peak, 10.0f) << rate;
    EXPECT_GT(peak, 1e-3f) << rate;
}

} // namespace iplug_testing
