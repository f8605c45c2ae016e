// What the amplifiers' out-of-range tests share: the knob values a host or an upstream plug-in
// may send far outside 0..1, a stability check of the tone stack a chain steps, and the runs
// that tell whether a plug-in comes back to a fresh one's level after an absurd value or input.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "amp_test_support.h"
#include "level_support.h"
#include "tone_stack.h"

namespace amptest {

constexpr float kOddKnobValues[] = {-1.0f, -0.2f, 1.5f, 2.0f, 1e10f, -1e10f, 1e30f, -1e30f, 3e38f, -3e38f};

// The denominator z^3 + a1 z^2 + a2 z + a3 has no root beyond radius 1 + 1e-9 (Jury, on the
// roots scaled by that radius). The hair allows for rounding at the travel's corners, where
// the analog network can lose its third order and the bilinear transform leaves a pole on
// z = -1, as built (Low at 0 with Mid at 1, for one).
inline bool stable(const ToneStack& s)
{
    constexpr double r = 1.0 + 1e-9;
    const double a1 = s.a1 / r, a2 = s.a2 / (r * r), a3 = s.a3 / (r * r * r);
    const double p1 = 1.0 + a1 + a2 + a3, pMinus1 = -1.0 + a1 - a2 + a3;
    return p1 > 0.0 && pMinus1 < 0.0 && std::fabs(a3) < 1.0 && std::fabs(a3 * a3 - 1.0) > std::fabs(a3 * a1 - a2);
}

// Each of the four tone knobs at each odd value, with the other three at every combination of
// 0, 0.5 and 1; `check(odd, value, others)` runs after each setting.
template <class Plugin, class Check> void forEachOddToneSetting(Plugin& fx, const VstInt32 (&tone)[4], Check check)
{
    const float travel[] = {0.0f, 0.5f, 1.0f};
    for (VstInt32 odd : tone)
        for (float value : kOddKnobValues)
            for (int others = 0; others < 27; ++others) {
                int digits = others;
                for (VstInt32 knob : tone)
                    if (knob != odd) {
                        fx.setParameter(knob, travel[digits % 3]);
                        digits /= 3;
                    }
                fx.setParameter(odd, value);
                check(odd, value, others);
            }
}

// The level of a 220 Hz sine at 0.3 played for `seconds` in whole blocks, then `index` at
// `value` and the sine played for another `seconds`: the level of that second stretch.
template <class Plugin> Level levelAfterSetting(Plugin& fx, double rate, VstInt32 index, float value)
{
    constexpr long kBlock = 256;
    auto wholeBlocks = [rate](double seconds) {
        return (static_cast<long>(seconds * rate) + kBlock - 1) / kBlock * kBlock;
    };
    SineRun sine{rate, 0.3f};
    auto plain = [](long, float x) { return x; };
    sine.runFrames(processOf(fx), wholeBlocks(0.02), 0, plain);
    fx.setParameter(index, value);
    const long stretch = wholeBlocks(0.1);
    return sine.runFrames(processOf(fx), stretch, stretch, plain);
}

// After `index` is set to `value` (see levelAfterSetting), the value is stored as sent and the
// output is finite and below +40 dBFS.
template <class Plugin>
void expectStoredFiniteAndBounded(Plugin& fx, double rate, VstInt32 index, float value, const std::string& where)
{
    const Level level = levelAfterSetting(fx, rate, index, value);
    EXPECT_EQ(fx.getParameter(index), value) << where;
    EXPECT_TRUE(level.finite) << where;
    EXPECT_LT(level.peak, kLoudestOutput) << where;
}

constexpr VstInt32 kEveryKnob = -1;

// A disturbance held for half a second: knob values and a loud input meanwhile, or a spike.
struct Disturbance {
    const char* name;
    VstInt32 knob;   // or kEveryKnob
    float knobValue; // 0 leaves the knobs alone
    float amplitude; // of the input meanwhile
    float spike;     // one input sample; 0 for none
};

// A quarter second of the sine, one block of silence (where a spike may go), the disturbance
// for half a second, the knobs back at 0.5 and the sine at 0.3 for a second; returns the level
// of the quarter second after that. Without a disturbance: a fresh instance's level.
template <class Plugin, size_t N>
Level playThrough(Plugin& fx, double rate, const VstInt32 (&knobs)[N], const Disturbance* d)
{
    constexpr long kBlock = 256;
    auto wholeBlocks = [rate](double seconds) {
        return (static_cast<long>(seconds * rate) + kBlock - 1) / kBlock * kBlock;
    };
    auto plain = [](long, float x) { return x; };
    auto all = [&](SineRun& sine, double seconds) {
        const long frames = wholeBlocks(seconds);
        return sine.runFrames(processOf(fx), frames, frames, plain);
    };
    SineRun sine{rate, 0.3f};
    all(sine, 0.25);
    if (d && d->knobValue != 0.0f)
        for (VstInt32 knob : knobs)
            if (d->knob == kEveryKnob || d->knob == knob)
                fx.setParameter(knob, d->knobValue);
    const long silenceStart = sine.position;
    const float spike = d ? d->spike : 0.0f;
    sine.runFrames(processOf(fx), kBlock, 0, [&](long n, float) { return n - silenceStart == 7 ? spike : 0.0f; });
    sine.amplitude = d ? d->amplitude : 0.3f;
    all(sine, 0.5);
    sine.amplitude = 0.3f;
    for (VstInt32 knob : knobs)
        fx.setParameter(knob, 0.5f);
    all(sine, 1.0);
    return all(sine, 0.25);
}

// An absurd knob value (or, with index -1, input samples) for a while, then the value back
// where it was.
struct Upset {
    const char* name;
    VstInt32 index; // -1: the upset is in the input samples
    float value;    // the knob value, or the input sample
    double seconds; // how long it lasts
};

// `fx` upset after 0.3 s of a 220 Hz sine at 0.3, `fresh` fed the same sine throughout: a
// second after the upset the level is within 1 dB of the fresh one's.
template <class Plugin> void expectBackToFresh(Plugin& fx, Plugin& fresh, double rate, const Upset& u)
{
    SineRun upset{rate, 0.3f}, steady{rate, 0.3f};
    upset.run(processOf(fx), 0.3, 0.3);
    steady.run(processOf(fresh), 0.3, 0.3);
    const float before = u.index >= 0 ? fx.getParameter(u.index) : 0.0f;
    if (u.index >= 0)
        fx.setParameter(u.index, u.value);
    const float input = u.value;
    const Level during =
        upset.run(processOf(fx), u.seconds, u.seconds, [&](long, float x) { return u.index >= 0 ? x : input; });
    steady.run(processOf(fresh), u.seconds, u.seconds);
    EXPECT_TRUE(during.finite) << u.name;
    if (u.index >= 0)
        fx.setParameter(u.index, before);
    const Level after = upset.run(processOf(fx), 1.0, 0.2);
    const Level reference = steady.run(processOf(fresh), 1.0, 0.2);
    EXPECT_NEAR(decibels(after.rms, reference.rms), 0.0, 1.0)
        << u.name << ": " << after.rms << " against " << reference.rms;
}

// Each disturbance held for half a second, then the knobs back at 0.5 and the input at 0.3:
// one second later the level is that of a fresh instance fed the same, within 1 dB. `makeAt`
// makes an instance in the given channel.
template <class MakeAt, size_t K, size_t N>
void expectComesBackWithinASecond(MakeAt makeAt, double rate, const VstInt32 (&knobs)[K],
                                  const Disturbance (&cases)[N])
{
    for (float channel : {0.0f, 1.0f}) {
        auto fresh = makeAt(channel);
        const Level expected = playThrough(*fresh, rate, knobs, nullptr);
        for (const Disturbance& d : cases) {
            auto fx = makeAt(channel);
            const Level after = playThrough(*fx, rate, knobs, &d);
            ASSERT_TRUE(after.finite) << d.name;
            EXPECT_NEAR(decibels(after.rms, expected.rms), 0.0, 1.0) << "channel " << channel + 1 << ", " << d.name;
        }
    }
}

} // namespace amptest
