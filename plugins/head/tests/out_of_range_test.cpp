// Knob values and input samples outside their range: the output stays finite (and below
// +40 dBFS for knob values from -1 to 2), and once the value or the sample is sane again the
// head sounds as a fresh one within a second.
#include <gtest/gtest.h>

#include "head_test_support.h"
#include "testing/out_of_range_support.h"

namespace {

using amptest::Level;
using amptest::processOf;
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

// Every parameter, each in the voicing where it acts: Drive1 in Crunch, Drive2 and Boost in
// Overdrive, the rest in Overdrive too, where the most gain is.
TEST(HeadOutOfRange, EveryParameterKeepsTheOutputFiniteAndBelowFortyDecibelsFromMinusOneToTwo)
{
    for (VstInt32 index = 0; index < head::kParamCount; ++index)
        for (float value : amptest::kOddKnobValues) {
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

// A host may send -0 for a pot at its end: it sounds as 0 does, bit for bit, in every voicing.
TEST(HeadOutOfRange, AToneControlAtMinusZeroSoundsAsAtZero)
{
    for (const Voicing& v : {kClean, kCrunch, kOverdrive})
        for (VstInt32 index : {head::kParamLow, head::kParamMid, head::kParamHigh, head::kParamContour}) {
            auto atZero = makeVoiced(v);
            auto atMinusZero = makeVoiced(v);
            atZero->setParameter(index, 0.0f);
            atMinusZero->setParameter(index, -0.0f);
            EXPECT_TRUE(amptest::bitIdentical(amptest::render(*atZero, 8), amptest::render(*atMinusZero, 8)))
                << v.name << ", parameter " << index;
        }
}

// An absurd knob value or input for a moment, then the value back where it was: a second
// later the level is within 1 dB of a fresh head's fed the same sine.
struct VoicedUpset {
    Voicing voicing;
    amptest::Upset upset;
};

const VoicedUpset kUpsets[] = {
    {kClean, {"Input -3e38", head::kParamInput, -3e38f, 0.2}},
    {kOverdrive, {"Input 1e30", head::kParamInput, 1e30f, 0.5}},
    {kCrunch, {"Drive1 1e10", head::kParamDrive1, 1e10f, 0.5}},
    {kOverdrive, {"Drive2 -3e38", head::kParamDrive2, -3e38f, 0.5}},
    {kClean, {"Contour -0.2", head::kParamContour, -0.2f, 0.5}},
    {kCrunch, {"Low 1e10", head::kParamLow, 1e10f, 0.5}},
    {kClean, {"Volume 3e38", head::kParamVolume, 3e38f, 0.5}},
    {kOverdrive, {"input -3e38 for 0.2 s", -1, -3e38f, 0.2}},
    {kClean, {"one input sample 1e30", -1, 1e30f, 1.0 / kRate}},
};

TEST(HeadOutOfRange, ASecondAfterAnAbsurdValueOrInputTheLevelIsAFreshHeads)
{
    for (const VoicedUpset& u : kUpsets) {
        auto fx = makeVoiced(u.voicing);
        auto fresh = makeVoiced(u.voicing);
        amptest::expectBackToFresh(*fx, *fresh, kRate, u.upset);
    }
}

} // namespace
