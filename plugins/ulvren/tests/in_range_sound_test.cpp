// The sound of every in-range setting, pinned bit for bit: renders over a grid of knob values
// (both ends of the travel included) in each channel, with and without KVT Boost, in mono and
// stereo, at each oversampling factor and at a low host rate, hashed per rate and quality.
// Whatever limits the signal path puts on values outside 0..1, or on odd rates, must leave
// these bits alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "testing/in_range_sound_support.h"
#include "ulvren_test_support.h"

namespace {

using namespace ulvren;

constexpr VstInt32 kKnobs[] = {kParamInput, kParamDrive,   kParamMix,   kParamLow,
                               kParamMid,   kParamHigh,    kParamContour, kParamVolume};

// Every switch setting with two knob rows, then the knobs moved to another row mid-run.
std::uint64_t renderGroup(const amptest::RateGroup& g)
{
    return amptest::hashSixteenRuns(
        [&g](int run) {
            const int combo = run & 7;
            auto fx = ulvrentest::makeUlvren();
            fx->setSampleRate(g.rate);
            fx->setParameter(kParamHighQuality, g.highQuality);
            fx->setParameter(kParamChannel, static_cast<float>(combo & 1));
            fx->setParameter(kParamBoost, static_cast<float>((combo >> 1) & 1));
            fx->setParameter(kParamStereo, static_cast<float>((combo >> 2) & 1));
            return fx;
        },
        kKnobs);
}

// Captured before any limit on out-of-range values or odd rates existed.
const std::uint64_t kCaptured[amptest::kRateGroupCount] = {
    0xf62e4a0cba134013ull, // 44.1 kHz 4x
    0xaa92632cd10a96dbull, // 44.1 kHz 8x
    0xff92d2bc6b66e0efull, // 96 kHz 2x
    0xf82fde8a1dc31550ull, // 96 kHz 4x
    0x5939e4f9c1d10c43ull, // 11.025 kHz 4x
};

TEST(UlvrenInRangeSound, EveryGridSettingKeepsItsBits)
{
    amptest::expectCapturedHashes(amptest::kRateGroups, kCaptured, renderGroup);
}

} // namespace
