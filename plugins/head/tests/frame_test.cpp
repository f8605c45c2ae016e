#include "head_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using headtest::Block;
using headtest::makeHead;
using headtest::quietHost;

TEST(HeadFrame, OversamplingFactorFollowsTheHostRate)
{
    const struct {
        float rate;
        int factor;
    } cases[] = {{44100.0f, 4}, {48000.0f, 4}, {49999.0f, 4}, {50000.0f, 2}, {96000.0f, 2}};
    head::Pelvo fx(quietHost);
    for (const auto& c : cases) {
        fx.setSampleRate(c.rate);
        EXPECT_EQ(fx.getOversamplingFactor(), c.factor) << c.rate;
        EXPECT_NEAR(fx.getOversampledRate(), c.factor * static_cast<double>(c.rate), 1e-6);
    }
}

TEST(HeadFrame, ZeroFramesWriteNothingAndChangeNoState)
{
    auto fx = makeHead();
    const head::HeadSideState before = fx->side(0);
    Block block(4, 7.0f);
    fx->processReplacing(block.inputs, block.outputs, 0);
    for (int c = 0; c < 2; ++c)
        for (float v : block.out[c])
            EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(std::memcmp(&before, &fx->side(0), sizeof(before)), 0);
}

TEST(HeadFrame, MonoWritesTheLeftResultToBothOutputs)
{
    head::Pelvo fx(quietHost);
    Block block(512);
    for (int i = 0; i < 512; ++i) {
        block.in[0][i] = 0.3f * std::sin(0.05f * i);
        block.in[1][i] = 0.9f * std::cos(0.11f * i); // must not matter in mono
    }
    fx.processReplacing(block.inputs, block.outputs, 512);
    double energy = 0.0;
    for (int i = 0; i < 512; ++i) {
        EXPECT_EQ(block.out[1][i], block.out[0][i]);
        energy += block.out[0][i] * block.out[0][i];
    }
    EXPECT_GT(energy, 1.0);
}

TEST(HeadFrame, SilenceCarriesOnlyTheTinyToneAtEveryFactor)
{
    for (float rate : {44100.0f, 96000.0f}) {
        head::Pelvo fx(quietHost);
        fx.setSampleRate(rate);
        Block block(256);
        bool anyNonZero = false;
        for (int run = 0; run < 8; ++run) {
            fx.processReplacing(block.inputs, block.outputs, 256);
            for (float v : block.out[0]) {
                ASSERT_TRUE(std::isfinite(v));
                EXPECT_LT(std::fabs(v), 1e-6f);
                anyNonZero = anyNonZero || v != 0.0f;
            }
        }
        EXPECT_TRUE(anyNonZero) << rate;
    }
}

// Side B keeps its state while mono is selected and resumes from it: a stereo run
// interrupted by a mono stretch matches, on the right output, a run where side B only
// ever saw the stereo blocks.
TEST(HeadFrame, SideBResumesWhereMonoLeftIt)
{
    auto interrupted = makeHead();
    auto straight = makeHead();
    interrupted->setParameter(head::kParamStereo, 1.0f);
    straight->setParameter(head::kParamStereo, 1.0f);
    Block a(128), b(128);
    headtest::fillSignal(a, 0);
    interrupted->processReplacing(a.inputs, a.outputs, 128);
    straight->processReplacing(a.inputs, a.outputs, 128);
    interrupted->setParameter(head::kParamStereo, 0.0f);
    headtest::fillSignal(b, 128);
    interrupted->processReplacing(b.inputs, b.outputs, 128);
    interrupted->setParameter(head::kParamStereo, 1.0f);
    EXPECT_EQ(std::memcmp(&interrupted->side(1), &straight->side(1), sizeof(head::HeadSideState)), 0);
}

TEST(HeadFrame, VolumeZeroGivesExactZeros)
{
    auto fx = makeHead();
    fx->setParameter(head::kParamVolume, 0.0f);
    fx->setParameter(head::kParamStereo, 1.0f);
    for (float v : headtest::render(*fx, 4))
        ASSERT_EQ(v, 0.0f);
}

// Samples, values and rates outside what a host should send: the plug-in keeps producing
// finite output, and a bad host sample does not silence it for good.
TEST(HeadFrame, BadInputKeepsOutputFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto fx = makeHead();
    fx->setParameter(head::kParamStereo, 1.0f);
    Block block(64);
    headtest::fillSignal(block, 0);
    block.in[0][3] = nan;
    block.in[1][5] = inf;
    block.in[0][7] = -inf;
    fx->processReplacing(block.inputs, block.outputs, 64);
    for (float v : block.out[0])
        ASSERT_TRUE(std::isfinite(v));
    // Still alive: a later signal is heard.
    std::vector<float> out = headtest::render(*fx, 8);
    double energy = 0.0;
    for (float v : out) {
        ASSERT_TRUE(std::isfinite(v));
        energy += v * v;
    }
    EXPECT_GT(energy, 1.0);

    for (float rate : {0.0f, -44100.0f, nan, inf}) {
        fx->setSampleRate(rate);
        EXPECT_EQ(fx->getSampleRate(), 44100.0f);
        EXPECT_EQ(fx->getOversamplingFactor(), 4);
    }
    for (float rate : {1.0e7f, 3.0e38f}) {
        auto big = makeHead();
        big->setSampleRate(rate);
        for (float v : headtest::render(*big, 4))
            ASSERT_TRUE(std::isfinite(v)) << rate;
    }
    for (float value : {-1.0f, 2.0f, 1.0e30f, -1.0e30f, 3.0e38f}) {
        auto odd = makeHead();
        for (VstInt32 index = 0; index < head::kParamCount; ++index)
            odd->setParameter(index, value);
        for (float v : headtest::render(*odd, 2))
            ASSERT_TRUE(std::isfinite(v)) << value;
    }
}

// A value far out of range drives the filter and stage states to infinity or NaN, from which
// they never recover on their own. Once the values are sane again the next block starts the
// poisoned sides from rest, so the plug-in sounds exactly like a fresh one, in every voicing
// and in stereo.
TEST(HeadFrame, AStateGoneNonFiniteRestartsFromRestOnceValuesAreSane)
{
    const struct {
        const char* name;
        float channel, crunch, stereo;
    } cases[] = {{"clean mono", 0.0f, 0.0f, 0.0f}, {"crunch stereo", 0.0f, 1.0f, 1.0f}, {"overdrive stereo", 1.0f, 0.0f, 1.0f}};
    for (const auto& c : cases) {
        auto settle = [&c](head::Pelvo& fx) {
            fx.setParameter(head::kParamChannel, c.channel);
            fx.setParameter(head::kParamCleanCrunch, c.crunch);
            fx.setParameter(head::kParamStereo, c.stereo);
        };
        auto poisoned = makeHead();
        settle(*poisoned);
        headtest::render(*poisoned, 2);
        poisoned->setParameter(head::kParamInput, 1.0e30f);
        poisoned->setParameter(head::kParamLow, 1.0e10f);
        headtest::render(*poisoned, 2);
        ASSERT_FALSE(poisoned->side(0).stateIsFinite()) << c.name << ": the values must poison the state";
        poisoned->setParameter(head::kParamInput, 0.5f);
        poisoned->setParameter(head::kParamLow, 0.5f);

        auto fresh = makeHead();
        settle(*fresh);
        EXPECT_TRUE(headtest::bitIdentical(headtest::render(*poisoned, 6), headtest::render(*fresh, 6))) << c.name;
    }
}

} // namespace

