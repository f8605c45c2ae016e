// Values a host or an upstream plug-in may send far outside 0..1: each is stored and shown as
// sent, but what the signal path takes from it never makes a network unstable or a level run
// away, and once the values are sane again the amplifier sounds as a fresh one within a second.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testing/out_of_range_support.h"
#include "torvig_test_support.h"

namespace {

using namespace torvig;
using amptest::Disturbance;
using amptest::kEveryKnob;
using amptest::kOddKnobValues;
using torvigtest::Block;

constexpr double kRate = 44100.0;
constexpr VstInt32 kKnobs[] = {kParamInput, kParamDrive,   kParamLow,      kParamMid,
                               kParamHigh,  kParamContour, kParamPresence, kParamVolume};

std::unique_ptr<Pelvo> makeAt(float channel, float stack)
{
    auto fx = torvigtest::makeTorvig();
    fx->setSampleRate(static_cast<float>(kRate));
    fx->setParameter(kParamStereo, 1.0f);
    fx->setParameter(kParamChannel, channel);
    fx->setParameter(kParamStack, stack);
    return fx;
}

// Every parameter at every odd value, in each channel (each with another stack): stored as
// sent, played finite and below +40 dBFS. (Low at -0.2 ran the output to the float limit, High
// at 1e30 to 1e30, Input at 1e30 to 1e18.)
TEST(TorvigOutOfRange, EveryParameterPlaysFiniteAndBelowFortyDbAtEveryOddValue)
{
    for (float channel : {0.0f, 1.0f})
        for (float stack : {channel}) // the networks alone are held for both stacks below
            for (VstInt32 index = 0; index < kParamCount; ++index)
                for (float value : kOddKnobValues) {
                    auto fx = makeAt(channel, stack);
                    amptest::expectStoredFiniteAndBounded(
                        *fx, kRate, index, value,
                        "channel " + std::to_string(static_cast<int>(channel) + 1) + ", stack " +
                            std::to_string(static_cast<int>(stack)) + ", " + parameterInfo(index).name + " " +
                            std::to_string(value));
                }
}

// The tone stack the chain steps is stable for each tone knob at each odd value, whatever the
// other three at either end or the middle of their travel, with either stack. (Low at -0.2
// with Mid at 0.5, or any Low below 0 with Mid at 1, put a pole outside the unit circle.)
TEST(TorvigOutOfRange, TheToneStackTheChainStepsIsStable)
{
    const VstInt32 tone[] = {kParamLow, kParamMid, kParamHigh, kParamContour};
    auto fx = torvigtest::makeTorvig();
    Block one(1);
    for (float stack : {0.0f, 1.0f}) {
        fx->setParameter(kParamStack, stack);
        amptest::forEachOddToneSetting(*fx, tone, [&](VstInt32 odd, float value, int others) {
            fx->processReplacing(one.inputs, one.outputs, 1);
            const ToneStack& stepped = stack == 0.0f ? fx->side(0).toneStack0 : fx->side(0).toneStack1;
            ASSERT_TRUE(amptest::stable(stepped))
                << "stack " << stack << ", " << parameterInfo(odd).name << " " << value << ", others " << others;
        });
    }
}

// Held for half a second, then the knobs back at 0.5 and the input at 0.3: one second later
// the level is that of a fresh instance fed the same, within 1 dB.
TEST(TorvigOutOfRange, ComesBackWithinASecond)
{
    const Disturbance cases[] = {
        {"every knob at +3e38, input at +40 dBFS", kEveryKnob, 3e38f, 100.0f, 0.0f},
        {"every knob at -3e38, input at +40 dBFS", kEveryKnob, -3e38f, 100.0f, 0.0f},
        {"every knob at 1e10", kEveryKnob, 1e10f, 0.3f, 0.0f},
        {"Input at 1e30", kParamInput, 1e30f, 0.3f, 0.0f},
        {"Input at 3e38", kParamInput, 3e38f, 0.3f, 0.0f},
        {"High at 1e30", kParamHigh, 1e30f, 0.3f, 0.0f},
        {"Low at -1", kParamLow, -1.0f, 0.3f, 0.0f},
        {"Volume at 1e10", kParamVolume, 1e10f, 0.3f, 0.0f},
        {"one input sample of 1e30", kEveryKnob, 0.0f, 0.3f, 1e30f},
    };
    amptest::expectComesBackWithinASecond([](float channel) { return makeAt(channel, 0.0f); }, kRate, kKnobs,
                                          cases);
}

} // namespace
