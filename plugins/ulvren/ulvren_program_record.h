// One Ulvren program as the host stores it: the chunk is this record (one program) or ten of
// them back to back (the bank), raw, with no header. Little-endian IEEE 754 throughout.
#pragma once

#include <cstddef>

#include "ulvren_parameters.h"

namespace ulvren {

constexpr int kProgramNameSize = 24;

// A channel's knob memory, doubles in MemoryField order.
struct UlvrenChannelMemory {
    double field[kMemoryFieldCount];
};

struct UlvrenProgramRecord {
    char name[kProgramNameSize]; // zero-terminated, at most 23 characters
    float values[kParamCount];   // parameter-index order
    UlvrenChannelMemory memory[2]; // indexed by Channel: parallel first, serial second
};

constexpr int kProgramRecordSize = 184;
constexpr int kProgramCount = 10;
constexpr int kBankSize = kProgramRecordSize * kProgramCount;

static_assert(sizeof(UlvrenProgramRecord) == kProgramRecordSize, "the chunk format is fixed");
static_assert(offsetof(UlvrenProgramRecord, values) == 24, "the chunk format is fixed");
static_assert(offsetof(UlvrenProgramRecord, memory) == 72, "the chunk format is fixed");
static_assert(sizeof(UlvrenChannelMemory) == 56, "the chunk format is fixed");

// A fresh program: zeroed, named "Init", knobs and Mix PLS at 0.5, switches off, every
// memory field 0.5.
void writeDefaultProgram(UlvrenProgramRecord& record);

} // namespace ulvren
