// The dispatcher's defaults and its guards against indexes, pointers and rates a host
// should not send.
#include "fixture_support.h"

#include <climits>
#include <cmath>
#include <limits>

using mirox::host::LoadedPlugin;

namespace {

// SetUp loads the fixture before every test; a failed load stops the test at the assertion.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        plugin = loadFixture();
        ASSERT_TRUE(plugin);
    }
    std::unique_ptr<LoadedPlugin> plugin;
};

// Checks the dispatcher defaults as the fixture leaves them: 32-bit precision only (value 0
// accepted, 1 refused), no canDo, 0 for an unknown opcode such as 9999, and no editor rectangle or
// open.
TEST_F(Dispatcher, Defaults)
{
    char feature[] = "receiveVstMidiEvent";
    EXPECT_EQ(plugin->dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, feature), 0);
    EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, nullptr), 0);
    EXPECT_EQ(plugin->dispatch(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(plugin->dispatch(effSetProcessPrecision, 0, 0), 1);
    EXPECT_EQ(plugin->dispatch(effSetProcessPrecision, 0, 1), 0);
    EXPECT_EQ(plugin->dispatch(effProcessEvents), 0);
    EXPECT_EQ(plugin->dispatch(effEditGetRect), 0);
    EXPECT_EQ(plugin->dispatch(effEditOpen), 0);
    EXPECT_EQ(plugin->dispatch(effCanBeAutomated, 0), 1);
    // Automation is bounded by numParams: index 0 passes, while kNumParams and -1 fail.
    EXPECT_EQ(plugin->dispatch(effCanBeAutomated, fixture_facts::kNumParams), 0);
    EXPECT_EQ(plugin->dispatch(effCanBeAutomated, -1), 0);
    EXPECT_EQ(plugin->dispatch(9999), 0);
    EXPECT_EQ(plugin->vendorVersion(), 1234);
    EXPECT_EQ(plugin->program(), 0);
}

TEST_F(Dispatcher, SetProgramTakesOnlyExistingPrograms)
{
    struct Case {
        VstIntPtr request;
        VstInt32 expected; // program current afterwards, starting from 1
    };
    // Every case restarts from program 1, so an ignored request shows as 1. INT_MAX + 1 and -2^40
    // test that the pointer-sized value is compared before it is narrowed.
    const Case cases[] = {
        {0, 0},
        {2, 2},
        {-1, 1},
        {fixture_facts::kNumPrograms, 1},
        {100, 1},
        {INT_MAX, 1},
        {INT_MIN, 1},
        {static_cast<VstIntPtr>(INT_MAX) + 1, 1},
        {-(static_cast<VstIntPtr>(1) << 40), 1},
    };
    for (const Case& c : cases) {
        plugin->setProgram(1);
        plugin->dispatch(effSetProgram, 0, c.request);
        EXPECT_EQ(plugin->program(), c.expected) << "request " << c.request;
    }
}

TEST_F(Dispatcher, ProgramChangeAppliesTheProgram)
{
    for (VstInt32 p = 0; p < fixture_facts::kNumPrograms; ++p) {
        plugin->setProgram(p);
        EXPECT_FLOAT_EQ(plugin->parameter(fixture_facts::kGain), fixture_facts::kProgramGains[p]);
    }
}

TEST_F(Dispatcher, OutOfRangeParametersGiveZeroAndWriteNothing)
{
    const VstInt32 badIndexes[] = {-1, fixture_facts::kNumParams, 1000, INT_MIN, INT_MAX};
    for (VstInt32 index : badIndexes) {
        EXPECT_EQ(plugin->parameter(index), 0.0f) << index;
        // These stray sets are checked below to have changed no valid parameter.
        plugin->setParameter(index, 0.75f);
        for (VstInt32 opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel}) {
            const auto reply = plugin->queryText(opcode, index);
            // No bytes written shows the dispatcher returned before any scratch copy.
            EXPECT_EQ(reply.bytesWritten, 0) << "opcode " << opcode << " index " << index;
            EXPECT_EQ(reply.result, 0);
        }
    }
    // The stray writes landed nowhere.
    EXPECT_FLOAT_EQ(plugin->parameter(fixture_facts::kGain), 1.0f);
    for (VstInt32 i = 1; i < fixture_facts::kNumParams; ++i)
        EXPECT_EQ(plugin->parameter(i), 0.0f) << i;
}

TEST_F(Dispatcher, ParameterRoundTripAndDisplays)
{
    struct Case {
        VstInt32 index;
        float value;
        const char* display;
        const char* label;
    };
    // Gain displays go through dB2string and float2string. For 0.5, 20·log10(0.5) ≈ -6.0206; at
    // six decimals, "-6.020600" needs nine characters, so under the eight-character limit these
    // texts imply it falls back to five decimals, "-6.02060". For 1.0, "0.000000" fits exactly,
    // and 0 gives "-oo".
    const Case cases[] = {
        {fixture_facts::kGain, 1.0f, "0.000000", "dB"},
        {fixture_facts::kGain, 0.5f, "-6.02060", "dB"},
        {fixture_facts::kGain, 0.0f, "-oo", "dB"},
        {fixture_facts::kQuality, 0.7f, "1", ""},
        {fixture_facts::kQuality, 0.2f, "0", ""},
        {fixture_facts::kLongName, 0.5f, "0.500000", ""},
    };
    for (const Case& c : cases) {
        plugin->setParameter(c.index, c.value);
        EXPECT_EQ(plugin->parameter(c.index), c.value);
        EXPECT_EQ(plugin->parameterDisplay(c.index), c.display) << c.index << " " << c.value;
        EXPECT_EQ(plugin->parameterLabel(c.index), c.label) << c.index;
    }
}

TEST_F(Dispatcher, AutomatedParameterReachesTheHost)
{
    plugin->clearAutomations();
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, fixture_facts::kLongName, fixture_facts::kAutomateRequest,
                               nullptr, 0.375f),
              1);
    const auto reports = plugin->automations();
    // Exactly one report means one host notification for the automated set.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, fixture_facts::kLongName);
    EXPECT_EQ(reports[0].value, 0.375f);
    // The plug-in's own value was set before the host heard of it.
    EXPECT_EQ(plugin->parameter(fixture_facts::kLongName), 0.375f);
}

TEST_F(Dispatcher, ChunkGuards)
{
    unsigned char bytes[fixture_facts::kProgramRecordSize] = {};
    // Each refused call meets a dispatcher guard: a null ptr for getChunk, then a size of 0, null
    // data, a negative size and a size just over INT_MAX for setChunk.
    EXPECT_EQ(plugin->dispatch(effGetChunk, 0, 0, nullptr), 0);
    EXPECT_EQ(plugin->dispatch(effGetChunk, 1, 0, nullptr), 0);
    EXPECT_EQ(plugin->dispatch(effSetChunk, 1, 0, bytes), 0);
    EXPECT_EQ(plugin->dispatch(effSetChunk, 1, sizeof(bytes), nullptr), 0);
    EXPECT_EQ(plugin->dispatch(effSetChunk, 1, -static_cast<VstIntPtr>(sizeof(bytes)), bytes), 0);
    EXPECT_EQ(plugin->dispatch(effSetChunk, 1, static_cast<VstIntPtr>(INT_MAX) + 1, bytes), 0);
    // The refused calls changed nothing.
    EXPECT_FLOAT_EQ(plugin->parameter(fixture_facts::kGain), 1.0f);
}

TEST_F(Dispatcher, ChunksRoundTripByteForByte)
{
    const auto bank = plugin->getChunk(false);
    const auto preset = plugin->getChunk(true);
    // A bank is kNumPrograms records and a preset is one record.
    ASSERT_EQ(bank.size(), fixture_facts::kNumPrograms * fixture_facts::kProgramRecordSize);
    ASSERT_EQ(preset.size(), fixture_facts::kProgramRecordSize);

    plugin->setProgram(2);
    plugin->setParameter(fixture_facts::kGain, 0.125f);
    // Loading the bank restores program 2's stored gain over the 0.125 just set, and the bank then
    // reads back byte for byte.
    EXPECT_EQ(plugin->setChunk(bank, false), 1);
    EXPECT_FLOAT_EQ(plugin->parameter(fixture_facts::kGain), fixture_facts::kProgramGains[2]);
    EXPECT_EQ(plugin->getChunk(false), bank);

    // Program 0's record into program 2.
    EXPECT_EQ(plugin->setChunk(preset, true), 1);
    EXPECT_EQ(plugin->getChunk(true), preset);
    EXPECT_FLOAT_EQ(plugin->parameter(fixture_facts::kGain), fixture_facts::kProgramGains[0]);
}

TEST_F(Dispatcher, UnusableSampleRatesAreIgnored)
{
    plugin->setSampleRate(48000.0f);
    // In this fixture, effGetTailSize answers with the current rate, so the reply shows which rate
    // was kept.
    ASSERT_EQ(plugin->dispatch(effGetTailSize), 48000);
    // -0.0f is caught too, because it does not compare greater than 0.
    const float bad[] = {0.0f, -44100.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float rate : bad) {
        plugin->dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        EXPECT_EQ(plugin->dispatch(effGetTailSize), 48000) << rate;
    }
    plugin->setSampleRate(96000.0f);
    EXPECT_EQ(plugin->dispatch(effGetTailSize), 96000);
}

TEST_F(Dispatcher, UnusableBlockSizesAreHarmless)
{
    for (VstIntPtr size : {static_cast<VstIntPtr>(0), static_cast<VstIntPtr>(-1),
                           static_cast<VstIntPtr>(INT_MAX) + 1, static_cast<VstIntPtr>(INT_MIN)})
        plugin->dispatch(effSetBlockSize, 0, size);
    // None of the sizes reached setBlockSize, so a 16-frame block still runs and passes the first
    // sample 0.5 through unchanged.
    plugin->resume();
    float in[2][16] = {{0.5f}, {0.5f}};
    float out[2][16] = {};
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    plugin->process(ins, outs, 16);
    EXPECT_EQ(out[0][0], 0.5f);
    plugin->suspend();
}

TEST_F(Dispatcher, EditorOpcodesWithoutAnEditorAreHarmless)
{
    // With no editor, the rect pointer stays null and every editor opcode answers 0.
    ERect* rect = nullptr;
    EXPECT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(plugin->dispatch(effEditClose), 0);
    EXPECT_EQ(plugin->dispatch(effEditIdle), 0);
    EXPECT_EQ(plugin->dispatch(effSetEditKnobMode, 0, 2), 0);
    EXPECT_EQ(plugin->dispatch(effEditKeyDown, 'a', 0), 0);
}

} // namespace
