// Programs and chunks. The chunk is the raw program record or the raw bank of ten, so the
// program array itself is the chunk memory.
#include "ulvren.h"

#include <cstring>
#include <initializer_list>

namespace ulvren {

namespace {

constexpr const char* kDefaultProgramName = "Init";
constexpr float kDefaultKnob = 0.5f;
constexpr double kDefaultMemoryField = 0.5;
// The name field keeps its terminator: at most this many characters are stored.
constexpr int kStoredNameLength = kProgramNameSize - 1;

} // namespace

void writeDefaultProgram(UlvrenProgramRecord& record)
{
    // Zero first, so no stored chunk carries bytes that nothing wrote.
    std::memset(&record, 0, sizeof(record));
    std::strcpy(record.name, kDefaultProgramName);
    for (VstInt32 index :
         {kParamInput, kParamDrive, kParamMix, kParamLow, kParamMid, kParamHigh, kParamContour, kParamVolume})
        record.values[index] = kDefaultKnob;
    for (UlvrenChannelMemory& m : record.memory)
        for (double& field : m.field)
            field = kDefaultMemoryField;
}

void Ulvren::initPrograms()
{
    for (UlvrenProgramRecord& record : programs)
        writeDefaultProgram(record);
}

void Ulvren::setProgram(VstInt32 index)
{
    if (index < 0 || index >= kProgramCount)
        return;
    ChangeGuard guard(changeLock());
    curProgram = index;
    for (int c = 0; c < 2; ++c)
        memories[c] = programs[index].memory[c];
    // Only these five values are applied as they stand: the knobs come from the memory that
    // the Channel write recalls, which also writes them back over the record's knob slots.
    // The values are read one by one because each write may change the record.
    for (VstInt32 applied : {kParamChannel, kParamMix, kParamStereo, kParamHighQuality, kParamBoost})
        setParameter(applied, programs[index].values[applied]);
}

VstInt32 Ulvren::getChunk(void** data, bool isPreset)
{
    if (isPreset) {
        *data = &programs[curProgram];
        return kProgramRecordSize;
    }
    *data = &programs[0];
    return kBankSize;
}

VstInt32 Ulvren::setChunk(void* data, VstInt32 byteSize, bool isPreset)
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

void Ulvren::setProgramName(char* name)
{
    vst_strncpy(programs[curProgram].name, name, kStoredNameLength);
}

void Ulvren::getProgramName(char* name)
{
    // Bounded by the field: a name from a chunk may lack its terminator.
    vst_strncpy(name, programs[curProgram].name, kProgramNameSize);
}

bool Ulvren::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    if (index < 0 || index >= kProgramCount)
        return false;
    vst_strncpy(text, programs[index].name, kProgramNameSize);
    return true;
}

} // namespace ulvren
