#include "pelvo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

struct Block {
    std::vector<float> in[2], out[2];
    float* inputs[2];
    float* outputs[2];
    explicit Block(int frames, float outFill = 0.0f)
    {
        for (int c = 0; c < 2; ++c) {
            in[c].assign(frames, 0.0f);
            out[c].assign(frames, outFill);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
};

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

TEST(HeadFrame, ZeroFramesWriteNothing)
{
    head::Pelvo fx(quietHost);
    Block block(4, 7.0f);
    fx.processReplacing(block.inputs, block.outputs, 0);
    for (int c = 0; c < 2; ++c)
        for (float v : block.out[c])
            EXPECT_EQ(v, 7.0f);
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
                EXPECT_LT(std::fabs(v), 1e-8f);
                anyNonZero = anyNonZero || v != 0.0f;
            }
        }
        EXPECT_TRUE(anyNonZero) << rate;
    }
}

} // namespace
