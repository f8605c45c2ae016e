// One head program as the host stores it: the chunk is this record (one program) or ten of
// them back to back (the bank), raw, with no header. Little-endian IEEE 754 throughout.
#pragma once

#include <cstddef>

#include "head_parameters.h"

namespace head {

constexpr int kProgramNameSize = 24;

struct HeadProgramRecord {
    char name[kProgramNameSize]; // zero-terminated, at most 23 characters
    float values[kSlotCount];    // record-slot order
    float padding;               // never read; zero in every record we write
    double cleanMemory[kPlainMemorySize];
    double crunchMemory[kPlainMemorySize];
    double overdriveMemory[kOverdriveMemorySize];
};

constexpr int kProgramRecordSize = 336;
constexpr int kProgramCount = 10;
constexpr int kBankSize = kProgramRecordSize * kProgramCount;

static_assert(sizeof(HeadProgramRecord) == kProgramRecordSize, "the chunk format is fixed");
static_assert(offsetof(HeadProgramRecord, values) == 24, "the chunk format is fixed");
static_assert(offsetof(HeadProgramRecord, padding) == 84, "the chunk format is fixed");
static_assert(offsetof(HeadProgramRecord, cleanMemory) == 88, "the chunk format is fixed");
static_assert(offsetof(HeadProgramRecord, crunchMemory) == 168, "the chunk format is fixed");
static_assert(offsetof(HeadProgramRecord, overdriveMemory) == 248, "the chunk format is fixed");

// The Power Amp field's position in a voicing's memory.
constexpr int powerAmpField(bool overdriveMemory) { return overdriveMemory ? 10 : 9; }

// A fresh program: zeroed, named "Init", knobs at 0.5, switches off, every memory field
// 0.5 except Bright and Overdrive Boost at 0.
void writeDefaultProgram(HeadProgramRecord& record);

} // namespace head
