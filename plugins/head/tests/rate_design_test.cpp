/*
 * Tests of how the head picks its oversampling factor from the host rate and the quality switch,
 * what construction and a rate change leave in the side records, and how the head behaves when
 * rate, program, knob and chunk changes arrive from another thread while audio runs. Most cases
 * build a fresh head with makeHead, so nothing carries over from earlier settings.
 */
#include "head_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace head;
using headtest::makeHead;

TEST(HeadRateDesign, FactorFromRateAndQuality)
{
    struct Case {
        float rate;
        float quality;
        int factor;
    };
    // High quality doubles the factor at every rate. 44100 and 48000 start at 4 and 50000 and
    // 96000 start at 2, so the rate where the factor halves lies between 48000 and 50000.
    const Case cases[] = {{44100.0f, 0.0f, 4}, {44100.0f, 1.0f, 8}, {48000.0f, 0.0f, 4}, {48000.0f, 1.0f, 8},
                          {50000.0f, 0.0f, 2}, {50000.0f, 1.0f, 4}, {96000.0f, 0.0f, 2}, {96000.0f, 1.0f, 4}};
    for (const Case& c : cases) {
        // A fresh instance for each case, so an earlier rate or quality cannot affect the factor
        // read here.
        auto fx = makeHead();
        fx->setSampleRate(c.rate);
        fx->setParameter(kParamHighQuality, c.quality);
        EXPECT_EQ(fx->getOversamplingFactor(), c.factor) << c.rate << "/" << c.quality;
    }
}

// After construction at 44100 Hz the stages are set up at 4 x 44100 = 176400 Hz.
TEST(HeadRateDesign, ConstructorSetsUpTheStagesAtTheChosenRate)
{
    auto fx = makeHead();
    EXPECT_EQ(fx->getOversamplingFactor(), 4);
    // Both side records must hold the same design values.
    for (int s = 0; s < 2; ++s) {
        const TriodeStage& input = fx->side(s).inputStage;
        EXPECT_NEAR(input.plateVoltage, 207.61513, 5e-6);
        EXPECT_NEAR(input.cathodeVoltage, 1.2467853, 5e-8);
        EXPECT_NEAR(input.cathodeCoefficient, 5.6511365, 5e-8);
        EXPECT_NEAR(input.couplingCoefficient, 0.99989816, 5e-9);
        EXPECT_EQ(fx->side(s).cleanStage1.Ck, 5e-9);
        EXPECT_EQ(fx->side(s).overdriveStage1.Rg, 470000.0);
        EXPECT_EQ(fx->side(s).crunchStage2.supply, 378.0);
    }
}

TEST(HeadRateDesign, DcBlockerAnswersSilenceWithExactZeros)
{
    for (float rate : {44100.0f, 96000.0f}) {
        auto fx = makeHead();
        fx->setSampleRate(rate);
        // A copy, so feeding it samples here leaves the instance's own filter untouched.
        Biquad dc = fx->side(1).dcBlocker; // designed even in mono
        for (int i = 0; i < 100; ++i) {
            double x = 0.0;
            // Silence goes through the power-amp curve first, as in the chain. The blocker must
            // then give exactly 0.0, not a small residue, on each of the 100 samples.
            applyPowerAmpCurve(x);
            Biquad::process(dc, x);
            ASSERT_EQ(x, 0.0);
        }
    }
}

// A redesign restarts the filters; the resamplers and triode stages carry on.
TEST(HeadRateDesign, RedesignKeepsResamplersAndStages)
{
    auto fx = makeHead();
    // Processing first moves the state away from its construction values, so equality after the
    // redesign shows the state was kept, not rebuilt.
    headtest::render(*fx, 2);
    // A value copy, because after the redesign the reference below sees the changed record.
    const HeadSideState before = fx->side(0);
    fx->setSampleRate(48000.0f);
    const HeadSideState& after = fx->side(0);
    EXPECT_EQ(std::memcmp(after.stage1Up.inputHistory, before.stage1Up.inputHistory,
                          sizeof(before.stage1Up.inputHistory)),
              0);
    EXPECT_EQ(after.inputStage.plateVoltage, before.inputStage.plateVoltage);
    EXPECT_EQ(after.inputStage.output, before.inputStage.output);
    // The rate-derived coefficient must change while the voltages and output carry over.
    EXPECT_NE(after.inputStage.cathodeCoefficient, before.inputStage.cathodeCoefficient);
    EXPECT_EQ(after.cleanShelf.y1, 0.0);
    EXPECT_EQ(after.toneStack.s0, 0.0);
    // The blocker restarts with its input history at the power-amp rest value, not at 0, matching
    // what the curve gives for silence.
    EXPECT_EQ(after.dcBlocker.x1, kPowerAmpRestValue);
}

// Fills the unused dispatcher arguments with zeros so calls below name only what they set.
VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f)
{
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

// Rate changes, program and chunk loads and knob writes from another thread while the audio
// thread processes: no block interleaves with a change (ThreadSanitizer finds no race) and
// every output stays finite.
TEST(HeadRateDesign, ChangesFromAnotherThreadNeverTearABlock)
{
    auto owned = makeHead();
    AEffect* e = owned->getAeffect();
    // The bank is captured once, before the audio thread starts, and reloaded in every round.
    std::vector<unsigned char> bank = headtest::chunkBytes(*owned, false);
    std::atomic<bool> done{false};
    std::atomic<bool> allFinite{true};
    // Loops 64-frame blocks until done is set, and clears allFinite on any non-finite output from
    // either channel.
    std::thread audio([&] {
        headtest::Block block(64);
        headtest::fillSignal(block, 0);
        while (!done.load()) {
            e->processReplacing(e, block.inputs, block.outputs, 64);
            for (int c = 0; c < 2; ++c)
                for (float v : block.out[c])
                    if (!std::isfinite(v))
                        allFinite = false;
        }
    });
    const float rates[] = {44100.0f, 96000.0f, 48000.0f};
    // 30 rounds cycle through three rates, ten programs and several knob positions, so changes
    // land at many points in the audio thread's loop.
    for (int k = 0; k < 30; ++k) {
        dispatch(e, effSetSampleRate, 0, 0, nullptr, rates[k % 3]);
        dispatch(e, effSetProgram, 0, k % 10);
        e->setParameter(e, kParamChannel, (k % 3) / 2.0f);
        e->setParameter(e, kParamStereo, (k % 2) * 1.0f);
        e->setParameter(e, kParamLow, (k % 7) / 7.0f);
        e->setParameter(e, kParamHighQuality, (k % 4) / 3.0f);
        // A fresh copy for each load, so every round hands the same bytes to effSetChunk.
        std::vector<unsigned char> copy = bank;
        dispatch(e, effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data());
    }
    done = true;
    audio.join();
    EXPECT_TRUE(allFinite.load());
}

} // namespace
