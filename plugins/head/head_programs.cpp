// Programs and chunks. The chunk is the raw program record or the raw bank of ten, so the
// program array itself is the chunk memory.
#include "pelvo.h"

#include <cstring>
#include <initializer_list>

namespace head {

namespace {

constexpr const char* kDefaultProgramName = "Init";
constexpr float kDefaultKnob = 0.5f;
constexpr double kDefaultMemoryField = 0.5;
// The name field keeps its terminator: at most this many characters are stored.
constexpr int kStoredNameLength = kProgramNameSize - 1;

} // namespace

void writeDefaultProgram(HeadProgramRecord& record)
{
    // Zero first, so no stored chunk carries bytes that nothing wrote.
    std::memset(&record, 0, sizeof(record));
    std::strcpy(record.name, kDefaultProgramName);
    for (RecordSlot slot : {kSlotInput, kSlotDrive1, kSlotDrive2, kSlotLow, kSlotMid, kSlotHigh, kSlotContour,
                            kSlotVolume, kSlotPowerAmp})
        record.values[slot] = kDefaultKnob;
    for (int i = 0; i < kPlainMemorySize; ++i) {
        record.cleanMemory[i] = kDefaultMemoryField;
        record.crunchMemory[i] = kDefaultMemoryField;
    }
    for (int i = 0; i < kOverdriveMemorySize; ++i)
        record.overdriveMemory[i] = kDefaultMemoryField;
    record.cleanMemory[kMemBright] = 0.0;
    record.crunchMemory[kMemBright] = 0.0;
    record.overdriveMemory[kMemBright] = 0.0;
    record.overdriveMemory[kMemBoost] = 0.0;
}

void Pelvo::initPrograms()
{
    for (HeadProgramRecord& record : programs)
        writeDefaultProgram(record);
}

void Pelvo::setProgram(VstInt32 index)
{
    if (index < 0 || index >= kProgramCount)
        return;
    ChangeGuard guard(changeLock());
    curProgram = index;
    const HeadProgramRecord& record = programs[index];
    for (int i = 0; i < kPlainMemorySize; ++i) {
        memories[static_cast<int>(Voicing::Clean)].field[i] = record.cleanMemory[i];
        memories[static_cast<int>(Voicing::Crunch)].field[i] = record.crunchMemory[i];
    }
    for (int i = 0; i < kOverdriveMemorySize; ++i)
        memories[static_cast<int>(Voicing::Overdrive)].field[i] = record.overdriveMemory[i];
    // Only these four slots are applied as they stand: the knobs, Bright and (in Overdrive)
    // Boost come from the memory that the voicing switches recall, which also writes them
    // back over the record's knob slots. The values are read one by one because each write
    // may change the record.
    setParameter(kParamChannel, programs[index].values[kSlotChannel]);
    setParameter(kParamCleanCrunch, programs[index].values[kSlotCleanCrunch]);
    setParameter(kParamStereo, programs[index].values[kSlotStereo]);
    setParameter(kParamHighQuality, programs[index].values[kSlotHighQuality]);
}

VstInt32 Pelvo::getChunk(void** data, bool isPreset)
{
    if (isPreset) {
        *data = &programs[curProgram];
        return kProgramRecordSize;
    }
    *data = &programs[0];
    return kBankSize;
}

VstInt32 Pelvo::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
    if (!data)
        return 0;
    const VstInt32 expected = isPreset ? kProgramRecordSize : kBankSize;
    if (byteSize != expected)
        return 0;
    ChangeGuard guard(changeLock());
    // memmove: a host may hand back the very pointer that getChunk gave it.
    void* target = isPreset ? static_cast<void*>(&programs[curProgram]) : static_cast<void*>(&programs[0]);
    std::memmove(target, data, static_cast<size_t>(byteSize));
    setProgram(curProgram);
    return 1;
}

void Pelvo::setProgramName(char* name)
{
    vst_strncpy(programs[curProgram].name, name, kStoredNameLength);
}

void Pelvo::getProgramName(char* name)
{
    // Bounded by the field: a name from a chunk may lack its terminator.
    vst_strncpy(name, programs[curProgram].name, kProgramNameSize);
}

bool Pelvo::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    if (index < 0 || index >= kProgramCount)
        return false;
    vst_strncpy(text, programs[index].name, kProgramNameSize);
    return true;
}

} // namespace head
