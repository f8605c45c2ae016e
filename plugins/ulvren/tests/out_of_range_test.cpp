// Values a host or an upstream plug-in may send far outside 0..1: each is stored and shown as
// sent, but what the signal path takes from it never makes a network unstable or a level run
// away, and once the values are sane again the preamp sounds as a fresh one within a second.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testing/out_of_range_support.h"
#include "ulvren_test_support.h"

namespace {

using namespace ulvren;
using amptest::Block;
using amptest::Disturbance;
using amptest::kEveryKnob;
using amptest::kOddKnobValues;

constexpr double kRate = 44100.0;
constexpr VstInt32 kKnobs[] = {kParamInput, kParamDrive,   kParamMix,   kParamLow,
                               kParamMid,   kParamHigh,    kParamContour, kParamVolume};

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
            for (float value : kOddKnobValues) {
                auto fx = makeAt(channel, channel);
                amptest::expectStoredFiniteAndBounded(*fx, kRate, index, value,
                                                      "channel " + std::to_string(static_cast<int>(channel) + 1) +
                                                          ", " + parameterInfo(index).name + " " +
                                                          std::to_string(value));
            }
}

// The tone stack the chain steps is stable for each tone knob at each odd value, whatever the
// other three at either end or the middle of their travel. (Contour at -0.2 with the others at
// 0.5, or any Contour or Mid below 0 with the others at 0, put a pole outside the unit circle;
// Low at 1e10 overflowed the bass taper.)
TEST(UlvrenOutOfRange, TheToneStackTheChainStepsIsStable)
{
    const VstInt32 tone[] = {kParamLow, kParamMid, kParamHigh, kParamContour};
    auto fx = ulvrentest::makeUlvren();
    Block one(1);
    amptest::forEachOddToneSetting(*fx, tone, [&](VstInt32 odd, float value, int others) {
        fx->processReplacing(one.inputs, one.outputs, 1);
        ASSERT_TRUE(amptest::stable(fx->side(kSideA).toneStack))
            << parameterInfo(odd).name << " " << value << ", others " << others;
    });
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
    amptest::expectComesBackWithinASecond([](float channel) { return makeAt(channel, 0.0f); }, kRate, kKnobs,
                                          cases);
}

} // namespace
