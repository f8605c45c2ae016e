// Stereo runs both sides in vector lanes; each side must keep exactly the bits it gets when the
// sides run one after the other, through every voicing, switch and factor, through a side that
// goes non-finite and restarts, and across mono/stereo changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "head_test_support.h"

namespace {

using headtest::Block;
using headtest::makeHead;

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

void apply(head::Pelvo& fx, const Setting& s)
{
    fx.setSampleRate(s.rate);
    fx.setParameter(head::kParamHighQuality, s.highQuality);
    fx.setParameter(head::kParamChannel, s.channel);
    fx.setParameter(head::kParamCleanCrunch, s.crunch);
    fx.setParameter(head::kParamBright, s.bright);
    fx.setParameter(head::kParamBoost, s.boost);
    fx.setParameter(head::kParamStereo, 1.0f);
    fx.setParameter(head::kParamDrive1, 0.8f);
    fx.setParameter(head::kParamDrive2, 0.7f);
}

enum class Path { Lanes, SidesInTurn };

// A run that exercises what can tell the paths apart: loud and quiet material, different on
// the two sides, a right side driven out of range (its state goes non-finite and restarts at
// the next block), a voicing switch, a tone-stack change and a mono stretch inside the run.
// Returns every output sample; `poisonedRight` reports whether the right side went non-finite
// while the left stayed finite.
std::vector<float> run(head::Pelvo& fx, const Setting& s, Path path, bool* poisonedRight = nullptr)
{
    constexpr int kFrames = 97; // not a power of two: the tone's block position varies
    std::vector<float> result;
    Block b(kFrames);
    auto process = [&](int k) {
        headtest::fillSignal(b, k * kFrames, k % 2 == 0 ? 0.4f : 0.9f);
        if (k == 3)
            for (int i = 10; i < 20; ++i)
                b.in[1][i] = i % 2 == 0 ? 3.4e38f : -3.4e38f;
        if (path == Path::Lanes)
            fx.processReplacing(b.inputs, b.outputs, kFrames);
        else
            fx.processReplacingSidesInTurn(b.inputs, b.outputs, kFrames);
        if (k == 3 && poisonedRight)
            *poisonedRight = !fx.side(1).stateIsFinite() && fx.side(0).stateIsFinite();
        result.insert(result.end(), b.out[0].begin(), b.out[0].end());
        result.insert(result.end(), b.out[1].begin(), b.out[1].end());
    };
    apply(fx, s);
    fx.setParameter(head::kParamInput, 1.0f);
    for (int k = 0; k < 12; ++k) {
        if (k == 5)
            fx.setParameter(head::kParamBright, 1.0f - s.bright);
        if (k == 6)
            fx.setParameter(head::kParamLow, 0.9f);
        fx.setParameter(head::kParamStereo, k == 8 ? 0.0f : 1.0f);
        process(k);
    }
    return result;
}

TEST(HeadStereoLanes, EverySideSampleEqualsTheSidesRunInTurn)
{
    for (const Setting& s : kSettings) {
        auto lanes = makeHead();
        auto inTurn = makeHead();
        bool poisoned = false;
        const std::vector<float> a = run(*lanes, s, Path::Lanes, &poisoned);
        const std::vector<float> b = run(*inTurn, s, Path::SidesInTurn);
        ASSERT_TRUE(poisoned) << s.name << ": the right side alone must go non-finite";
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_TRUE(headtest::bitIdentical({a[i]}, {b[i]})) << s.name << " sample " << i << ": " << a[i]
                                                                 << " vs " << b[i];
    }
}

std::uint64_t fnv1a(const std::vector<float>& samples)
{
    std::uint64_t h = 1469598103934665603ull;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(samples.data());
    for (size_t i = 0; i < samples.size() * sizeof(float); ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The same runs as rendered before the sides shared lanes (one side after the other): the
// lane path must not have moved a single bit of the head's sound.
TEST(HeadStereoLanes, RendersMatchTheSidesInTurnCapturedBeforeLanes)
{
    const std::uint64_t expected[] = {
        0xec5d534d3017a537ull, // clean 2x
        0x52fc27100c4d742dull, // clean bright 4x
        0x580d0b6a5b17b582ull, // crunch 4x
        0x81f23890f31b5801ull, // crunch bright 8x
        0x8530f6879387d26full, // overdrive boost 2x
        0xa053150d9fc2ec4aull, // overdrive bright boost 8x
        0xe4cad3f2737d8a3full, // overdrive 4x
    };
    static_assert(sizeof(expected) / sizeof(expected[0]) == sizeof(kSettings) / sizeof(kSettings[0]));
    for (size_t i = 0; i < sizeof(kSettings) / sizeof(kSettings[0]); ++i) {
        auto fx = makeHead();
        const std::uint64_t hash = fnv1a(run(*fx, kSettings[i], Path::Lanes));
        EXPECT_EQ(hash, expected[i]) << kSettings[i].name;
    }
}

} // namespace
