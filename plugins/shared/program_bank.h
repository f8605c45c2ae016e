// Program names and chunks over a plug-in's array of fixed-layout program records. The chunk
// is the raw record (a preset) or the raw array (the bank) with no header, so the program
// array itself is the chunk memory.
//
// ProgramBankEffect (program_bank_effect.h) is how the plug-ins use it.
#pragma once

#include <cstddef>
#include <cstring>

#include "audioeffect.h"

namespace program_bank {

constexpr const char* kFreshProgramName = "Init";

// The start of a fresh program: zeroed first, so no stored chunk carries bytes that nothing
// wrote, and named "Init".
template <class Record> void startFreshRecord(Record& record)
{
    std::memset(&record, 0, sizeof(record));
    std::strcpy(record.name, kFreshProgramName);
}

// Stores at most N - 1 characters, so the terminator stays inside the record's field.
template <size_t N> void storeName(char (&field)[N], const char* name)
{
    AudioEffect::vst_strncpy(field, name, static_cast<VstInt32>(N - 1));
}

// Reads at most the N bytes of the field (a name from a chunk may lack its terminator) and
// terminates right after them: the host's buffer holds N + 1 bytes.
template <size_t N> void readName(const char (&field)[N], char* name)
{
    AudioEffect::vst_strncpy(name, field, static_cast<VstInt32>(N));
}

// Any program's name; an index outside the array writes nothing and answers false.
template <class Record, size_t Count> bool readIndexedName(const Record (&records)[Count], VstInt32 index, char* text)
{
    if (index < 0 || static_cast<size_t>(index) >= Count)
        return false;
    readName(records[index].name, text);
    return true;
}

// A pointer into the live array, nothing copied: the current record for a preset, the whole
// array for a bank. Returns the byte count.
template <class Record, size_t Count>
VstInt32 getChunk(Record (&records)[Count], VstInt32 current, void** data, bool isPreset)
{
    if (isPreset) {
        *data = &records[current];
        return static_cast<VstInt32>(sizeof(Record));
    }
    *data = &records[0];
    return static_cast<VstInt32>(sizeof(records));
}

// Takes a chunk back: exactly one record (over the current program) for a preset, exactly the
// whole array for a bank. Any other size, or no data, changes nothing and answers false; after
// a true answer the caller re-applies the current program. memmove, because a host may hand back the very
// pointer getChunk gave it.
template <class Record, size_t Count>
bool copyChunk(Record (&records)[Count], VstInt32 current, const void* data, VstInt32 byteSize, bool isPreset)
{
    if (!data)
        return false;
    void* target = isPreset ? static_cast<void*>(&records[current]) : static_cast<void*>(&records[0]);
    const size_t expected = isPreset ? sizeof(Record) : sizeof(records);
    if (byteSize < 0 || static_cast<size_t>(byteSize) != expected)
        return false;
    std::memmove(target, data, expected);
    return true;
}

} // namespace program_bank
