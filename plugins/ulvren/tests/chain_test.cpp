// The signal chain of both channels, through processReplacing and through its parts.
#include "ulvren_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ulvrentest;
using namespace ulvren;

// Frame counts of zero or below must leave the prefilled outputs at 7.0 and both side records byte
// for byte as they were.
TEST(UlvrenChain, EmptyBlocksWriteNothingAndChangeNoState)
{
    auto fx = makeUlvren();
    // Stereo is set and one block is rendered first, so the snapshots hold state from processing
    // rather than from construction.
    fx->setParameter(kParamStereo, 1.0f);
    render(*fx, 1);
    const UlvrenSideState a = fx->side(kSideA);
    const UlvrenSideState b = fx->side(kSideB);
    Block block(8, 7.0f);
    fillSignal(block, 0);
    for (VstInt32 frames : {0, -1, -512})
        fx->processReplacing(block.inputs, block.outputs, frames);
    for (int c = 0; c < 2; ++c)
        for (float v : block.out[c])
            EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(std::memcmp(&a, &fx->side(kSideA), sizeof a), 0);
    EXPECT_EQ(std::memcmp(&b, &fx->side(kSideB), sizeof b), 0);
}

TEST(UlvrenChain, MonoWritesTheLeftResultToBothOutputs)
{
    for (float channel : {0.0f, 1.0f}) {
        auto fx = makeUlvren();
        fx->setParameter(kParamChannel, channel);
        Block b(512);
        fillSignal(b, 0);
        for (int i = 0; i < b.frames(); ++i)
            b.in[1][i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : 5.0f;
        fx->processReplacing(b.inputs, b.outputs, b.frames());
        EXPECT_EQ(std::memcmp(b.out[0].data(), b.out[1].data(), b.out[0].size() * sizeof(float)), 0);
        double peak = 0.0;
        for (float v : b.out[0])
            peak = std::fmax(peak, std::fabs(v));
        EXPECT_GT(peak, 1e-3);
    }
}

// Exact equality, not a tolerance: volume 0 must yield true zeros in mono and in stereo.
TEST(UlvrenChain, VolumeZeroGivesExactZeros)
{
    for (float stereo : {0.0f, 1.0f}) {
        auto fx = makeUlvren();
        fx->setParameter(kParamStereo, stereo);
        fx->setParameter(kParamVolume, 0.0f);
        for (float v : render(*fx, 3))
            ASSERT_EQ(v, 0.0f);
    }
}

TEST(UlvrenChain, SoftClipLimitsOnlyThePositiveHalf)
{
    // For example, 40 maps to 40(1 - e^-1), about 25.28; 1e-6 stays within 1e-12 of itself because
    // the slope at 0 is 1; and 1e6 saturates at 40.
    const struct {
        double in, out, tolerance;
    } cases[] = {
        {-3.0, -3.0, 0.0},        {-1e6, -1e6, 0.0},         {0.0, 0.0, 0.0},
        {1e-6, 1e-6, 1e-12},      {40.0, 40.0 * (1.0 - std::exp(-1.0)), 1e-12},
        {1e6, 40.0, 1e-12},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(softClip(c.in), c.out, c.tolerance) << c.in;
}

TEST(UlvrenChain, ContourGainLaw)
{
    EXPECT_NEAR(contourGain(0.0), 0.0209, 1e-15);
    // 0.04 x (0.5225 + 0.5149 - 0.026925) = 0.04 x 1.010475 = 0.040419.
    EXPECT_NEAR(contourGain(0.5), 0.040419, 1e-15);
    EXPECT_NEAR(contourGain(1.0), 0.057784, 1e-15);
}

// Mix PLS 0 passes only T1's path, Mix PLS 1 only T2's shelved path: whatever state the other
// path holds does not reach the output; in between both do.
TEST(UlvrenChain, MixPlsChoosesBetweenTheParallelStages)
{
    auto fx = makeUlvren();
    render(*fx, 2);
    const struct {
        double mix;
        bool t1Heard, t2Heard;
    } cases[] = {{0.0, true, false}, {1.0, false, true}, {0.5, true, true}};
    for (const auto& c : cases) {
        const PreampControls controls = {kParallelChannel, 0, c.mix, driveGain(0.5)};
        // Each run starts from a copy of side A's state after two blocks, so the three runs differ
        // only by the disturbance.
        auto run = [&](void (*disturb)(UlvrenSideState&)) {
            UlvrenSideState s = fx->side(kSideA);
            disturb(s);
            std::vector<double> out;
            for (int i = 0; i < 64; ++i)
                out.push_back(processPreamp(s, 0.3 * std::sin(0.05 * i), controls, 176400.0));
            return out;
        };
        const auto plain = run([](UlvrenSideState&) {});
        const auto t1Disturbed = run([](UlvrenSideState& s) { s.t1.output += 5.0; });
        // The shelf after T2 is disturbed too, so every part of T2's path is shown to be silent at
        // Mix PLS 0.
        const auto t2Disturbed = run([](UlvrenSideState& s) {
            s.t2.output += 5.0;
            s.parallelShelf.y1 += 1.0;
        });
        // Vector inequality: any differing sample of the 64 counts as heard.
        EXPECT_EQ(plain != t1Disturbed, c.t1Heard) << c.mix;
        EXPECT_EQ(plain != t2Disturbed, c.t2Heard) << c.mix;
    }
}

TEST(UlvrenChain, SamplesThatAreNotFiniteEnterAsSilence)
{
    for (float stereo : {0.0f, 1.0f}) {
        auto clean = makeUlvren();
        auto dirty = makeUlvren();
        for (auto* fx : {clean.get(), dirty.get()})
            fx->setParameter(kParamStereo, stereo);
        Block a(300), b(300);
        fillSignal(a, 0);
        fillSignal(b, 0);
        const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
        // Bad samples sit at 10, 47, 84 and then every 37 frames; the clean run gets 0.0f there,
        // and (i + c) % 3 rotates NaN, +inf and -inf over both channels.
        for (int i = 10; i < 300; i += 37)
            for (int c = 0; c < 2; ++c) {
                a.in[c][i] = 0.0f;
                b.in[c][i] = bad[(i + c) % 3];
            }
        clean->processReplacing(a.inputs, a.outputs, 300);
        dirty->processReplacing(b.inputs, b.outputs, 300);
        // Bit-identical outputs mean each non-finite input acted exactly as a zero.
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(std::memcmp(a.out[c].data(), b.out[c].data(), 300 * sizeof(float)), 0) << stereo;
    }
}

// A state gone infinite or NaN (no knob value or host sample can make one any more, but a fault
// might) restarts from rest at the next block, side B with its own fourth stage, so the preamp
// sounds exactly like a fresh one, in both channels.
TEST(UlvrenChain, AStateGoneNonFiniteRestartsFromRest)
{
    for (float channel : {0.0f, 1.0f}) {
        auto settle = [channel](Ulvren& fx) {
            fx.setParameter(kParamChannel, channel);
            fx.setParameter(kParamStereo, 1.0f);
        };
        auto poisoned = makeUlvren();
        settle(*poisoned);
        render(*poisoned, 2);
        // The plug-in shows its sides read-only; the fixture reaches in as a fault would.
        const_cast<UlvrenSideState&>(poisoned->side(kSideA)).toneStack.s1 = std::numeric_limits<double>::quiet_NaN();
        const_cast<UlvrenSideState&>(poisoned->side(kSideB)).t4.cathodeVoltage =
            std::numeric_limits<double>::infinity();
        ASSERT_FALSE(poisoned->side(kSideA).stateIsFinite());
        ASSERT_FALSE(poisoned->side(kSideB).stateIsFinite());

        // The fresh plug-in never rendered, so matching it shows the poisoned one restarts from
        // the constructed rest state, not from its state before the fault.
        auto fresh = makeUlvren();
        settle(*fresh);
        EXPECT_TRUE(bitIdentical(render(*poisoned, 6), render(*fresh, 6))) << channel;
    }
}
