// The Z70 as a careless host or an upstream plug-in may drive it: parameter values far outside
// 0..1, absurd samples, odd host rates, and a fresh instance on silence.
#include "hostile_host.h"
#include "iplug_effect.h"

#include <gtest/gtest.h>

using namespace z70;
using iplug_testing::ParamWrite;
using iplug_testing::PlugPlayer;

namespace {

const std::vector<ParamWrite> kHot = {{kHiQuality, 1.0f}, {kStereo, 1.0f}, {kGain, 1.0f}, {kDrive, 1.0f},
                                      {kInput, 1.0f},     {kOutput, 1.0f}, {kTone, 1.0f}};

} // namespace

TEST(Z70Hostile, EveryParameterFarOutsideItsRangeAndBack)
{
    iplug_testing::probeEveryParameter<IPlugEffect>(44100.0f, {}, kNumParams);
    iplug_testing::probeEveryParameter<IPlugEffect>(48000.0f, kHot, kNumParams);
}

TEST(Z70Hostile, OneAbsurdSampleLeavesNoTrace)
{
    for (const std::vector<ParamWrite>& settings : {std::vector<ParamWrite>{}, kHot})
        iplug_testing::comesBackFromSamples<IPlugEffect>(44100.0f, settings, {1e30f, -1e30f, 100.0f, -100.0f, 1e6f});
}

// A tenth of a second at the layer's limit of +40 dBFS charges the input capacitor by volts,
// which its 22 s time constant would hold for most of a minute: the side starts again.
TEST(Z70Hostile, ATenthOfASecondOfAbsurdInputLeavesNoTrace)
{
    for (const std::vector<ParamWrite>& settings : {std::vector<ParamWrite>{}, kHot})
        iplug_testing::comesBackFromSamples<IPlugEffect>(44100.0f, settings, {100.0f, 1e30f}, 4410);
}

TEST(Z70Hostile, OddHostRatesSettleAndPlay)
{
    for (float rate : {4000.0f, 8000.0f, 11025.0f, 16000.0f, 22050.0f, 24000.0f, 32000.0f, 384000.0f})
        for (float quality : {0.0f, 1.0f})
            iplug_testing::settlesAndPlaysAtRate<IPlugEffect>(rate, {{kHiQuality, quality}});
}

// Every stage and coupling starts where silence keeps it, so a fresh instance is silent from
// its first sample (below -60 dBFS) at every setting and rate, and a Drive or Gain move
// (which re-designs the drive network around its charged capacitors) does not click.
TEST(Z70Start, AFreshInstanceOnSilenceIsSilentFromTheFirstSample)
{
    const std::vector<ParamWrite> settings[] = {
        {},
        {{kDrive, 1.0f}, {kOutput, 1.0f}},
        {{kHiQuality, 1.0f}, {kOutput, 1.0f}},
        kHot,
        {{kStereo, 1.0f}, {kBass, 1.0f}, {kLoMid, 0.0f}, {kHiMid, 1.0f}, {kHigh, 1.0f}, {kOutput, 1.0f}},
    };
    for (float rate : {4000.0f, 11025.0f, 44100.0f, 48000.0f, 192000.0f, 384000.0f})
        for (size_t s = 0; s < std::size(settings); ++s) {
            PlugPlayer<IPlugEffect> p(rate, settings[s]);
            const long frames = static_cast<long>(rate / 8);
            EXPECT_LT(iplug_testing::peakOf(p.silence(frames)), 1e-3f) << rate << " setting " << s;
            p.set(kDrive, 0.0f);
            p.set(kGain, 1.0f);
            EXPECT_LT(iplug_testing::peakOf(p.silence(frames)), 1e-3f) << rate << " setting " << s << " moved";
            p.set(kDrive, 1.0f);
            p.set(kGain, 0.0f);
            EXPECT_LT(iplug_testing::peakOf(p.silence(frames)), 1e-3f) << rate << " setting " << s << " back";
        }
}
