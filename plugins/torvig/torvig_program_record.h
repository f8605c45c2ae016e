// One Torvig program as the host stores it: the chunk is this record (one program) or ten
// of them back to back (the bank), raw, with no header. Little-endian IEEE 754 floats.
#pragma once

#include <cstddef>

#include "torvig_parameters.h"

namespace torvig {

constexpr int kProgramNameSize = 24;

struct TorvigProgramRecord {
    char name[kProgramNameSize]; // zero-terminated, at most 23 characters
    float values[kSlotCount];    // record-slot order
    float channel1[kMemorySize]; // the memory of channel 1 (Channel below 0.5)
    float channel2[kMemorySize];

    float* memory(bool secondChannel) { return secondChannel ? channel2 : channel1; }
};

constexpr int kProgramRecordSize = 156;
constexpr int kProgramCount = 10;
constexpr int kBankSize = kProgramRecordSize * kProgramCount;

static_assert(sizeof(TorvigProgramRecord) == kProgramRecordSize, "the chunk format is fixed");
static_assert(offsetof(TorvigProgramRecord, values) == 24, "the chunk format is fixed");
static_assert(offsetof(TorvigProgramRecord, channel1) == 76, "the chunk format is fixed");
static_assert(offsetof(TorvigProgramRecord, channel2) == 116, "the chunk format is fixed");

// A fresh program: zeroed, named "Init", knobs at 0.5, switches off, both memories alike.
void writeDefaultProgram(TorvigProgramRecord& record);

} // namespace torvig
