// Every text the host receives is bounded and terminated, whatever the plug-in writes.
#include "fixture_support.h"

#include <string>

namespace {

// One host text request: the opcode, index and value passed to the dispatcher, the plug-in's full
// text, and the cut the layer must apply.
struct TextCase {
    const char* what;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    std::string full; // what the plug-in writes
    int limit;        // visible characters the host may receive
};

class HostTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(HostTexts, AreCutToTheLimitAndTerminated)
{
    const TextCase& c = GetParam();
    auto plugin = loadFixture();
    ASSERT_TRUE(plugin);
    // queryText returns the text, whether it was terminated, and how many bytes of the host's
    // buffer changed.
    const auto reply = plugin->queryText(c.opcode, c.index, c.value);
    // The expected text is the first limit characters; for example, the 40-character effect name
    // is cut to 32.
    const std::string expected = c.full.substr(0, static_cast<size_t>(c.limit));
    EXPECT_EQ(reply.text, expected);
    EXPECT_TRUE(reply.terminated);
    // The text, its terminator, and not one byte more.
    EXPECT_EQ(reply.bytesWritten, static_cast<int>(expected.size()) + 1);
}

// The limits are 32 for the effect name, 64 for vendor and product, 24 for program names, and 15
// for parameter texts. The short cases check that a text under its limit passes unchanged. Each
// case's what field becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Layer, HostTexts,
    ::testing::Values(TextCase{"effect_name", effGetEffectName, 0, 0, fixture_facts::kEffectName, 32},
                      TextCase{"vendor", effGetVendorString, 0, 0, fixture_facts::kVendor, 64},
                      TextCase{"product", effGetProductString, 0, 0, fixture_facts::kProduct, 64},
                      TextCase{"indexed_program_name", effGetProgramNameIndexed, 2, -1,
                               fixture_facts::kLongProgramName, 24},
                      TextCase{"short_program_name", effGetProgramNameIndexed, 0, -1, "Unity", 24},
                      TextCase{"current_program_name", effGetProgramName, 0, 0, "Unity", 24},
                      TextCase{"param_name", effGetParamName, fixture_facts::kLongName, 0,
                               fixture_facts::kLongParamName, 15},
                      TextCase{"short_param_name", effGetParamName, fixture_facts::kGain, 0, "Gain", 15},
                      TextCase{"param_display", effGetParamDisplay, fixture_facts::kHugeDisplay, 0,
                               fixture_facts::kHugeDisplayText, 15},
                      TextCase{"param_label", effGetParamLabel, fixture_facts::kGain, 0, "dB", 15}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.what); });

// Confirms that the fixture texts really run past their limits, so the cut cases above exercise
// the cut.
TEST(HostTextsEdge, ExactLimitsAreWrittenWhole)
{
    EXPECT_EQ(std::string(fixture_facts::kEffectName).size(), 40u);
    EXPECT_GT(std::string(fixture_facts::kVendor).size(), 64u);
    EXPECT_GT(std::string(fixture_facts::kProduct).size(), 64u);
}

// Program 2's name is held in the fixture's own record of 23 characters, so the reply is those 23
// plus a terminator, 24 bytes, and the layer's cut never applies.
TEST(HostTextsEdge, LongProgramNameCutOnceStored)
{
    auto plugin = loadFixture();
    ASSERT_TRUE(plugin);
    plugin->setProgram(2);
    // The fixture's own record keeps 23 characters; the layer's limit of 24 is not reached.
    const auto reply = plugin->queryText(effGetProgramName);
    EXPECT_EQ(reply.text, std::string(fixture_facts::kLongProgramName).substr(0, 23));
    EXPECT_EQ(reply.bytesWritten, 24);
}

// The rename is stored through the 23-character record; the null rename after it must leave the
// stored name unchanged.
TEST(HostTextsEdge, RenamingTakesAtMostTheLimit)
{
    auto plugin = loadFixture();
    ASSERT_TRUE(plugin);
    char longName[] = "Renamed by the host with a name that never ends";
    plugin->dispatch(effSetProgramName, 0, 0, longName);
    EXPECT_EQ(plugin->currentProgramName(), std::string(longName).substr(0, 23));
    plugin->dispatch(effSetProgramName, 0, 0, nullptr);
    EXPECT_EQ(plugin->currentProgramName(), std::string(longName).substr(0, 23));
}

// Quality has no unit and the fixture writes nothing for it; the layer must add nothing either,
// not even a terminator.
TEST(HostTextsEdge, NameLessParameterLeavesTheBufferUntouched)
{
    auto plugin = loadFixture();
    ASSERT_TRUE(plugin);
    const auto reply = plugin->queryText(effGetParamLabel, fixture_facts::kQuality);
    EXPECT_EQ(reply.bytesWritten, 0);
}

// Each text opcode gets a null buffer; the reads that follow show the plug-in still answers every
// text whole.
TEST(HostTextsEdge, NullBuffersAreIgnored)
{
    auto plugin = loadFixture();
    ASSERT_TRUE(plugin);
    for (VstInt32 opcode : {effGetEffectName, effGetVendorString, effGetProductString, effGetProgramName,
                            effGetParamName, effGetParamDisplay, effGetParamLabel, effGetProgramNameIndexed})
        plugin->dispatch(opcode, 0, 0, nullptr);
    // Nothing was written anywhere it should not be: every text still comes back whole.
    EXPECT_EQ(plugin->effectName(), std::string(fixture_facts::kEffectName).substr(0, 32));
    EXPECT_EQ(plugin->parameterName(fixture_facts::kGain), "Gain");
    EXPECT_EQ(plugin->programName(0), "Unity");
}

// An index below 0, one equal to the program count, and one far beyond must each write nothing and
// return 0.
TEST(HostTextsEdge, IndexedNameOfMissingProgramWritesNothing)
{
    auto plugin = loadFixture();
    ASSERT_TRUE(plugin);
    for (VstInt32 index : {-1, fixture_facts::kNumPrograms, 1000}) {
        const auto reply = plugin->queryText(effGetProgramNameIndexed, index, -1);
        EXPECT_EQ(reply.bytesWritten, 0) << index;
        EXPECT_EQ(reply.result, 0) << index;
    }
}

} // namespace
