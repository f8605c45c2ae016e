// Stereo runs both sides in vector lanes; each side must keep exactly the bits it gets when the
// sides run one after the other, through both channels, rhythm and lead, both stacks and the
// factors, a side that goes non-finite and restarts, mono stretches, moving pots and a
// quality change (a redesign the audio thread runs inside the stereo stretch).
#include <gtest/gtest.h>

#include "testing/stereo_lanes_support.h"
#include "torvig_test_support.h"

namespace {

using amptest::StereoPath;

struct Setting {
    const char* name;
    float channel, lead, stack, rate, highQuality;
};

const Setting kSettings[] = {
    {"channel 1 rhythm 2x", 0.0f, 0.0f, 0.0f, 96000.0f, 0.0f},
    {"channel 1 lead stack 1 4x", 0.0f, 1.0f, 1.0f, 44100.0f, 0.0f},
    {"channel 2 lead 4x", 1.0f, 1.0f, 0.0f, 44100.0f, 0.0f},
    {"channel 2 rhythm stack 1 8x", 1.0f, 0.0f, 1.0f, 44100.0f, 1.0f},
};
constexpr size_t kSettingCount = sizeof(kSettings) / sizeof(kSettings[0]);

// The setting, then the drive and presence moved, the quality flipped and the channel switched
// inside the run.
std::vector<float> run(torvig::Pelvo& fx, const Setting& s, StereoPath path, bool* poisonedRight = nullptr)
{
    auto change = [&s](torvig::Pelvo& p, int k) {
        if (k == 0) {
            p.setSampleRate(s.rate);
            p.setParameter(torvig::kParamHighQuality, s.highQuality);
            p.setParameter(torvig::kParamChannel, s.channel);
            p.setParameter(torvig::kParamRhythmLead, s.lead);
            p.setParameter(torvig::kParamStack, s.stack);
            p.setParameter(torvig::kParamDrive, 0.8f);
            p.setParameter(torvig::kParamInput, 1.0f);
        }
        if (k == 4)
            p.setParameter(torvig::kParamDrive, 0.3f);
        if (k == 5)
            p.setParameter(torvig::kParamPresence, 0.9f);
        if (k == 6)
            p.setParameter(torvig::kParamHighQuality, 1.0f - s.highQuality);
        if (k == 9)
            p.setParameter(torvig::kParamChannel, 1.0f - s.channel);
    };
    return amptest::stereoLaneRun(fx, path, torvig::kParamStereo, change, poisonedRight);
}

// Each side's every sample equals the sides run one after the other, and the renders equal
// those captured before the sides shared lanes (one side after the other): the lane path moves
// not a single bit of the sound.
const std::uint64_t kCapturedBeforeLanes[kSettingCount] = {
    0x46c549888c88f55aull, // channel 1 rhythm 2x
    0x45b96d07fea239a9ull, // channel 1 lead stack 1 4x
    0x614a146be2707a17ull, // channel 2 lead 4x
    0x7658ca3f6bbef38bull, // channel 2 rhythm stack 1 8x
};

TEST(TorvigStereoLanes, EverySideSampleEqualsTheSidesRunInTurn)
{
    amptest::expectLanesKeepEveryBit(torvigtest::makeTorvig, kSettings, kCapturedBeforeLanes, run);
}

} // namespace
