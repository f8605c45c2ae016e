// The sound of every in-range setting, pinned bit for bit: renders over a grid of knob values
// (both ends of the travel included) in each channel, Rhythm/Lead, Stack and Mono/Stereo, at
// each oversampling factor and at a low host rate, hashed per rate and quality. Whatever limits
// the signal path puts on values outside 0..1, or on odd rates, must leave these bits alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "testing/stereo_lanes_support.h"
#include "torvig_test_support.h"

namespace {

using namespace torvig;

constexpr float kGrid[] = {0.0f, 0.04f, 0.3f, 0.5f, 0.71f, 0.96f, 1.0f};
constexpr int kGridSize = sizeof(kGrid) / sizeof(kGrid[0]);
constexpr VstInt32 kKnobs[] = {kParamInput, kParamDrive, kParamLow,      kParamMid,
                               kParamHigh,  kParamContour, kParamPresence, kParamVolume};
constexpr int kBlocks = 4;

// Row r gives knob k the grid value (r + 3k) mod 7: over seven rows every knob takes every
// value, each time beside other values of the others.
void setKnobRow(Pelvo& fx, int row)
{
    int k = 0;
    for (VstInt32 knob : kKnobs)
        fx.setParameter(knob, kGrid[(row + 3 * k++) % kGridSize]);
}

struct Group {
    const char* name;
    float rate, highQuality;
};

// Every switch setting with one knob row, then the knobs moved to another row mid-run.
std::uint64_t renderGroup(const Group& g)
{
    std::vector<float> all;
    for (int combo = 0; combo < 16; ++combo) {
        auto fx = torvigtest::makeTorvig();
        fx->setSampleRate(g.rate);
        fx->setParameter(kParamHighQuality, g.highQuality);
        fx->setParameter(kParamChannel, static_cast<float>(combo & 1));
        fx->setParameter(kParamRhythmLead, static_cast<float>((combo >> 1) & 1));
        fx->setParameter(kParamStack, static_cast<float>((combo >> 2) & 1));
        fx->setParameter(kParamStereo, static_cast<float>((combo >> 3) & 1));
        setKnobRow(*fx, combo % kGridSize);
        const std::vector<float> first = amptest::render(*fx, kBlocks, 0, 256, 0.9f);
        setKnobRow(*fx, (combo + 4) % kGridSize);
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
    0xcf4f0319aacdef64ull, // 44.1 kHz 4x
    0x5d506affdf2afcccull, // 44.1 kHz 8x
    0x320b3b04d2360cdeull, // 96 kHz 2x
    0x8309247b1e63c9b5ull, // 96 kHz 4x
    0xa555c6c375149fa4ull, // 11.025 kHz 4x
};

TEST(TorvigInRangeSound, EveryGridSettingKeepsItsBits)
{
    for (size_t i = 0; i < kGroupCount; ++i) {
        const std::uint64_t hash = renderGroup(kGroups[i]);
        EXPECT_EQ(hash, kCaptured[i]) << kGroups[i].name << ": 0x" << std::hex << hash;
    }
}

} // namespace
