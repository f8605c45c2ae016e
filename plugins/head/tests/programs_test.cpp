/*
 * Tests the head's bank and program chunks against their byte layout. Each 336-byte record holds a
 * 24-byte name, float slots from offset 24, and the three voicings' double memories at 88, 168 and
 * 248. A bank is ten such records, 3360 bytes. The tests cover refusal of wrong sizes and null
 * data, knob slots taken from memory on load, voicing selection from a preset, per-program state,
 * name limits, a chunk handed back as is, and bit-identical sound after restoring a bank.
 */
#include "bank_facts.h"
#include "head_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace head;
using headtest::chunkBytes;
using headtest::makeHead;
using headtest::readAt;
using headtest::writeAt;

// Clean's block ends where Crunch's starts, 80 bytes or ten doubles later. Crunch's ends at 248 in
// the same way.
constexpr size_t kCleanMemoryOffset = 88;
constexpr size_t kCrunchMemoryOffset = 168;
constexpr size_t kOverdriveMemoryOffset = 248;

TEST(HeadPrograms, FreshBankIsTenInitRecords)
{
    auto fx = makeHead();
    EXPECT_EQ(chunkBytes(*fx, false), bank_facts::freshBank());
    EXPECT_EQ(chunkBytes(*fx, true), bank_facts::freshRecord());
    // The head's own field constants sit where the format documents them.
    EXPECT_EQ(kCrunchMemoryOffset + 8 * kMemLow, 208u);
    EXPECT_EQ(kOverdriveMemoryOffset + 8 * kMemBoost, 320u);
}

TEST(HeadPrograms, ChunksOfTheWrongSizeAreRefused)
{
    auto fx = makeHead();
    fx->setParameter(kParamLow, 0.3f);
    const std::vector<unsigned char> before = chunkBytes(*fx, false);
    std::vector<unsigned char> junk(4000, 0x7F);
    for (const auto& c : bank_facts::kWrongSizes) {
        // The same 0x7F buffer is offered under each wrong size and preset flag. Every offer must
        // return 0 and leave the bank bytes unchanged.
        EXPECT_EQ(fx->setChunk(junk.data(), static_cast<VstInt32>(c.size), c.preset), 0) << c.size;
        EXPECT_EQ(chunkBytes(*fx, false), before);
    }
    // A null pointer is refused even with a valid record size of 336, and the earlier Low of 0.3
    // survives.
    EXPECT_EQ(fx->setChunk(nullptr, 336, true), 0);
    EXPECT_EQ(fx->getParameter(kParamLow), 0.3f);
}

TEST(HeadPrograms, PresetKnobSlotsComeFromTheMemory)
{
    auto fx = makeHead();
    std::vector<unsigned char> preset = chunkBytes(*fx, true);
    // The float slot and the clean-memory double for Low are set to different values. Loading must
    // take 0.25 from memory and also rewrite the saved slot to 0.25.
    writeAt<float>(preset, 24 + 4 * kSlotLow, 0.9f);         // disagrees with the memory
    writeAt<double>(preset, kCleanMemoryOffset + 8 * kMemLow, 0.25);
    ASSERT_EQ(fx->setChunk(preset.data(), 336, true), 1);
    EXPECT_EQ(fx->getParameter(kParamLow), 0.25f);
    EXPECT_EQ(readAt<float>(chunkBytes(*fx, true), 24 + 4 * kSlotLow), 0.25f);
}

TEST(HeadPrograms, CrunchPresetEndsInCrunchWhateverWasActive)
{
    // The preset asks for Crunch by slots (Channel 0, Clean/Crunch 1). Whichever channel was
    // active before the load, Crunch must end up active with its Mid and Drive1 from crunch
    // memory.
    for (float channelBefore : {0.0f, 1.0f}) {
        auto fx = makeHead();
        fx->setParameter(kParamChannel, channelBefore);
        std::vector<unsigned char> preset = chunkBytes(*fx, true);
        writeAt<float>(preset, 24 + 4 * kSlotChannel, 0.0f);
        writeAt<float>(preset, 24 + 4 * kSlotCleanCrunch, 1.0f);
        writeAt<double>(preset, kCrunchMemoryOffset + 8 * kMemMid, 0.125);
        writeAt<double>(preset, kCrunchMemoryOffset + 8 * kMemDrive1, 0.75);
        ASSERT_EQ(fx->setChunk(preset.data(), 336, true), 1);
        EXPECT_EQ(fx->activeVoicing(), Voicing::Crunch);
        EXPECT_EQ(fx->getParameter(kParamMid), 0.125f);
        EXPECT_EQ(fx->getParameter(kParamDrive1), 0.75f);
    }
}

TEST(HeadPrograms, ProgramsKeepTheirOwnState)
{
    auto fx = makeHead();
    fx->setParameter(kParamChannel, 1.0f);
    fx->setParameter(kParamDrive2, 0.9f);
    // Program 3 is untouched and reads as fresh, Clean with Drive2 at 0.5. Returning to program 0
    // recalls Overdrive and its 0.9.
    fx->setProgram(3);
    EXPECT_EQ(fx->activeVoicing(), Voicing::Clean);
    EXPECT_EQ(fx->getParameter(kParamDrive2), 0.5f);
    fx->setProgram(0);
    EXPECT_EQ(fx->activeVoicing(), Voicing::Overdrive);
    EXPECT_EQ(fx->getParameter(kParamDrive2), 0.9f);
    // Outside 0 to 9 nothing happens.
    fx->setProgram(-1);
    fx->setProgram(10);
    EXPECT_EQ(fx->getProgram(), 0);
}

TEST(HeadPrograms, ProgramNames)
{
    auto fx = makeHead();
    char name[64] = "A thirty character long name!";
    // The 29-character name is cut to 23 characters plus a terminator, which fills the 24-byte
    // field. Program 0's Input slot, stored right after the name, still reads 0.5.
    fx->setProgramName(name);
    char back[64];
    fx->getProgramName(back);
    EXPECT_STREQ(back, "A thirty character long");
    EXPECT_EQ(fx->program(0).values[kSlotInput], 0.5f);
    EXPECT_TRUE(fx->getProgramNameIndexed(0, 9, back));
    EXPECT_STREQ(back, "Init");
    std::memset(back, 'x', sizeof(back));
    // Indexes 10 and -1 return false and leave the 'x' fill in the buffer, since only indexes 0 to
    // 9 name a program.
    EXPECT_FALSE(fx->getProgramNameIndexed(0, 10, back));
    EXPECT_FALSE(fx->getProgramNameIndexed(0, -1, back));
    EXPECT_EQ(back[0], 'x');
}

// A name field without a terminator (from a chunk) is read within its 24 bytes.
TEST(HeadPrograms, UnterminatedNamesStayInTheirField)
{
    auto fx = makeHead();
    std::vector<unsigned char> bank = chunkBytes(*fx, false);
    for (int p = 0; p < 10; ++p)
        std::memset(&bank[p * 336], 'N', 24);
    ASSERT_EQ(fx->setChunk(bank.data(), 3360, false), 1);
    char back[64];
    fx->getProgramName(back);
    EXPECT_EQ(std::string(back), std::string(24, 'N'));
    ASSERT_TRUE(fx->getProgramNameIndexed(0, 9, back));
    EXPECT_EQ(std::string(back), std::string(24, 'N'));
    // Reading the names does not alter the stored bytes, so the bank comes back exactly as it was
    // loaded.
    EXPECT_EQ(chunkBytes(*fx, false), bank);
}

TEST(HeadPrograms, OwnChunkPointerCanBeHandedBack)
{
    auto fx = makeHead();
    fx->setParameter(kParamMid, 0.2f);
    const std::vector<unsigned char> before = chunkBytes(*fx, false);
    void* data = nullptr;
    // The pointer returned by getChunk is passed straight back, so setChunk reads from the head's
    // own chunk storage. It must still return 1 and leave the bank unchanged.
    const VstInt32 size = fx->getChunk(&data, false);
    EXPECT_EQ(fx->setChunk(data, size, false), 1);
    EXPECT_EQ(chunkBytes(*fx, false), before);
}

// Saved after turning knobs in each voicing, a bank restores the same sound in a fresh
// instance, bit for bit.
TEST(HeadPrograms, RestoredBankSoundsTheSame)
{
    for (Voicing v : {Voicing::Clean, Voicing::Crunch, Voicing::Overdrive}) {
        auto fx = makeHead();
        fx->setParameter(kParamChannel, v == Voicing::Overdrive ? 1.0f : 0.0f);
        fx->setParameter(kParamCleanCrunch, v == Voicing::Crunch ? 1.0f : 0.0f);
        const VstInt32 knobs[] = {kParamInput, kParamDrive1, kParamDrive2, kParamLow, kParamMid,
                                  kParamHigh,  kParamContour, kParamPowerAmp, kParamVolume};
        // Nine knobs get 0.31, 0.38, and so on, each 0.07 higher, ending at 0.31 + 8 × 0.07 =
        // 0.87.
        float value = 0.31f;
        for (VstInt32 k : knobs) {
            fx->setParameter(k, value);
            value += 0.07f;
        }
        fx->setParameter(kParamBright, 1.0f);
        fx->setParameter(kParamBoost, 1.0f);
        fx->setParameter(kParamStereo, 1.0f);
        const std::vector<unsigned char> bank = chunkBytes(*fx, false);
        fx->setChunk(const_cast<unsigned char*>(bank.data()), 3360, false); // restarts the filters
        const std::vector<float> expected = headtest::render(*fx, 4);

        // No audio ran before the save, so only the chunk can make the two differ.
        auto fresh = makeHead();
        // The fresh instance is given a mutable copy, so bank stays an unchanged reference for the
        // byte comparison afterwards.
        std::vector<unsigned char> copy = bank;
        ASSERT_EQ(fresh->setChunk(copy.data(), 3360, false), 1);
        EXPECT_TRUE(headtest::bitIdentical(headtest::render(*fresh, 4), expected)) << static_cast<int>(v);
        EXPECT_EQ(chunkBytes(*fresh, false), bank) << static_cast<int>(v);
        EXPECT_EQ(fresh->activeVoicing(), v);
        for (VstInt32 i = 0; i < kParamCount; ++i) {
            // Outside Overdrive, Boost is no part of the program's sound and is not recalled.
            if (i == kParamBoost && v != Voicing::Overdrive)
                continue;
            EXPECT_EQ(fresh->getParameter(i), fx->getParameter(i)) << static_cast<int>(v) << "/" << i;
        }
    }
}

} // namespace
