// Program records, the bank, chunk calls, program recall and names.
#include "ulvren_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace ulvrentest;
using namespace ulvren;


TEST(UlvrenPrograms, FreshBankHoldsTenDefaultRecordsAndZerosElsewhere)
{
    auto fx = makeUlvren();
    const std::vector<unsigned char> bank = chunkBytes(*fx, false);
    // The bank holds ten records of 184 bytes each. Each record has a 24-byte name, twelve floats
    // from byte 24, then the parallel and serial memories of seven doubles each, from bytes 72 and
    // 128.
    ASSERT_EQ(bank.size(), 1840u);
    // Float slots 24..71 in index order: Input, Channel, Drive, Mix PLS, Low, Mid, High,
    // Contour, Volume, Mono/Stereo, LowQ/HighQ, KVT Boost.
    const float values[12] = {0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f};
    for (int r = 0; r < 10; ++r) {
        const size_t base = 184u * r;
        EXPECT_STREQ(reinterpret_cast<const char*>(&bank[base]), "Init");
        // After "Init" and its terminator at byte 4, the rest of the name field is zero.
        for (size_t i = 5; i < 24; ++i)
            EXPECT_EQ(bank[base + i], 0) << r << " " << i;
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(readAt<float>(bank, base + kValues + 4 * k), values[k]) << r << " " << k;
        // Both memories, fourteen doubles from byte 72 to 176, hold 0.5, Input and Volume
        // included.
        for (size_t off = kParallelMemory; off < 184; off += 8)
            EXPECT_EQ(readAt<double>(bank, base + off), 0.5) << r << " " << off;
    }
}

TEST(UlvrenPrograms, ConstructionSelectsProgramZeroAtFactorFour)
{
    auto fx = makeUlvren();
    // Factor 4 at the starting host rate gives 4 × 44100 = 176400.
    EXPECT_EQ(fx->getOversamplingFactor(), 4);
    EXPECT_EQ(fx->getOversampledRate(), 176400.0);
    EXPECT_EQ(fx->activeChannel(), kParallelChannel);
    for (VstInt32 i : {kParamInput, kParamDrive, kParamMix, kParamLow, kParamMid, kParamHigh, kParamContour,
                       kParamVolume})
        EXPECT_EQ(fx->getParameter(i), 0.5f) << i;
    for (VstInt32 i : {kParamChannel, kParamStereo, kParamHighQuality, kParamBoost})
        EXPECT_EQ(fx->getParameter(i), 0.0f) << i;
    // Drive 0.5 through the quadratic law gives 0.29855.
    EXPECT_NEAR(fx->getDriveGain(), 0.29855, 1e-12);
    EXPECT_EQ(fx->getProgram(), 0);
}

TEST(UlvrenPrograms, ChunksOfAnyOtherSizeAreRefusedAndChangeNothing)
{
    auto fx = makeUlvren();
    fx->setParameter(kParamLow, 0.3f);
    const std::vector<unsigned char> before = chunkBytes(*fx, false);
    struct Case {
        size_t size;
        bool preset;
    };
    // A preset must be exactly 184 bytes and a bank exactly 1840. Each neighbouring size, the
    // other kind's size, zero and double are refused with 0.
    for (const Case& c : {Case{183, true}, Case{185, true}, Case{0, true}, Case{1840, true}, Case{1839, false},
                          Case{1841, false}, Case{184, false}, Case{3680, false}}) {
        // One spare byte keeps data() non-null even for the zero-size case, so only the size
        // decides the refusal.
        std::vector<unsigned char> bytes(c.size + 1, 0x7F);
        EXPECT_EQ(fx->setChunk(bytes.data(), static_cast<VstInt32>(c.size), c.preset), 0) << c.size;
        EXPECT_EQ(chunkBytes(*fx, false), before) << c.size;
    }
    // A null pointer and a negative size are refused as well, and the bank stays unchanged.
    EXPECT_EQ(fx->setChunk(nullptr, 184, true), 0);
    std::vector<unsigned char> copy = before;
    EXPECT_EQ(fx->setChunk(copy.data(), -1840, false), 0);
    EXPECT_EQ(chunkBytes(*fx, false), before);
}

TEST(UlvrenPrograms, RecallTakesTheKnobsFromTheSelectedChannelsMemory)
{
    auto fx = makeUlvren();
    std::vector<unsigned char> preset = chunkBytes(*fx, true);
    // Serial channel selected; the record's knob slots disagree with its memories.
    writeAt<float>(preset, kValues + 4 * kParamChannel, 1.0f);
    writeAt<float>(preset, kValues + 4 * kParamDrive, 0.9f);
    writeAt<float>(preset, kValues + 4 * kParamMix, 0.2f);
    writeAt<float>(preset, kValues + 4 * kParamBoost, 1.0f);
    const double serial[7] = {0.11, 0.22, 0.33, 0.44, 0.55, 0.66, 0.77}; // Input Drive Contour Low Mid High Volume
    for (int f = 0; f < 7; ++f) {
        writeAt<double>(preset, kSerialMemory + 8 * f, serial[f]);
        // The parallel memory is filled with 0.9 so that reading the wrong memory shows up.
        writeAt<double>(preset, kParallelMemory + 8 * f, 0.9);
    }
    ASSERT_EQ(fx->setChunk(preset.data(), 184, true), 1);

    EXPECT_EQ(fx->activeChannel(), kSerialChannel);
    const struct {
        VstInt32 index;
        int field;
    } knobs[] = {{kParamInput, 0}, {kParamDrive, 1}, {kParamContour, 2}, {kParamLow, 3},
                 {kParamMid, 4},   {kParamHigh, 5},  {kParamVolume, 6}};
    const std::vector<unsigned char> stored = chunkBytes(*fx, true);
    for (const auto& k : knobs) {
        // Each of the seven memory knobs comes from the serial memory, narrowed to float, both
        // live and in the stored value slots. The record's Drive slot of 0.9 is overwritten by
        // 0.22.
        EXPECT_EQ(fx->getParameter(k.index), static_cast<float>(serial[k.field])) << k.index;
        EXPECT_EQ(readAt<float>(stored, kValues + 4 * k.index), static_cast<float>(serial[k.field])) << k.index;
    }
    // Drive 0.22 through the law gives 0.9841 × 0.0484 − 0.0732 × 0.22 + 0.089125 ≈ 0.12065.
    EXPECT_NEAR(fx->getDriveGain(), 0.9841 * 0.22 * 0.22 - 0.0732 * 0.22 + 0.089125, 1e-7);
    // Mix PLS and KVT Boost belong to no memory, so they come from the record's value slots as
    // written.
    EXPECT_EQ(fx->getParameter(kParamMix), 0.2f);
    EXPECT_EQ(fx->getParameter(kParamBoost), 1.0f);
    // The other channel's memory is left as it came.
    for (int f = 0; f < 7; ++f)
        EXPECT_EQ(readAt<double>(stored, kParallelMemory + 8 * f), 0.9) << f;
}

TEST(UlvrenPrograms, ProgramIndexesOutsideTheBankAreIgnored)
{
    auto fx = makeUlvren();
    fx->setProgram(3);
    fx->setParameter(kParamHigh, 0.8f);
    const std::vector<unsigned char> before = chunkBytes(*fx, false);
    // Indexes below 0, at 10 or far beyond are ignored, so program 3 stays selected with its
    // edited High.
    for (VstInt32 index : {-1, 10, 1 << 30})
        fx->setProgram(index);
    EXPECT_EQ(fx->getProgram(), 3);
    EXPECT_EQ(chunkBytes(*fx, false), before);
    char text[64] = "untouched";
    // Out-of-range indexed reads return false and leave the buffer as it was; 9 is the last valid
    // index.
    EXPECT_FALSE(fx->getProgramNameIndexed(0, 10, text));
    EXPECT_FALSE(fx->getProgramNameIndexed(0, -1, text));
    EXPECT_STREQ(text, "untouched");
    EXPECT_TRUE(fx->getProgramNameIndexed(0, 9, text));
    EXPECT_STREQ(text, "Init");
}

TEST(UlvrenPrograms, NamesAreBoundedByTheirField)
{
    auto fx = makeUlvren();
    char longName[] = "abcdefghijklmnopqrstuvwxyz0123";
    fx->setProgramName(longName);
    std::vector<unsigned char> preset = chunkBytes(*fx, true);
    // The 24-byte field keeps 23 characters plus a terminator, so the 30-character name is cut
    // after 'w'.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(preset.data())), "abcdefghijklmnopqrstuvw");
    // The cut name does not spill into the Input value slot at byte 24.
    EXPECT_EQ(readAt<float>(preset, kValues), 0.5f);

    // A chunk whose name holds no terminator is read back as its 24 characters only.
    for (int i = 0; i < 24; ++i)
        preset[i] = 'N';
    // With all 24 name bytes set to 'N' and no terminator, the load still succeeds. Both name
    // getters must stop at 24 characters and terminate the text themselves.
    ASSERT_EQ(fx->setChunk(preset.data(), 184, true), 1);
    char text[64];
    std::memset(text, 0x5A, sizeof text);
    fx->getProgramName(text);
    EXPECT_EQ(std::string(text), std::string(24, 'N'));
    std::memset(text, 0x5A, sizeof text);
    EXPECT_TRUE(fx->getProgramNameIndexed(0, 0, text));
    EXPECT_EQ(std::string(text), std::string(24, 'N'));
}

TEST(UlvrenPrograms, ChunkHandedBackFromGetChunkIsAccepted)
{
    auto fx = makeUlvren();
    fx->setParameter(kParamMid, 0.125f);
    for (bool preset : {true, false}) {
        void* data = nullptr;
        // The pointer and size that getChunk hands out are fed straight back; the load must
        // succeed and leave the bank as it was.
        const VstInt32 size = fx->getChunk(&data, preset);
        const std::vector<unsigned char> before = chunkBytes(*fx, false);
        EXPECT_EQ(fx->setChunk(data, size, preset), 1);
        EXPECT_EQ(chunkBytes(*fx, false), before);
    }
}

// A chunk is taken as it comes, whatever its numbers: values that are not numbers are not
// applied (the live values stay), absurd finite ones are stored as they came, and the chain
// takes them where its networks stay stable: a Low of 1e30 plays exactly as the end of the
// travel, the running state stays finite, and so does the output.
TEST(UlvrenPrograms, ChunksWithAbsurdNumbersPlayFinite)
{
    auto fx = makeUlvren();
    auto atTravelEnd = makeUlvren();
    fx->setParameter(kParamStereo, 1.0f);
    atTravelEnd->setParameter(kParamStereo, 1.0f);
    const std::vector<unsigned char> sane = chunkBytes(*fx, false);
    std::vector<unsigned char> bank = sane;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN in the LowQ/HighQ and Mix slots and an infinite Input in the parallel memory are stored
    // but not applied.
    writeAt<float>(bank, kValues + 4 * kParamHighQuality, nan);
    writeAt<float>(bank, kValues + 4 * kParamMix, nan);
    writeAt<double>(bank, kParallelMemory, std::numeric_limits<double>::infinity()); // Input
    // endBank differs from bank only in Low: 1.0, the end of the travel, against 1e30.
    std::vector<unsigned char> endBank = bank;
    // Low is the fourth memory field, 3 × 8 bytes into the parallel memory.
    writeAt<double>(bank, kParallelMemory + 24, 1e30); // Low
    writeAt<double>(endBank, kParallelMemory + 24, 1.0);
    ASSERT_EQ(fx->setChunk(bank.data(), 1840, false), 1);
    ASSERT_EQ(atTravelEnd->setChunk(endBank.data(), 1840, false), 1);
    // The stored numbers stay as they came; only the recall writes Low back over its slot.
    const std::vector<unsigned char> stored = chunkBytes(*fx, false);
    EXPECT_EQ(readAt<double>(stored, kParallelMemory), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(readAt<float>(stored, kValues + 4 * kParamMix)));
    // Recall writes the memory's Low, narrowed to float, back into the record's Low slot.
    EXPECT_EQ(readAt<float>(stored, kValues + 4 * kParamLow), 1e30f);
    // Input and Mix keep their live 0.5 because their stored values are not finite.
    EXPECT_EQ(fx->getParameter(kParamInput), 0.5f);
    EXPECT_EQ(fx->getParameter(kParamMix), 0.5f);
    EXPECT_EQ(fx->getParameter(kParamLow), 1e30f);
    const std::vector<float> played = render(*fx, 4);
    for (float v : played)
        ASSERT_TRUE(std::isfinite(v));
    // Rendering narrows each pot to its travel, so a Low of 1e30 plays bit for bit like 1.0.
    EXPECT_TRUE(bitIdentical(played, render(*atTravelEnd, 4)));
    EXPECT_TRUE(fx->side(kSideA).stateIsFinite());
}
