// The program record: the in-memory program and, byte for byte, the preset chunk.
// Packed, little-endian, floats in IEEE single precision; a bank is ten records back to
// back with no header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace drelk {

constexpr int kNumSlots = 6;
constexpr int kNumPrograms = 10;
constexpr int kProgramNameBytes = 25;
constexpr int kProgramNameChars = 24;
constexpr int kFolderBytes = 1024;
constexpr int kFileNameBytes = 64;
constexpr int kPathBytes = 1024;
// Folders and names this short count as empty.
constexpr size_t kShortestUsableName = 2;

#pragma pack(push, 1)
struct CabProgramRecord {
    char name[kProgramNameBytes];
    char folder[kNumSlots][kFolderBytes];
    char fileName[kNumSlots][kFileNameBytes];
    char pad[3];
    std::int32_t listIndex[kNumSlots];
    float phase[kNumSlots];
    float volume[kNumSlots];
    float pan[kNumSlots];
    float hpFreq[kNumSlots];
    float lpFreq[kNumSlots];
    float bypass[kNumSlots];
    float delay[kNumSlots];
    float channel[kNumSlots];
    float solo[kNumSlots];
    float output;
    float latency;
    float onOff;
    float link[3];
    float blend[2];
};
#pragma pack(pop)

constexpr int kProgramRecordBytes = 6828;
constexpr int kBankBytes = kProgramRecordBytes * kNumPrograms;
static_assert(sizeof(CabProgramRecord) == kProgramRecordBytes, "the chunk layout is fixed");
static_assert(offsetof(CabProgramRecord, folder) == 25, "chunk layout");
static_assert(offsetof(CabProgramRecord, fileName) == 6169, "chunk layout");
static_assert(offsetof(CabProgramRecord, listIndex) == 6556, "chunk layout");
static_assert(offsetof(CabProgramRecord, phase) == 6580, "chunk layout");
static_assert(offsetof(CabProgramRecord, solo) == 6772, "chunk layout");
static_assert(offsetof(CabProgramRecord, output) == 6796, "chunk layout");
static_assert(offsetof(CabProgramRecord, link) == 6808, "chunk layout");
static_assert(offsetof(CabProgramRecord, blend) == 6820, "chunk layout");

// Defaults of a fresh program.
constexpr float kDefaultVolume = 0.5f;
constexpr float kDefaultPan = 0.5f;
constexpr float kDefaultLowpass = 1.0f;
constexpr float kDefaultOutput = 0.5f;
constexpr float kDefaultOnOff = 1.0f;
constexpr char kDefaultProgramName[] = "Init";

void initProgramRecord(CabProgramRecord& record);

// A chunk may carry fields without a terminator: every read stays inside its field.
inline size_t fieldLength(const char* field, size_t fieldBytes)
{
    const void* zero = std::memchr(field, 0, fieldBytes);
    return zero ? size_t(static_cast<const char*>(zero) - field) : fieldBytes;
}
template <size_t N> size_t fieldLength(const char (&field)[N]) { return fieldLength(field, N); }
template <size_t N> bool fieldUsable(const char (&field)[N]) { return fieldLength(field) > kShortestUsableName; }

// Copies a string into a field of N bytes, always terminated. False (field untouched) when
// it does not fit: a shortened name would name another file.
template <size_t N> bool storeField(char (&field)[N], const char* text, size_t length)
{
    if (length >= N)
        return false;
    std::memcpy(field, text, length);
    std::memset(field + length, 0, N - length);
    return true;
}

// Copies a possibly unterminated field into a buffer of N bytes, cut to fit and terminated:
// for showing a text, never for naming a file.
template <size_t N> void copyBounded(char (&dst)[N], const char* field, size_t fieldBytes)
{
    const size_t length = fieldLength(field, fieldBytes) < N - 1 ? fieldLength(field, fieldBytes) : N - 1;
    std::memcpy(dst, field, length);
    dst[length] = 0;
}

// folder + name into a path buffer of kPathBytes; false when the joined path does not fit.
bool joinPath(const char* folder, size_t folderLength, const char* name, size_t nameLength, char* path);

} // namespace drelk
