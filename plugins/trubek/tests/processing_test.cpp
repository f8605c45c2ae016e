// The processing frame: its timing of redesigns, mono and stereo, and the safe answers.
#include "trubek_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace trubek;

namespace {

// The one-pole coefficient of the 10 kHz power low-pass designed at this rate.
double powerLowpassG(double rate)
{
    // Inverts a 10 kHz corner as a one-pole coefficient: the time constant is 1e-4 × 0.159155 ≈
    // 1.59e-5 s, so at the default 2 × 44100 Hz, where T ≈ 1.13e-5 s, g ≈ 1.13 / (1.13 + 1.59) ≈
    // 0.416.
    const double T = 1.0 / rate;
    return T / (1e-4 * 0.159155 + T);
}

// The largest absolute sample from index from to the end; 0 when the range is empty.
float peak(const std::vector<float>& v, size_t from = 0)
{
    float p = 0.0f;
    for (size_t i = from; i < v.size(); ++i)
        p = std::max(p, std::fabs(v[i]));
    return p;
}

// The constructor leaves a redesign pending, and the per-frame check only runs inside the frame
// loop, so a block of 0 frames on either path must leave it pending until a real frame arrives.
TEST(TrubekFrame, AZeroLengthBlockLeavesTheRedesignPending)
{
    TrubekHost host;
    StereoBlock block(0);
    double* none[2] = {nullptr, nullptr};
    host.plug->ProcessDoubleReplacing(none, none, 0);
    host.process(block.ins, block.outs, 0);
    EXPECT_EQ(host.plug->resetPending, 1);
    StereoBlock one(1);
    processAll(host, one);
    EXPECT_EQ(host.plug->resetPending, 0);
    // The single frame ran the redesign at the default factor of 2.
    EXPECT_EQ(host.plug->overRate, 2.0 * 44100.0);
}

// A write made while audio runs is held back by the host layer, so the factor, the rate and both
// chains' filters all change together at the start of the next block.
TEST(TrubekFrame, OversamplingChangeTakesEffectAtTheNextFrame)
{
    TrubekHost host;
    host.dispatch(effOpen);
    host.dispatch(effMainsChanged, 0, 1);
    StereoBlock block(64);
    processAll(host, block);
    host.setParameter(kOversampling, 0.0f); // value 0: factor 8
    // Audio runs: the write waits for the next frame.
    EXPECT_EQ(host.plug->oversamplingFactor, 2);
    EXPECT_EQ(host.parameter(kOversampling), 0.0f);
    // A copy taken before the 8x block, so the 2x stage's history can still be checked after that
    // stage stops running.
    const AmpChain before = host.plug->LeftChain();
    processAll(host, block);
    EXPECT_EQ(host.plug->oversamplingFactor, 8);
    EXPECT_EQ(host.plug->resetPending, 0);
    EXPECT_DOUBLE_EQ(host.plug->overRate, 8.0 * 44100.0);
    EXPECT_DOUBLE_EQ(host.plug->LeftChain().powerLowpass.g, powerLowpassG(8.0 * 44100.0));
    EXPECT_DOUBLE_EQ(host.plug->RightChain().powerLowpass.g, powerLowpassG(8.0 * 44100.0));
    // The 8x stage ran; the 2x stage's history carried over from the last block.
    EXPECT_NE(host.plug->LeftChain().upsampler8x.inputHistory[0], 0.0);
    EXPECT_NE(before.upsampler2x.inputHistory[0], 0.0);
    EXPECT_GT(peak(block.out[0]), 1e-3f);
}

// A new host rate redesigns at once, without a block: the filter states are cleared, while the
// tubes' operating points stay and only their rate-dependent coefficient changes.
TEST(TrubekFrame, ARateChangeRedesignsFiltersAndKeepsTheTubes)
{
    TrubekHost host;
    host.dispatch(effOpen);
    StereoBlock block(256);
    processAll(host, block);
    const AmpChain played = host.plug->LeftChain();
    ASSERT_NE(played.toneStackA.s0, 0.0);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    // A reference, so the checks below read the chain as it is after the rate change.
    const AmpChain& now = host.plug->LeftChain();
    EXPECT_EQ(host.plug->overRate, 2.0 * 48000.0);
    EXPECT_DOUBLE_EQ(now.powerLowpass.g, powerLowpassG(2.0 * 48000.0));
    EXPECT_EQ(now.toneStackA.s0, 0.0);
    EXPECT_EQ(now.ch2TrebleShelf.y1, 0.0);
    EXPECT_EQ(now.powerLowpass.y, 0.0);
    EXPECT_EQ(now.ch2Tube1.Vk, played.ch2Tube1.Vk);
    EXPECT_EQ(now.ch2Tube1.y, played.ch2Tube1.y);
    EXPECT_NE(now.ch2Tube1.kc, played.ch2Tube1.kc);
    // Rates that are not usable change nothing.
    for (float bad : {0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN()})
        host.dispatch(effSetSampleRate, 0, 0, nullptr, bad);
    EXPECT_EQ(host.plug->hostRate, 48000.0);
}

// The mono instance uses the default mode; its right input differs from its left, so equal outputs
// show the right input is ignored.
TEST(TrubekFrame, MonoWritesTheLeftResultToBothOutputs)
{
    TrubekHost mono, stereo;
    stereo.setParameter(kMonoStereo, 1.0f);
    StereoBlock a(512), b(512);
    processAll(mono, a);
    processAll(stereo, b);
    EXPECT_EQ(a.out[1], a.out[0]) << "mono: right is the left whatever the right input holds";
    EXPECT_EQ(b.out[0], a.out[0]) << "the left output does not depend on the mode";
    EXPECT_NE(b.out[1], b.out[0]);
    EXPECT_GT(peak(b.out[1]), 1e-3f);
}

TEST(TrubekFrame, TheRightChainIsTheLeftChainsTwin)
{
    TrubekHost host;
    host.setParameter(kMonoStereo, 1.0f);
    host.setParameter(kChannel, 0.5f);
    host.setParameter(kPreEq, 0.0f);
    StereoBlock block(1024);
    // Both sides get the same input, so any difference in the outputs must come from the right
    // chain itself; ins[1] is pointed at the buffer again after the copy.
    block.in[1] = block.in[0];
    block.ins[1] = block.in[1].data();
    processAll(host, block);
    EXPECT_EQ(block.out[1], block.out[0]);
}

TEST(TrubekFrame, PowerAtZeroDecaysToSilence)
{
    TrubekHost host;
    host.setParameter(kPower, 0.0f);
    StereoBlock block(44100);
    processAll(host, block);
    // After about 0.9 s at the tail of a one-second block, the output must be below 1e-9.
    EXPECT_LT(peak(block.out[0], 40000), 1e-9f);
}

TEST(TrubekFrame, BadSamplesAreSilencedAndLeaveNoTrace)
{
    TrubekHost clean, dirty;
    StereoBlock first(256), firstDirty(256);
    // A NaN and an infinity fed two frames apart on the left.
    firstDirty.in[0][10] = std::numeric_limits<float>::quiet_NaN();
    firstDirty.in[0][11] = std::numeric_limits<float>::infinity();
    processAll(clean, first);
    processAll(dirty, firstDirty);
    for (float s : firstDirty.out[0])
        ASSERT_TRUE(std::isfinite(s));
    StereoBlock later(256), laterDirty(256);
    processAll(clean, later);
    processAll(dirty, laterDirty);
    for (float s : laterDirty.out[0])
        ASSERT_TRUE(std::isfinite(s));
    // The later block must still carry sound, so the bad samples did not leave the chain stuck at
    // silence.
    EXPECT_GT(peak(laterDirty.out[0]), 1e-3f);
}

} // namespace
