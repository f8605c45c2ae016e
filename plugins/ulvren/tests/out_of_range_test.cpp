// Values a host or an upstream plug-in may send far outside 0..1: each is stored and shown as
// sent, but what the signal path takes from it never makes a network unstable or a level run
// away, and once the values are sane again the preamp sounds as a fresh one within a second.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ulvren_test_support.h"

namespace {

using namespace ulvren;
using amptest::Block;

constexpr double kRate = 44100.0;
constexpr int kFrames = 256;
constexpr float kOddValues[] = {-1.0f, -0.2f, 1.5f, 2.0f, 1e10f, -1e10f, 1e30f, -1e30f, 3e38f, -3e38f};
constexpr VstInt32 kKnobs[] = {kParamInput, kParamDrive,   kParamMix,   kParamLow,
                               kParamMid,   kParamHigh,    kParamContour, kParamVolume};
// +40 dBFS, the level no setting within -1..2 may reach.
constexpr double kLevelCeiling = 100.0;

struct Level {
    double peak = 0.0, sumOfSquares = 0.0;
    long samples = 0;
    bool finite = true;
    double rms() const { return std::sqrt(sumOfSquares / samples); }
};

// A 220 Hz sine on both inputs, continued from where the last call left it.
struct Sine {
    long n = 0;
    Level play(Ulvren& fx, double seconds, float amplitude = 0.3f)
    {
        Level level;
        Block b(kFrames);
        for (long done = 0; done < static_cast<long>(seconds * kRate); done += kFrames, n += kFrames) {
            for (int i = 0; i < kFrames; ++i)
                b.in[0][i] = b.in[1][i] =
                    static_cast<float>(amplitude * std::sin(2.0 * M_PI * 220.0 * (n + i) / kRate));
            fx.processReplacing(b.inputs, b.outputs, kFrames);
            for (int c = 0; c < 2; ++c)
                for (float y : b.out[c]) {
                    level.finite = level.finite && std::isfinite(y);
                    level.peak = std::fmax(level.peak, std::fabs(y));
                    level.sumOfSquares += static_cast<double>(y) * y;
                    ++level.samples;
                }
        }
        return level;
    }
};

std::unique_ptr<Ulvren> makeAt(float channel, float boost)
{
    auto fx = ulvrentest::makeUlvren();
    fx->setSampleRate(static_cast<float>(kRate));
    fx->setParameter(kParamStereo, 1.0f);
    fx->setParameter(kParamChannel, channel);
    fx->setParameter(kParamBoost, boost);
    return fx;
}

// Every parameter at every odd value, in each channel (the serial one with KVT Boost): stored
// as sent, played finite and below +40 dBFS. (Contour at -0.2 ran the output to the float
// limit, Input, High or Drive at 1e30 to 1e21 and beyond.)
TEST(UlvrenOutOfRange, EveryParameterPlaysFiniteAndBelowFortyDbAtEveryOddValue)
{
    for (float channel : {0.0f, 1.0f})
        for (VstInt32 index = 0; index < kParamCount; ++index)
            for (float value : kOddValues) {
                auto fx = makeAt(channel, channel);
                Sine sine;
                sine.play(*fx, 0.02);
                fx->setParameter(index, value);
                const Level level = sine.play(*fx, 0.1);
                const std::string where = "channel " + std::to_string(static_cast<int>(channel) + 1) + ", " +
                                          parameterInfo(index).name + " " + std::to_string(value);
                EXPECT_EQ(fx->getParameter(index), value) << where;
                EXPECT_TRUE(level.finite) << where;
                EXPECT_LT(level.peak, kLevelCeiling) << where;
            }
}

// The denominator z^3 + a1 z^2 + a2 z + a3 has no root beyond radius 1 + 1e-9 (Jury, on the
// roots scaled by that radius). The hair allows for rounding at the travel's corners, where
// the analog network can lose its third order and the bilinear transform leaves a pole on
// z = -1, as built.
bool stable(const ToneStack& s)
{
    constexpr double r = 1.0 + 1e-9;
    const double a1 = s.a1 / r, a2 = s.a2 / (r * r), a3 = s.a3 / (r * r * r);
    const double p1 = 1.0 + a1 + a2 + a3, pMinus1 = -1.0 + a1 - a2 + a3;
    return p1 > 0.0 && pMinus1 < 0.0 && std::fabs(a3) < 1.0 && std::fabs(a3 * a3 - 1.0) > std::fabs(a3 * a1 - a2);
}

// The tone stack the chain steps is stable for each tone knob at each odd value, whatever the
// other three at either end or the middle of their travel. (Contour at -0.2 with the others at
// 0.5, or any Contour or Mid below 0 with the others at 0, put a pole outside the unit circle;
// Low at 1e10 overflowed the bass taper.)
TEST(UlvrenOutOfRange, TheToneStackTheChainStepsIsStable)
{
    const VstInt32 tone[] = {kParamLow, kParamMid, kParamHigh, kParamContour};
    const float travel[] = {0.0f, 0.5f, 1.0f};
    auto fx = ulvrentest::makeUlvren();
    Block one(1);
    for (VstInt32 odd : tone)
        for (float value : kOddValues)
            for (int others = 0; others < 27; ++others) {
                int digits = others;
                for (VstInt32 knob : tone)
                    if (knob != odd) {
                        fx->setParameter(knob, travel[digits % 3]);
                        digits /= 3;
                    }
                fx->setParameter(odd, value);
                fx->processReplacing(one.inputs, one.outputs, 1);
                ASSERT_TRUE(stable(fx->side(kSideA).toneStack))
                    << parameterInfo(odd).name << " " << value << ", others " << others;
            }
}

constexpr VstInt32 kEveryKnob = -1;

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
template <class Plugin> Level playThrough(Plugin& fx, const Disturbance* d)
{
    Sine sine;
    sine.play(fx, 0.25);
    if (d && d->knobValue != 0.0f)
        for (VstInt32 knob : kKnobs)
            if (d->knob == kEveryKnob || d->knob == knob)
                fx.setParameter(knob, d->knobValue);
    Block block(kFrames);
    if (d)
        block.in[0][7] = block.in[1][7] = d->spike;
    fx.processReplacing(block.inputs, block.outputs, kFrames);
    sine.n += kFrames;
    sine.play(fx, 0.5, d ? d->amplitude : 0.3f);
    for (VstInt32 knob : kKnobs)
        fx.setParameter(knob, 0.5f);
    sine.play(fx, 1.0);
    return sine.play(fx, 0.25);
}

// Held for half a second, then the knobs back at 0.5 and the input at 0.3: one second later
// the level is that of a fresh instance fed the same, within 1 dB.
TEST(UlvrenOutOfRange, ComesBackWithinASecond)
{
    const Disturbance cases[] = {
        {"every knob at +3e38, input at +40 dBFS", kEveryKnob, 3e38f, 100.0f, 0.0f},
        {"every knob at -3e38, input at +40 dBFS", kEveryKnob, -3e38f, 100.0f, 0.0f},
        {"every knob at 1e10", kEveryKnob, 1e10f, 0.3f, 0.0f},
        {"Input at 1e30", kParamInput, 1e30f, 0.3f, 0.0f},
        {"High at 1e30", kParamHigh, 1e30f, 0.3f, 0.0f},
        {"Mix PLS at 1e30", kParamMix, 1e30f, 0.3f, 0.0f},
        {"Drive at 1e10", kParamDrive, 1e10f, 0.3f, 0.0f},
        {"Contour at -1", kParamContour, -1.0f, 0.3f, 0.0f},
        {"Volume at 1e10", kParamVolume, 1e10f, 0.3f, 0.0f},
        {"one input sample of 1e30", kEveryKnob, 0.0f, 0.3f, 1e30f},
    };
    for (float channel : {0.0f, 1.0f}) {
        auto fresh = makeAt(channel, 0.0f);
        const Level expected = playThrough(*fresh, nullptr);
        for (const Disturbance& d : cases) {
            auto fx = makeAt(channel, 0.0f);
            const Level after = playThrough(*fx, &d);
            ASSERT_TRUE(after.finite) << d.name;
            EXPECT_NEAR(20.0 * std::log10(after.rms() / expected.rms()), 0.0, 1.0)
                << "channel " << channel + 1 << ", " << d.name;
        }
    }
}

} // namespace
