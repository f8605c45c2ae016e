// The audio entries with the buffers and lengths a careless host may pass.
#include "fixture_support.h"

#include <array>
#include <vector>

using mirox::host::LoadedPlugin;

namespace {

constexpr VstInt32 kFrames = 32;
constexpr float kInput = 0.5f;
constexpr float kStale = 7.0f; // what the outputs hold before a call

// Each test gets a plug-in resumed at 48 kHz with 32-frame blocks, inputs at kInput and outputs at
// kStale, so any output sample left unwritten stays visible.
class Processing : public ::testing::Test {
protected:
    void SetUp() override
    {
        plugin = loadFixture();
        ASSERT_TRUE(plugin);
        plugin->setSampleRate(48000.0f);
        plugin->setBlockSize(kFrames);
        plugin->resume();
        for (auto& channel : in)
            channel.fill(kInput);
        for (auto& channel : out)
            channel.fill(kStale);
    }

    // The exact compare holds because the gains used here (1 and 0.25) give exact float products
    // with 0.5.
    bool outputsAre(float value) const
    {
        for (const auto& channel : out)
            for (float s : channel)
                if (s != value)
                    return false;
        return true;
    }

    std::unique_ptr<LoadedPlugin> plugin;
    std::array<std::array<float, kFrames>, 2> in;
    std::array<std::array<float, kFrames>, 2> out;
    // Members are initialised in declaration order, so in and out exist before these pointers into
    // them are taken.
    float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
};

// Program 0 has gain 1, so the output equals the input; program 1 has gain 0.25, giving 0.125.
TEST_F(Processing, ProgramGainReachesTheOutput)
{
    plugin->process(ins, outs, kFrames);
    EXPECT_TRUE(outputsAre(kInput));
    plugin->setProgram(1);
    plugin->process(ins, outs, kFrames);
    EXPECT_TRUE(outputsAre(kInput * fixture_facts::kProgramGains[1]));
}

TEST_F(Processing, NonPositiveLengthsWriteNothing)
{
    // The last length is the most negative VstInt32. Each length goes through LoadedPlugin and
    // then straight through the record's process pointer, and neither path may touch the outputs.
    for (VstInt32 frames : {0, -1, -kFrames, static_cast<VstInt32>(0x80000000u)}) {
        plugin->process(ins, outs, frames);
        EXPECT_TRUE(outputsAre(kStale)) << frames;
        plugin->effect()->process(plugin->effect(), ins, outs, frames);
        EXPECT_TRUE(outputsAre(kStale)) << frames;
    }
}

// A null input array, or a single null channel, silences both outputs instead of leaving them
// stale.
TEST_F(Processing, MissingInputsGiveSilence)
{
    plugin->process(nullptr, outs, kFrames);
    EXPECT_TRUE(outputsAre(0.0f));

    out[0].fill(kStale);
    out[1].fill(kStale);
    float* oneMissing[2] = {in[0].data(), nullptr};
    plugin->process(oneMissing, outs, kFrames);
    EXPECT_TRUE(outputsAre(0.0f));
}

TEST_F(Processing, MissingOutputsAreSurvived)
{
    plugin->process(ins, nullptr, kFrames);
    float* oneMissing[2] = {out[0].data(), nullptr};
    plugin->process(ins, oneMissing, kFrames);
    // The output that exists is silenced rather than left stale.
    for (float s : out[0])
        EXPECT_EQ(s, 0.0f);
    // These direct calls check only that the null buffers are survived.
    plugin->effect()->process(plugin->effect(), ins, nullptr, kFrames);
    plugin->effect()->process(plugin->effect(), nullptr, outs, kFrames);
}

// A call with null buffers and a call with a negative length must leave nothing behind that spoils
// the next valid block.
TEST_F(Processing, ProcessingContinuesAfterABadCall)
{
    plugin->process(nullptr, nullptr, kFrames);
    plugin->process(ins, outs, -5);
    plugin->process(ins, outs, kFrames);
    EXPECT_TRUE(outputsAre(kInput));
}

TEST_F(Processing, CloseWhileResumedIsClean)
{
    plugin->process(ins, outs, kFrames);
    // Closing while resumed releases the effect, and effect() then returns null.
    plugin->close();
    EXPECT_EQ(plugin->effect(), nullptr);
}

} // namespace
