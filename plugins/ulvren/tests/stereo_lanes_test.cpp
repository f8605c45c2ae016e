// Stereo runs both sides in vector lanes; each side must keep exactly the bits it gets when the
// sides run one after the other (the sides differ: side B's T4 rests elsewhere), through both
// channels, boost and factors, a side that goes non-finite and restarts, and mono stretches.
#include <gtest/gtest.h>

#include "testing/stereo_lanes_support.h"
#include "ulvren_test_support.h"

namespace {

using amptest::StereoPath;

struct Setting {
    const char* name;
    float channel, boost, mix, rate, highQuality;
};

const Setting kSettings[] = {
    {"parallel 2x", 0.0f, 0.0f, 0.3f, 96000.0f, 0.0f},
    {"parallel 4x", 0.0f, 0.0f, 0.9f, 44100.0f, 0.0f},
    {"serial 4x", 1.0f, 0.0f, 0.5f, 44100.0f, 0.0f},
    {"serial boost 8x", 1.0f, 1.0f, 0.5f, 44100.0f, 1.0f},
    {"serial boost 2x", 1.0f, 1.0f, 0.5f, 96000.0f, 0.0f},
};
constexpr size_t kSettingCount = sizeof(kSettings) / sizeof(kSettings[0]);

// The setting, then the channel switched and the bass moved inside the run.
std::vector<float> run(ulvren::Ulvren& fx, const Setting& s, StereoPath path, bool* poisonedRight = nullptr)
{
    auto change = [&s](ulvren::Ulvren& p, int k) {
        if (k == 0) {
            p.setSampleRate(s.rate);
            p.setParameter(ulvren::kParamHighQuality, s.highQuality);
            p.setParameter(ulvren::kParamChannel, s.channel);
            p.setParameter(ulvren::kParamBoost, s.boost);
            p.setParameter(ulvren::kParamMix, s.mix);
            p.setParameter(ulvren::kParamDrive, 0.8f);
            p.setParameter(ulvren::kParamInput, 1.0f);
        }
        if (k == 5)
            p.setParameter(ulvren::kParamChannel, 1.0f - s.channel);
        if (k == 6)
            p.setParameter(ulvren::kParamLow, 0.9f);
    };
    return amptest::stereoLaneRun<ulvren::Side>(fx, path, ulvren::kParamStereo, change, poisonedRight);
}

// Each side's every sample equals the sides run one after the other, and the renders equal
// those captured before the sides shared lanes (one side after the other): the lane path moves
// not a single bit of the sound.
const std::uint64_t kCapturedBeforeLanes[kSettingCount] = {
    0x3c3d085744712882ull, // parallel 2x
    0xcab43ad2f73bdca4ull, // parallel 4x
    0xd3091f001af5da42ull, // serial 4x
    0x9b0d8f4a766b8e23ull, // serial boost 8x
    0x25c73ada87e918feull, // serial boost 2x
};

TEST(UlvrenStereoLanes, EverySideSampleEqualsTheSidesRunInTurn)
{
    amptest::expectLanesKeepEveryBit(ulvrentest::makeUlvren, kSettings, kCapturedBeforeLanes, run);
}

} // namespace
