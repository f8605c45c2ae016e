// The sound of every in-range setting, pinned bit for bit: renders over a grid of knob values
// (both ends of the travel included) in each channel, with and without KVT Boost, in mono and
// stereo, at each oversampling factor and at a low host rate, hashed per rate and quality.
// Whatever limits the signal path puts on values outside 0..1, or on odd rates, must leave
// these bits alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "testing/stereo_lanes_support.h"
#include "ulvren_test_support.h"

namespace {

using namespace ulvren;

constexpr float kGrid[] = {0.0f, 0.04f, 0.3f, 0.5f, 0.71f, 0.96f, 1.0f};
constexpr int kGridSize = sizeof(kGrid) / sizeof(kGrid[0]);
constexpr VstInt32 kKnobs[] = {kParamInput, kParamDrive,   kParamMix,   kParamLow,
                               kParamMid,   kParamHigh,    kParamContour, kParamVolume};
constexpr int kBlocks = 4;

// Row r gives knob k the grid value (r + 3k) mod 7: over seven rows every knob takes every
// value, each time beside other values of the others.
void setKnobRow(Ulvren& fx, int row)
{
    int k = 0;
    for (VstInt32 knob : kKnobs)
        fx.setParameter(knob, kGrid[(row + 3 * k++) % kGridSize]);
}

struct Group {
    const char* name;
    float rate, highQuality;
};

// Every switch setting with two knob rows, then the knobs moved to another row mid-run.
std::uint64_t renderGroup(const Group& g)
{
    std::vector<float> all;
    for (int run = 0; run < 16; ++run) {
        const int combo = run & 7;
        auto fx = ulvrentest::makeUlvren();
        fx->setSampleRate(g.rate);
        fx->setParameter(kParamHighQuality, g.highQuality);
        fx->setParameter(kParamChannel, static_cast<float>(combo & 1));
        fx->setParameter(kParamBoost, static_cast<float>((combo >> 1) & 1));
        fx->setParameter(kParamStereo, static_cast<float>((combo >> 2) & 1));
        setKnobRow(*fx, run % kGridSize);
        const std::vector<float> first = amptest::render(*fx, kBlocks, 0, 256, 0.9f);
        setKnobRow(*fx, (run + 4) % kGridSize);
        const std::vector<float> second = amptest::render(*fx, kBlocks, kBlocks, 256, 0.9f);
        all.insert(all.end(), first.begin(), first.end());
        all.insert(all.end(), second.begin(), second.end());
    }
    return amptest::fnv1a(all);
}

const Group kGroups[] = {
    {"44.1 kHz 4x", 44100.0f, 0.0f}, {"44.1 kHz 8x", 44100.0f, 1.0f}, {"96 kHz 2x", 96000.0f, 0.0f},
    {"96 kHz 4x", 96000.0f, 1.0f},   {"11.025 kHz 4x", 11025.0f, 0.0f},
};
constexpr size_t kGroupCount = sizeof(kGroups) / sizeof(kGroups[0]);

// Captured before any limit on out-of-range values or odd rates existed.
const std::uint64_t kCaptured[kGroupCount] = {
    0xf62e4a0cba134013ull, // 44.1 kHz 4x
    0xaa92632cd10a96dbull, // 44.1 kHz 8x
    0xff92d2bc6b66e0efull, // 96 kHz 2x
    0xf82fde8a1dc31550ull, // 96 kHz 4x
    0x5939e4f9c1d10c43ull, // 11.025 kHz 4x
};

TEST(UlvrenInRangeSound, EveryGridSettingKeepsItsBits)
{
    for (size_t i = 0; i < kGroupCount; ++i) {
        const std::uint64_t hash = renderGroup(kGroups[i]);
        EXPECT_EQ(hash, kCaptured[i]) << kGroups[i].name << ": 0x" << std::hex << hash;
    }
}

} // namespace
