// What in-range settings sound like, pinned bit for bit: every oversampling factor, mono and
// stereo, with Gain, Tone and Volume each at five values from 0 to 1 (the ends included),
// changed while the signal runs and the smoothing follows, and a power-off stretch. Whatever
// the plug-in does about values or samples outside their range must leave these renders
// exactly as they are. The hashes were captured before any such handling existed; a change
// that moves one of them changes the sound of normal playing.
#include <gtest/gtest.h>

#include <cstdint>

#include "testing/in_range_sound_support.h"
#include "zolvend_test_support.h"

namespace {

struct Case {
    const char* name;
    float oversampling, stereo;
};

const Case kCases[] = {
    {"2x mono", 0.0f, 0.0f}, {"4x mono", 0.5f, 0.0f}, {"8x mono", 1.0f, 0.0f},
    {"2x stereo", 0.0f, 1.0f}, {"4x stereo", 0.5f, 1.0f}, {"8x stereo", 1.0f, 1.0f},
};
constexpr size_t kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

const std::uint64_t kCaptured[kCaseCount] = {
    0xb7f91993933c4863ull, // 2x mono
    0x4404905963f9b29full, // 4x mono
    0xda6dfbf6390267cbull, // 8x mono
    0x384a7b87aa5abca4ull, // 2x stereo
    0x2189a05394c80b1bull, // 4x stereo
    0x6e3ef294e791e50bull, // 8x stereo
};

constexpr VstInt32 kKnobs[] = {zolvend::kParamGain, zolvend::kParamTone, zolvend::kParamVolume};
constexpr float kKnobValues[] = {0.0f, 0.25f, 0.5f, 0.8f, 1.0f};

std::vector<float> renderCase(const Case& c)
{
    auto fx = zolvendtest::makeZolvend();
    fx->setSampleRate(44100.0f);
    fx->setParameter(zolvend::kParamOversampling, c.oversampling);
    fx->setParameter(zolvend::kParamStereo, c.stereo);
    fx->setParameter(zolvend::kParamPower, 1.0f);
    constexpr int kFrames = 256;
    std::vector<float> result;
    amptest::Block b(kFrames);
    int block = 0;
    for (int round = 0; round < 3; ++round) {
        for (int v = 0; v < 5; ++v) {
            for (int k = 0; k < 3; ++k)
                fx->setParameter(kKnobs[k], kKnobValues[(v + 2 * k + round) % 5]);
            // Three blocks per setting: the smoothing is still on its way at the end.
            for (int n = 0; n < 3; ++n) {
                fx->setParameter(zolvend::kParamPower, block == 20 ? 0.0f : 1.0f);
                amptest::appendSignalBlock(*fx, b, block++, result);
            }
        }
    }
    return result;
}

TEST(ZolvendInRangeSound, EveryFactorAndKnobValueKeepsItsBits)
{
    amptest::expectCapturedHashes(kCases, kCaptured, [](const Case& c) { return amptest::fnv1a(renderCase(c)); });
}

} // namespace
