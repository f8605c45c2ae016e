// The Torvig object: identity, programs and chunks byte for byte, bad chunks and names.
#include "torvig_test_support.h"

#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace torvig;
using namespace torvigtest;

TEST(TorvigObjectTest, FreshInstance)
{
    auto fx = makeTorvig();
    AEffect* e = fx->getAeffect();
    EXPECT_EQ(e->numPrograms, 10);
    EXPECT_EQ(e->numParams, 13);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->uniqueID, ('T' << 24) | ('V' << 16) | ('R' << 8) | 'G');
    EXPECT_EQ(e->version, 1);
    EXPECT_NE(e->flags & effFlagsCanReplacing, 0);
    EXPECT_NE(e->flags & effFlagsProgramChunks, 0);
    EXPECT_NE(e->flags & effFlagsHasEditor, 0);
    char text[80];
    ASSERT_TRUE(fx->getEffectName(text));
    EXPECT_STREQ(text, "Vardel_Torvig_v1.01");
    ASSERT_TRUE(fx->getProductString(text));
    EXPECT_STREQ(text, "Vardel_Torvig_v1.01");
    ASSERT_TRUE(fx->getVendorString(text));
    EXPECT_STREQ(text, "Mirox Plugins");
    EXPECT_EQ(fx->getVendorVersion(), 1000);
    // 44100 Hz with LowQ: 4x, the stages set up at 176400 Hz.
    EXPECT_EQ(fx->getOversamplingFactor(), 4);
    EXPECT_EQ(fx->getOversampledRate(), 176400.0);
    EXPECT_NEAR(fx->side(0).ch1Stage1.couplingCoefficient, 0.97243660, 5e-9);
    EXPECT_NEAR(fx->side(1).ch2Stage1.plateVoltage, 228.10399, 5e-6);
    EXPECT_EQ(fx->getProgram(), 0);
    EXPECT_FALSE(fx->channel2Active());
    EXPECT_NEAR(fx->driveTargetValue(), 0.0929457, 5e-8);
    EXPECT_EQ(fx->smoothedInputGain(), 0.5);
    EXPECT_EQ(fx->smoothedDrive(), 0.5);
}

// The fresh bank, checked against the layout written out byte by byte.
TEST(TorvigObjectTest, FreshBankBytes)
{
    auto fx = makeTorvig();
    void* data = nullptr;
    ASSERT_EQ(fx->getChunk(&data, false), 1560);
    const auto* bank = static_cast<const unsigned char*>(data);
    // Slots: Input, Channel, Drive, Rhythm/Lead, Low, Mid, High, Contour, Volume, Mono/Stereo,
    // LowQ/HighQ, Stack, Presence. Memory: Input, Drive, Rhythm/Lead, Low, Mid, High,
    // Contour, Volume, Stack, Presence.
    const float slots[13] = {0.5f, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0.5f};
    const float memory[10] = {0.5f, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0.5f};
    for (int r = 0; r < 10; ++r) {
        const unsigned char* record = bank + 156 * r;
        EXPECT_EQ(std::memcmp(record, "Init", 5), 0) << r;
        for (int i = 5; i < 24; ++i)
            ASSERT_EQ(record[i], 0) << "record " << r << " byte " << i;
        for (int s = 0; s < 13; ++s)
            EXPECT_EQ(readFloat(record, 24 + 4 * s), slots[s]) << "record " << r << " slot " << s;
        for (int m = 0; m < 10; ++m) {
            EXPECT_EQ(readFloat(record, 76 + 4 * m), memory[m]) << "record " << r << " ch1 " << m;
            EXPECT_EQ(readFloat(record, 116 + 4 * m), memory[m]) << "record " << r << " ch2 " << m;
        }
    }
    void* preset = nullptr;
    fx->setProgram(3);
    ASSERT_EQ(fx->getChunk(&preset, true), 156);
    EXPECT_EQ(preset, bank + 3 * 156);
}

TEST(TorvigObjectTest, ChunksOfTheWrongSizeAreRefusedAndChangeNothing)
{
    auto fx = makeTorvig();
    fx->setProgram(2);
    fx->setParameter(kParamLow, 0.8f);
    std::vector<unsigned char> junk(4000, 0x41);
    void* data = nullptr;
    fx->getChunk(&data, false);
    const std::vector<unsigned char> before(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + 1560);
    struct Case {
        VstInt32 size;
        bool preset;
    };
    const Case cases[] = {{155, true}, {157, true}, {1560, true}, {0, true}, {-156, true},
                          {1559, false}, {1561, false}, {156, false}, {0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(fx->setChunk(junk.data(), c.size, c.preset), 0) << c.size << (c.preset ? " preset" : " bank");
        EXPECT_EQ(std::memcmp(data, before.data(), 1560), 0) << c.size;
        EXPECT_EQ(fx->getProgram(), 2);
        EXPECT_EQ(fx->getParameter(kParamLow), 0.8f);
    }
    EXPECT_EQ(fx->setChunk(nullptr, 156, true), 0);
}

TEST(TorvigObjectTest, ProgramNamesAreBoundedByTheirField)
{
    auto fx = makeTorvig();
    char longName[] = "abcdefghijklmnopqrstuvwxyz1234";
    fx->setProgramName(longName);
    char out[64];
    std::memset(out, 0x5A, sizeof out);
    fx->getProgramName(out);
    EXPECT_STREQ(out, "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(fx->program(0).values[kSlotInput], 0.5f);

    std::memset(out, 0x5A, sizeof out);
    EXPECT_FALSE(fx->getProgramNameIndexed(0, 10, out));
    EXPECT_FALSE(fx->getProgramNameIndexed(0, -1, out));
    EXPECT_EQ(out[0], 0x5A);
    EXPECT_TRUE(fx->getProgramNameIndexed(0, 9, out));
    EXPECT_STREQ(out, "Init");

    // A record from a chunk whose name fills its whole field: read back 24 characters, no more.
    unsigned char record[156];
    std::memcpy(record, &fx->program(0), 156);
    std::memset(record, 'N', 24);
    ASSERT_EQ(fx->setChunk(record, 156, true), 1);
    std::memset(out, 0x5A, sizeof out);
    fx->getProgramName(out);
    EXPECT_EQ(std::string(out), std::string(24, 'N'));
    std::memset(out, 0x5A, sizeof out);
    EXPECT_TRUE(fx->getProgramNameIndexed(0, 0, out));
    EXPECT_EQ(std::string(out), std::string(24, 'N'));
}

TEST(TorvigObjectTest, ProgramIndexesOutsideTheBankAreIgnored)
{
    auto fx = makeTorvig();
    fx->setProgram(4);
    fx->setParameter(kParamMid, 0.9f);
    for (VstInt32 index : {-1, 10, 1000, -1000}) {
        fx->setProgram(index);
        EXPECT_EQ(fx->getProgram(), 4);
        EXPECT_EQ(fx->getParameter(kParamMid), 0.9f);
    }
}

// A program loaded while the other channel is active keeps both its memories: the two writes
// before Channel go into the loaded channel's memory.
TEST(TorvigObjectTest, LoadingAChannel2ProgramKeepsItsChannel1Memory)
{
    auto fx = makeTorvig();
    ASSERT_FALSE(fx->channel2Active());
    unsigned char record[156];
    std::memcpy(record, &fx->program(0), 156);
    writeFloat(record, 24, 0.8f);  // Input slot
    writeFloat(record, 28, 1.0f);  // Channel slot
    writeFloat(record, 32, 0.7f);  // Drive slot
    writeFloat(record, 76, 0.2f);  // channel 1 Input
    writeFloat(record, 80, 0.3f);  // channel 1 Drive
    writeFloat(record, 116, 0.8f); // channel 2 Input
    writeFloat(record, 120, 0.7f); // channel 2 Drive
    ASSERT_EQ(fx->setChunk(record, 156, true), 1);
    EXPECT_TRUE(fx->channel2Active());
    EXPECT_EQ(fx->getParameter(kParamInput), 0.8f);
    EXPECT_EQ(fx->getParameter(kParamDrive), 0.7f);
    EXPECT_NEAR(fx->driveTargetValue(), 0.7, 1e-7);
    const auto* saved = reinterpret_cast<const unsigned char*>(&fx->program(0));
    EXPECT_EQ(readFloat(saved, 76), 0.2f);
    EXPECT_EQ(readFloat(saved, 80), 0.3f);
    fx->setParameter(kParamChannel, 0.0f);
    EXPECT_EQ(fx->getParameter(kParamInput), 0.2f);
    EXPECT_EQ(fx->getParameter(kParamDrive), 0.3f);
}

// A chunk's Channel value that is not a number is ignored like any such write: the channel
// that runs stays the one the Channel switch shows, and its memory takes the loaded Input.
TEST(TorvigObjectTest, AChunkWithoutAUsableChannelKeepsSwitchAndEngineTogether)
{
    for (float shown : {0.0f, 1.0f}) {
        auto fx = makeTorvig();
        fx->setParameter(kParamChannel, shown);
        unsigned char record[156];
        std::memcpy(record, &fx->program(0), 156);
        writeFloat(record, 28, std::numeric_limits<float>::quiet_NaN()); // Channel slot
        writeFloat(record, 24, 0.8f);                                    // Input slot
        ASSERT_EQ(fx->setChunk(record, 156, true), 1);
        EXPECT_EQ(fx->getParameter(kParamChannel), shown);
        EXPECT_EQ(fx->channel2Active(), shown >= 0.5f) << "Channel shows " << shown;
        const auto* saved = reinterpret_cast<const unsigned char*>(&fx->program(0));
        EXPECT_EQ(readFloat(saved, shown >= 0.5f ? 116 : 76), 0.8f) << "Channel shows " << shown;
    }
}

// A record written by the plug-in comes back as it was saved, whichever channel it holds.
TEST(TorvigObjectTest, SavedProgramsComeBackExactly)
{
    auto fx = makeTorvig();
    const float ch1[] = {0.1f, 0.2f, 1.0f, 0.3f, 0.4f, 0.45f, 0.55f, 0.65f, 1.0f, 0.75f};
    const float ch2[] = {0.9f, 0.8f, 0.0f, 0.7f, 0.6f, 0.35f, 0.25f, 0.15f, 0.0f, 0.05f};
    for (int channel = 0; channel < 2; ++channel) {
        fx->setParameter(kParamChannel, static_cast<float>(channel));
        for (const RecallStep& step : kChannelRecall)
            fx->setParameter(step.index, (channel ? ch2 : ch1)[step.field]);
    }
    fx->setParameter(kParamStereo, 1.0f);
    const TorvigProgramRecord saved = fx->program(0);
    auto other = makeTorvig();
    other->setParameter(kParamChannel, 0.0f); // channel 1 active while a channel 2 program loads
    ASSERT_EQ(other->setChunk(const_cast<TorvigProgramRecord*>(&saved), 156, true), 1);
    EXPECT_EQ(std::memcmp(&other->program(0), &saved, 156), 0);
    for (VstInt32 i = 0; i < kParamCount; ++i)
        EXPECT_EQ(other->getParameter(i), fx->getParameter(i)) << i;
}

} // namespace
