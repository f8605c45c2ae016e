// What in-range settings sound like, pinned bit for bit: every voicing at every oversampling
// factor, through Bright and Boost, mono and stereo, with each knob at five values from 0 to 1
// (the ends included), changed block by block while the signal runs. Whatever the plug-in
// does about values or samples outside their range must leave these renders exactly as they
// are. The hashes were captured before any such handling existed; a change that moves one of
// them changes the sound of normal playing.
#include <gtest/gtest.h>

#include <cstdint>

#include "head_test_support.h"
#include "testing/in_range_sound_support.h"

namespace {

struct Case {
    const char* name;
    float channel, crunch, rate, highQuality;
};

const Case kCases[] = {
    {"clean 2x", 0.0f, 0.0f, 96000.0f, 0.0f},     {"clean 4x", 0.0f, 0.0f, 44100.0f, 0.0f},
    {"clean 8x", 0.0f, 0.0f, 44100.0f, 1.0f},     {"crunch 2x", 0.0f, 1.0f, 96000.0f, 0.0f},
    {"crunch 4x", 0.0f, 1.0f, 44100.0f, 0.0f},    {"crunch 8x", 0.0f, 1.0f, 44100.0f, 1.0f},
    {"overdrive 2x", 1.0f, 0.0f, 96000.0f, 0.0f}, {"overdrive 4x", 1.0f, 0.0f, 48000.0f, 0.0f},
    {"overdrive 8x", 1.0f, 0.0f, 44100.0f, 1.0f},
};
constexpr size_t kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

const std::uint64_t kCaptured[kCaseCount] = {
    0xe44d1c65be626cc9ull, // clean 2x
    0xf5ed4ad5877a7716ull, // clean 4x
    0x43bdc48f17d29cd7ull, // clean 8x
    0x64cebc2e5834b826ull, // crunch 2x
    0xc0b3972d99e67d42ull, // crunch 4x
    0xdc52f1372a8f2299ull, // crunch 8x
    0x638779cc7bfaa269ull, // overdrive 2x
    0xde0e416d976539caull, // overdrive 4x
    0x82bc63d37d75c0bcull, // overdrive 8x
};

constexpr VstInt32 kKnobs[] = {head::kParamInput,   head::kParamDrive1,   head::kParamDrive2,
                               head::kParamLow,     head::kParamMid,      head::kParamHigh,
                               head::kParamContour, head::kParamPowerAmp, head::kParamVolume};
constexpr float kKnobValues[] = {0.0f, 0.25f, 0.5f, 0.8f, 1.0f};

std::vector<float> renderCase(const Case& c)
{
    auto fx = headtest::makeHead();
    fx->setSampleRate(c.rate);
    fx->setParameter(head::kParamHighQuality, c.highQuality);
    fx->setParameter(head::kParamChannel, c.channel);
    fx->setParameter(head::kParamCleanCrunch, c.crunch);
    constexpr int kFrames = 128;
    std::vector<float> result;
    headtest::Block b(kFrames);
    int block = 0;
    for (float stereo : {0.0f, 1.0f}) {
        fx->setParameter(head::kParamStereo, stereo);
        for (int switches = 0; switches < 4; ++switches) {
            fx->setParameter(head::kParamBright, switches & 1 ? 1.0f : 0.0f);
            fx->setParameter(head::kParamBoost, switches & 2 ? 1.0f : 0.0f);
            for (int v = 0; v < 5; ++v) {
                // Each knob takes each value once, knobs in different positions at a time.
                for (int k = 0; k < 9; ++k)
                    fx->setParameter(kKnobs[k], kKnobValues[(v + k) % 5]);
                amptest::appendSignalBlock(*fx, b, block++, result);
            }
        }
    }
    return result;
}

TEST(HeadInRangeSound, EveryVoicingFactorSwitchAndKnobValueKeepsItsBits)
{
    amptest::expectCapturedHashes(kCases, kCaptured, [](const Case& c) { return amptest::fnv1a(renderCase(c)); });
}

} // namespace
