// Stereo runs both sides in vector lanes; each side must keep exactly the bits it gets when the
// sides run one after the other, through every voicing, switch and factor, through a side that
// goes non-finite and restarts, and across mono/stereo changes.
#include <gtest/gtest.h>

#include "head_test_support.h"
#include "testing/stereo_lanes_support.h"

namespace {

using amptest::StereoPath;

struct Setting {
    const char* name;
    float channel, crunch, bright, boost, rate, highQuality;
};

const Setting kSettings[] = {
    {"clean 2x", 0.0f, 0.0f, 0.0f, 0.0f, 96000.0f, 0.0f},
    {"clean bright 4x", 0.0f, 0.0f, 1.0f, 0.0f, 44100.0f, 0.0f},
    {"crunch 4x", 0.0f, 1.0f, 0.0f, 0.0f, 44100.0f, 0.0f},
    {"crunch bright 8x", 0.0f, 1.0f, 1.0f, 0.0f, 44100.0f, 1.0f},
    {"overdrive boost 2x", 1.0f, 0.0f, 0.0f, 1.0f, 96000.0f, 0.0f},
    {"overdrive bright boost 8x", 1.0f, 0.0f, 1.0f, 1.0f, 44100.0f, 1.0f},
    {"overdrive 4x", 1.0f, 0.0f, 0.0f, 0.0f, 44100.0f, 0.0f},
};
constexpr size_t kSettingCount = sizeof(kSettings) / sizeof(kSettings[0]);

// The setting, then Bright flipped and the bass moved inside the run.
std::vector<float> run(head::Pelvo& fx, const Setting& s, StereoPath path, bool* poisonedRight = nullptr)
{
    auto change = [&s](head::Pelvo& p, int k) {
        if (k == 0) {
            p.setSampleRate(s.rate);
            p.setParameter(head::kParamHighQuality, s.highQuality);
            p.setParameter(head::kParamChannel, s.channel);
            p.setParameter(head::kParamCleanCrunch, s.crunch);
            p.setParameter(head::kParamBright, s.bright);
            p.setParameter(head::kParamBoost, s.boost);
            p.setParameter(head::kParamDrive1, 0.8f);
            p.setParameter(head::kParamDrive2, 0.7f);
            p.setParameter(head::kParamInput, 1.0f);
        }
        if (k == 5)
            p.setParameter(head::kParamBright, 1.0f - s.bright);
        if (k == 6)
            p.setParameter(head::kParamLow, 0.9f);
    };
    return amptest::stereoLaneRun(fx, path, head::kParamStereo, change, poisonedRight);
}

// Each side's every sample equals the sides run one after the other, and the renders equal
// those captured before the sides shared lanes (one side after the other): the lane path moves
// not a single bit of the sound.
const std::uint64_t kCapturedBeforeLanes[kSettingCount] = {
    0x4d0e35a0b6a3360cull, // clean 2x
    0xa9e00062f91ac8d2ull, // clean bright 4x
    0xa80fdefa7de2473eull, // crunch 4x
    0x98bad7cb6ec3d7bdull, // crunch bright 8x
    0xaf1e8ce2f4647625ull, // overdrive boost 2x
    0x0aa5579da9d3161dull, // overdrive bright boost 8x
    0x11f91f8482dbd111ull, // overdrive 4x
};

TEST(HeadStereoLanes, EverySideSampleEqualsTheSidesRunInTurn)
{
    amptest::expectLanesKeepEveryBit(headtest::makeHead, kSettings, kCapturedBeforeLanes, run);
}

} // namespace
