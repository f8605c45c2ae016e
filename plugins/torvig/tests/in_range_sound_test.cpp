// The sound of every in-range setting, pinned bit for bit: renders over a grid of knob values
// (both ends of the travel included) in each channel, Rhythm/Lead, Stack and Mono/Stereo, at
// each oversampling factor and at a low host rate, hashed per rate and quality. Whatever limits
// the signal path puts on values outside 0..1, or on odd rates, must leave these bits alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "testing/in_range_sound_support.h"
#include "torvig_test_support.h"

namespace {

using namespace torvig;

constexpr VstInt32 kKnobs[] = {kParamInput, kParamDrive, kParamLow,      kParamMid,
                               kParamHigh,  kParamContour, kParamPresence, kParamVolume};

// Every switch setting with one knob row, then the knobs moved to another row mid-run.
std::uint64_t renderGroup(const amptest::RateGroup& g)
{
    return amptest::hashSixteenRuns(
        [&g](int combo) {
            auto fx = torvigtest::makeTorvig();
            fx->setSampleRate(g.rate);
            fx->setParameter(kParamHighQuality, g.highQuality);
            fx->setParameter(kParamChannel, static_cast<float>(combo & 1));
            fx->setParameter(kParamRhythmLead, static_cast<float>((combo >> 1) & 1));
            fx->setParameter(kParamStack, static_cast<float>((combo >> 2) & 1));
            fx->setParameter(kParamStereo, static_cast<float>((combo >> 3) & 1));
            return fx;
        },
        kKnobs);
}

// Captured before any limit on out-of-range values or odd rates existed.
const std::uint64_t kCaptured[amptest::kRateGroupCount] = {
    0xcf4f0319aacdef64ull, // 44.1 kHz 4x
    0x5d506affdf2afcccull, // 44.1 kHz 8x
    0x320b3b04d2360cdeull, // 96 kHz 2x
    0x8309247b1e63c9b5ull, // 96 kHz 4x
    0xa555c6c375149fa4ull, // 11.025 kHz 4x
};

TEST(TorvigInRangeSound, EveryGridSettingKeepsItsBits)
{
    amptest::expectCapturedHashes(amptest::kRateGroups, kCaptured, renderGroup);
}

} // namespace
