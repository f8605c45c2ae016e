// Knob values and input samples outside their range: the output stays finite (and below
// +40 dBFS for knob values from -1 to 2), and once the value or the sample is sane again the
// Zolvend sounds as a fresh one within a second.
#include <gtest/gtest.h>

#include "testing/out_of_range_support.h"
#include "zolvend_test_support.h"

namespace {

using amptest::Level;
using amptest::processOf;
using amptest::SineRun;

constexpr double kRate = 44100.0;

std::unique_ptr<zolvend::Zolven> makePlaying(float oversampling)
{
    auto fx = zolvendtest::makeZolvend();
    fx->setSampleRate(static_cast<float>(kRate));
    fx->setParameter(zolvend::kParamOversampling, oversampling);
    fx->setParameter(zolvend::kParamStereo, 1.0f);
    fx->setParameter(zolvend::kParamPower, 1.0f);
    return fx;
}

TEST(ZolvendOutOfRange, EveryParameterKeepsTheOutputFiniteAndBelowFortyDecibelsFromMinusOneToTwo)
{
    for (VstInt32 index = 0; index < zolvend::kParamCount; ++index)
        for (float value : amptest::kOddKnobValues) {
            auto fx = makePlaying(0.5f);
            fx->setParameter(zolvend::kParamGain, 1.0f);
            fx->setParameter(index, value);
            SineRun sine{kRate, 0.5f};
            // Long enough for the smoothed controls to come most of the way.
            const Level level = sine.run(processOf(*fx), 0.25, 0.1);
            EXPECT_TRUE(level.finite) << "parameter " << index << " at " << value;
            if (std::fabs(value) <= 2.0f) {
                EXPECT_LT(level.peak, amptest::kLoudestOutput) << "parameter " << index << " at " << value;
            }
        }
}

const amptest::Upset kUpsets[] = {
    {"Volume 1e30", zolvend::kParamVolume, 1e30f, 0.5},
    {"Volume -3e38", zolvend::kParamVolume, -3e38f, 0.5},
    {"Gain 3e38", zolvend::kParamGain, 3e38f, 0.5},
    {"Tone -1e30", zolvend::kParamTone, -1e30f, 0.5},
    {"input 3e38 for 0.2 s", -1, 3e38f, 0.2},
    {"one input sample 1e30", -1, 1e30f, 1.0 / kRate},
};

// An absurd knob value or input for a moment, then the value back where it was: a second
// later the level is within 1 dB of a fresh Zolvend's fed the same sine.
TEST(ZolvendOutOfRange, ASecondAfterAnAbsurdValueOrInputTheLevelIsAFreshOnes)
{
    for (const amptest::Upset& u : kUpsets) {
        auto fx = makePlaying(0.5f);
        auto fresh = makePlaying(0.5f);
        amptest::expectBackToFresh(*fx, *fresh, kRate, u);
    }
}

} // namespace
