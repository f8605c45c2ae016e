// What the head's chunks must hold, written out from the documented record layout, for the
// tests that read chunks from inside and through the built module alike.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace bank_facts {

constexpr size_t kRecordSize = 336;
constexpr int kPrograms = 10;
constexpr size_t kBankSize = kRecordSize * kPrograms;

// One fresh record, byte for byte: "Init", zeros, the 15 slots, the three voicing memories.
inline std::vector<unsigned char> freshRecord()
{
    std::vector<unsigned char> record(kRecordSize, 0);
    std::memcpy(record.data(), "Init", 4);
    // Input, Channel, Clean/Crunch, Boost, Bright, Drive1, Drive2, Low, Mid, High, Contour,
    // Volume, Mono/Stereo, LowQ/HighQ, Power Amp.
    const float slots[15] = {0.5f, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0.5f};
    std::memcpy(record.data() + 24, slots, sizeof(slots));
    // Input, Drive1, Drive2, Bright, Contour, Low, Mid, High, Volume, then Power Amp (Clean,
    // Crunch at 88 and 168) or Boost and Power Amp (Overdrive at 248).
    const double plain[10] = {0.5, 0.5, 0.5, 0.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    const double overdrive[11] = {0.5, 0.5, 0.5, 0.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.0, 0.5};
    std::memcpy(record.data() + 88, plain, sizeof(plain));
    std::memcpy(record.data() + 168, plain, sizeof(plain));
    std::memcpy(record.data() + 248, overdrive, sizeof(overdrive));
    return record;
}

inline std::vector<unsigned char> freshBank()
{
    std::vector<unsigned char> bank;
    const std::vector<unsigned char> record = freshRecord();
    for (int p = 0; p < kPrograms; ++p)
        bank.insert(bank.end(), record.begin(), record.end());
    return bank;
}

// Chunks that must be refused: neither exactly one record offered as a preset nor exactly
// the bank offered as a bank.
struct WrongSize {
    long size;
    bool preset;
};
const WrongSize kWrongSizes[] = {{335, true},  {337, true},  {3360, true}, {3359, false},
                                 {3361, false}, {336, false}, {0, true},    {-1, false}};

} // namespace bank_facts
