// The program glue every record-array plug-in shares, on a toy effect of ten small records
// that each carry their own index, so any record that lands in the wrong place shows.
#include "program_bank_effect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Plain bytes with no pointers, so whole records can be compared with memcmp and copied in and out
// of chunks byte for byte.
struct ToyRecord {
    char name[24];
    float values[3];
};
constexpr int kToyPrograms = 10;
using Bank = ToyRecord[kToyPrograms];

// Zeroing first leaves every byte after the name's terminator at zero, so two records built from
// the same arguments match under memcmp; snprintf keeps at most 23 characters plus the terminator.
ToyRecord toyRecord(const char* name, float value)
{
    ToyRecord r = {};
    std::snprintf(r.name, sizeof(r.name), "%s", name);
    for (float& v : r.values)
        v = value;
    return r;
}

// Tail is passed through to the base; the last test shows Kept leaves an old name's bytes behind a
// shorter one and Zeroed clears them.
template <NameTail Tail> class ToyEffect : public ProgramBankEffect<ToyRecord, kToyPrograms, Tail> {
public:
    ToyEffect() : ProgramBankEffect<ToyRecord, kToyPrograms, Tail>(nullptr, 3, {"Toy", "Toy Works", 7})
    {
        // Program i gets the name "Program i" and the value i in all three slots, so a record
        // written to the wrong slot fails the byte comparisons.
        for (int i = 0; i < kToyPrograms; ++i)
            this->programs[i] = toyRecord(("Program " + std::to_string(i)).c_str(), static_cast<float>(i));
    }
    void processReplacing(float**, float**, VstInt32) override {}
    std::vector<VstInt32> recalled;

private:
    // Recording each index lets the tests count recalls; the check shows the base has already made
    // the index current before it calls this.
    void recallProgram(VstInt32 index) override
    {
        EXPECT_EQ(this->getProgram(), index) << "recalled as the current program";
        recalled.push_back(index);
    }
};

struct ProgramBankFixture : ::testing::Test {
    ToyEffect<NameTail::Kept> fx;

    // Copies sizeof(Bank) bytes starting at program 0, which relies on the ten records lying next
    // to each other; any change to any program shows as a difference.
    std::vector<unsigned char> bankBytes()
    {
        const auto* first = reinterpret_cast<const unsigned char*>(&fx.program(0));
        return std::vector<unsigned char>(first, first + sizeof(Bank));
    }
};

bool sameBytes(const ToyRecord& a, const ToyRecord& b) { return std::memcmp(&a, &b, sizeof(ToyRecord)) == 0; }

} // namespace

TEST_F(ProgramBankFixture, ChunksAreTheCurrentProgramOrTheWholeBankInPlace)
{
    for (const VstInt32 current : {0, 3, 9}) {
        SCOPED_TRACE(current);
        fx.setProgram(current);
        void* data = nullptr;
        EXPECT_EQ(fx.getChunk(&data, true), static_cast<VstInt32>(sizeof(ToyRecord)));
        // The chunk is the effect's own storage rather than a copy: a preset chunk points at the
        // current record, a bank chunk at program 0.
        EXPECT_EQ(data, &fx.program(current));
        EXPECT_EQ(fx.getChunk(&data, false), static_cast<VstInt32>(sizeof(Bank)));
        EXPECT_EQ(data, &fx.program(0));
    }
}

TEST_F(ProgramBankFixture, APresetLandsInTheCurrentProgramAndABankInAllTenThenTheCurrentIsRecalled)
{
    fx.setProgram(3);
    const std::vector<unsigned char> before = bankBytes();
    ToyRecord preset = toyRecord("Preset", 42.0f);
    EXPECT_EQ(fx.setChunk(&preset, sizeof(preset), true), 1);
    for (int i = 0; i < kToyPrograms; ++i)
        EXPECT_TRUE(sameBytes(fx.program(i), i == 3 ? preset : toyRecord(("Program " + std::to_string(i)).c_str(),
                                                                            static_cast<float>(i))))
            << "program " << i;
    // One recall comes from setProgram(3) and one from the preset chunk, both for program 3.
    EXPECT_EQ(fx.recalled, (std::vector<VstInt32>{3, 3}));
    EXPECT_NE(bankBytes(), before);

    Bank bank;
    for (int i = 0; i < kToyPrograms; ++i)
        bank[i] = toyRecord(("Bank " + std::to_string(i)).c_str(), 100.0f + i);
    EXPECT_EQ(fx.setChunk(bank, sizeof(bank), false), 1);
    for (int i = 0; i < kToyPrograms; ++i)
        EXPECT_TRUE(sameBytes(fx.program(i), bank[i])) << "program " << i;
    // After a bank load, the program that was current is recalled, not program 0.
    EXPECT_EQ(fx.recalled.back(), 3) << "the current program stays current";

    // A host may hand back the very memory getChunk gave it.
    for (const bool isPreset : {true, false}) {
        const std::vector<unsigned char> held = bankBytes();
        void* data = nullptr;
        const VstInt32 size = fx.getChunk(&data, isPreset);
        // Source and destination are the same memory here, so a correct load must leave every byte
        // as it was.
        EXPECT_EQ(fx.setChunk(data, size, isPreset), 1);
        EXPECT_EQ(bankBytes(), held);
    }
}

TEST_F(ProgramBankFixture, ChunksOfAnyOtherSizeOrNoDataAreRefusedAndChangeNothing)
{
    fx.setProgram(5);
    const std::vector<unsigned char> before = bankBytes();
    const size_t recalls = fx.recalled.size();
    Bank source = {};
    const VstInt32 record = sizeof(ToyRecord), bank = sizeof(Bank);
    const struct {
        bool isPreset;
        VstInt32 size;
    } refused[] = {{true, record - 1}, {true, record + 1}, {true, 0},        {true, -record},   {true, bank},
                   {false, bank - 1},  {false, bank + 1},  {false, record}, {false, 0},        {false, -bank}};
    for (const auto& c : refused) {
        EXPECT_EQ(fx.setChunk(source, c.size, c.isPreset), 0) << c.size << (c.isPreset ? " preset" : " bank");
        EXPECT_EQ(bankBytes(), before);
    }
    EXPECT_EQ(fx.setChunk(nullptr, record, true), 0);
    EXPECT_EQ(fx.setChunk(nullptr, bank, false), 0);
    EXPECT_EQ(bankBytes(), before);
    EXPECT_EQ(fx.recalled.size(), recalls) << "a refused chunk recalls nothing";

    // Out-of-range indices below 0 and at kToyPrograms are ignored, so program 5 stays current.
    fx.setProgram(-1);
    fx.setProgram(kToyPrograms);
    EXPECT_EQ(fx.getProgram(), 5);
    EXPECT_EQ(fx.recalled.size(), recalls) << "nor does a program that does not exist";
}

TEST_F(ProgramBankFixture, NamesStayInsideTheirFieldAndOnlyAZeroingEffectClearsAnOldTail)
{
    char text[64];
    fx.setProgram(2);
    fx.setProgramName(const_cast<char*>("A name far longer than the field holds"));
    fx.getProgramName(text);
    // 23 characters are kept, including the trailing space, and the last byte of the field holds
    // the terminator.
    EXPECT_STREQ(text, "A name far longer than ");
    EXPECT_EQ(fx.program(2).name[23], '\0');

    // A chunk's name may fill its field without a terminator: all 24 bytes, then one.
    ToyRecord full = toyRecord("", 0.0f);
    std::memset(full.name, 'x', sizeof(full.name));
    ASSERT_EQ(fx.setChunk(&full, sizeof(full), true), 1);
    std::memset(text, '#', sizeof(text));
    fx.getProgramName(text);
    // The buffer was filled with '#' beforehand, so this passes only if exactly 24 'x' are copied
    // followed by a terminator.
    EXPECT_EQ(std::string(text), std::string(24, 'x'));

    std::memset(text, '#', sizeof(text));
    EXPECT_FALSE(fx.getProgramNameIndexed(0, -1, text));
    EXPECT_FALSE(fx.getProgramNameIndexed(0, kToyPrograms, text));
    EXPECT_EQ(text[0], '#') << "nothing written for a program that does not exist";
    EXPECT_TRUE(fx.getProgramNameIndexed(0, kToyPrograms - 1, text));
    EXPECT_STREQ(text, "Program 9");

    // The bytes behind the terminator are part of the chunk.
    ToyEffect<NameTail::Zeroed> zeroing;
    zeroing.setProgram(2);
    for (AudioEffectX* effect : {static_cast<AudioEffectX*>(&fx), static_cast<AudioEffectX*>(&zeroing)}) {
        effect->setProgramName(const_cast<char*>("Longer name"));
        effect->setProgramName(const_cast<char*>("ab"));
    }
    // Writing "ab" over "Longer name" leaves "ger" behind the new terminator in the Kept effect.
    EXPECT_EQ(std::string(fx.program(2).name, 6), std::string("ab\0ger", 6));
    EXPECT_EQ(std::string(zeroing.program(2).name, 24), std::string("ab") + std::string(22, '\0'));
}
