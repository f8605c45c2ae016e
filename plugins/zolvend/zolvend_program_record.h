// One Zolvend program as the host stores it: the chunk is this record (one program) or ten
// of them back to back (the bank), raw, with no header. Little-endian IEEE 754 floats.
#pragma once

#include <cstddef>

#include "zolvend_parameters.h"

namespace zolvend {

constexpr int kProgramNameSize = 24;

struct ZolvendProgramRecord {
    char name[kProgramNameSize]; // zero-terminated, at most 23 characters, rest zero
    float values[kParamCount];   // parameter order; Oversampling as stored: 0, 0.5 or 1
};

constexpr int kProgramRecordSize = 48;
constexpr int kProgramCount = 10;
constexpr int kBankSize = kProgramRecordSize * kProgramCount;

static_assert(sizeof(ZolvendProgramRecord) == kProgramRecordSize, "the chunk format is fixed");
static_assert(offsetof(ZolvendProgramRecord, values) == 24, "the chunk format is fixed");

} // namespace zolvend
