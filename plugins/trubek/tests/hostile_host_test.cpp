// The Trubek as a careless host or an upstream plug-in may drive it: parameter values far
// outside 0..1, absurd samples and odd host rates.
#include "hostile_host.h"
#include "trubek.h"
#include "trubek_parameters.h"

#include <gtest/gtest.h>

using namespace trubek;
using iplug_testing::ParamWrite;

namespace {

// Channel 1 with everything up, at 8x, in stereo.
const std::vector<ParamWrite> kHot = {{kChannel, 0.5f}, {kInput, 1.0f},  {kDrive, 1.0f},        {kBoost, 1.0f},
                                      {kPower, 1.0f},   {kOutput, 1.0f}, {kOversampling, 0.0f}, {kMonoStereo, 1.0f}};

} // namespace

TEST(TrubekHostile, EveryParameterFarOutsideItsRangeAndBack)
{
    iplug_testing::probeEveryParameter<Trubek>(44100.0f, {}, kNumParams);
    iplug_testing::probeEveryParameter<Trubek>(48000.0f, kHot, kNumParams);
}

TEST(TrubekHostile, OneAbsurdSampleLeavesNoTrace)
{
    const std::vector<ParamWrite> settings[] = {
        {}, kHot, {{kChannel, 0.0f}, {kInput, 1.0f}, {kDrive, 1.0f}, {kPlexi, 1.0f}, {kOversampling, 0.5f}}};
    for (const std::vector<ParamWrite>& s : settings)
        iplug_testing::comesBackFromSamples<Trubek>(44100.0f, s, {1e30f, -1e30f, 100.0f, -100.0f});
}

TEST(TrubekHostile, ATenthOfASecondOfAbsurdInputLeavesNoTrace)
{
    for (const std::vector<ParamWrite>& settings : {std::vector<ParamWrite>{}, kHot})
        iplug_testing::comesBackFromSamples<Trubek>(44100.0f, settings, {100.0f, 1e30f}, 4410);
}

TEST(TrubekHostile, OddHostRatesSettleAndPlay)
{
    for (float rate : {4000.0f, 8000.0f, 11025.0f, 12000.0f, 22050.0f, 24000.0f, 25000.0f, 384000.0f})
        for (float factor : {0.0f, 0.5f, 1.0f})
            iplug_testing::settlesAndPlaysAtRate<Trubek>(rate, {{kOversampling, factor}});
}
