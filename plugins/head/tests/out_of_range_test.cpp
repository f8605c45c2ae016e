// Knob values and input samples outside their range: the output stays finite (and below
// +40 dBFS for knob values from -1 to 2), and once the value or the sample is sane again the
// head sounds as a fresh one within a second.
#include <gtest/gtest.h>

#include "head_test_support.h"
#include "testing/level_support.h"

namespace {

using amptest::Level;
using amptest::SineRun;

constexpr double kRate = 44100.0;

struct Voicing {
    const char* name;
    float channel, crunch;
};
constexpr Voicing kClean = {"clean", 0.0f, 0.0f};
constexpr Voicing kCrunch = {"crunch", 0.0f, 1.0f};
constexpr Voicing kOverdrive = {"overdrive", 1.0f, 0.0f};

std::unique_ptr<head::Pelvo> makeVoiced(const Voicing& v)
{
    auto fx = headtest::makeHead();
    fx->setSampleRate(static_cast<float>(kRate));
    fx->setParameter(head::kParamChannel, v.channel);
    fx->setParameter(head::kParamCleanCrunch, v.crunch);
    fx->setParameter(head::kParamStereo, 1.0f);
    return fx;
}

auto processOf(head::Pelvo& fx)
{
    return [&fx](float** in, float** out, int frames) { fx.processReplacing(in, out, frames); };
}

// Every parameter, each in the voicing where it acts: Drive1 in Crunch, Drive2 and Boost in
// Overdrive, the rest in Overdrive too, where the most gain is.
TEST(HeadOutOfRange, EveryParameterKeepsTheOutputFiniteAndBelowFortyDecibelsFromMinusOneToTwo)
{
    const float values[] = {-1.0f, -0.2f, 1.5f, 2.0f, 1e10f, -1e10f, 1e30f, -1e30f, 3e38f, -3e38f};
    for (VstInt32 index = 0; index < head::kParamCount; ++index)
        for (float value : values) {
            auto fx = makeVoiced(index == head::kParamDrive1 ? kCrunch : kOverdrive);
            fx->setParameter(head::kParamBoost, 1.0f);
            fx->setParameter(head::kParamInput, 1.0f);
            fx->setParameter(index, value);
            SineRun sine{kRate, 0.5f};
            const Level level = sine.run(processOf(*fx), 0.12, 0.12);
            EXPECT_TRUE(level.finite) << "parameter " << index << " at " << value;
            if (std::fabs(value) <= 2.0f) {
                EXPECT_LT(level.peak, amptest::kLoudestOutput) << "parameter " << index << " at " << value;
            }
            // A tone control is a pot: at any value the passive tone stack must stay stable,
            // its state in range without a restart.
            if (index >= head::kParamLow && index <= head::kParamContour) {
                EXPECT_TRUE(fx->side(0).stateIsFinite()) << "parameter " << index << " at " << value;
            }
        }
}

// An absurd knob value or input for a moment, then the value back where it was: a second
// later the level is within 1 dB of a fresh head's fed the same sine.
struct Upset {
    const char* name;
    Voicing voicing;
    VstInt32 index; // -1: the upset is in the input samples
    float value;    // the knob value, or the input sample
    double seconds; // how long it lasts
};

const Upset kUpsets[] = {
    {"Input -3e38", kClean, head::kParamInput, -3e38f, 0.2},
    {"Input 1e30", kOverdrive, head::kParamInput, 1e30f, 0.5},
    {"Drive1 1e10", kCrunch, head::kParamDrive1, 1e10f, 0.5},
    {"Drive2 -3e38", kOverdrive, head::kParamDrive2, -3e38f, 0.5},
    {"Contour -0.2", kClean, head::kParamContour, -0.2f, 0.5},
    {"Low 1e10", kCrunch, head::kParamLow, 1e10f, 0.5},
    {"Volume 3e38", kClean, head::kParamVolume, 3e38f, 0.5},
    {"input -3e38 for 0.2 s", kOverdrive, -1, -3e38f, 0.2},
    {"one input sample 1e30", kClean, -1, 1e30f, 1.0 / kRate},
};

TEST(HeadOutOfRange, ASecondAfterAnAbsurdValueOrInputTheLevelIsAFreshHeads)
{
    for (const Upset& u : kUpsets) {
        auto fx = makeVoiced(u.voicing);
        auto fresh = makeVoiced(u.voicing);
        SineRun upset{kRate, 0.3f}, steady{kRate, 0.3f};
        upset.run(processOf(*fx), 0.3, 0.3);
        steady.run(processOf(*fresh), 0.3, 0.3);
        const float before = u.index >= 0 ? fx->getParameter(u.index) : 0.0f;
        if (u.index >= 0)
            fx->setParameter(u.index, u.value);
        const float input = u.value;
        const Level during = upset.run(processOf(*fx), u.seconds, u.seconds,
                                       [&](long, float x) { return u.index >= 0 ? x : input; });
        steady.run(processOf(*fresh), u.seconds, u.seconds);
        EXPECT_TRUE(during.finite) << u.name;
        if (u.index >= 0)
            fx->setParameter(u.index, before);
        const Level after = upset.run(processOf(*fx), 1.0, 0.2);
        const Level reference = steady.run(processOf(*fresh), 1.0, 0.2);
        EXPECT_NEAR(amptest::decibels(after.rms, reference.rms), 0.0, 1.0)
            << u.name << ": " << after.rms << " against " << reference.rms;
    }
}

} // namespace
