// Programs and chunks. The chunk is the raw program record or the raw bank of ten, so the
// program array itself is the chunk memory.
#include "zolven.h"

#include <cstring>

namespace zolvend {

namespace {

constexpr const char* kDefaultProgramName = "Init";
constexpr float kDefaultValues[kParamCount] = {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f};
// The name field keeps its terminator: at most this many characters are stored.
constexpr int kStoredNameLength = kProgramNameSize - 1;

bool isProgram(VstInt32 index) { return index >= 0 && index < kProgramCount; }

} // namespace

void Zolven::initPrograms()
{
    for (ZolvendProgramRecord& record : programs) {
        // Zero first, so no stored chunk carries bytes that nothing wrote.
        std::memset(&record, 0, sizeof(record));
        std::strcpy(record.name, kDefaultProgramName);
        for (int i = 0; i < kParamCount; ++i)
            record.values[i] = kDefaultValues[i];
    }
}

void Zolven::setProgram(VstInt32 index)
{
    if (!isProgram(index))
        return;
    ChangeGuard guard(changeLock());
    curProgram = index;
    // Read one by one: the Oversampling write stores its entry's value back into the record.
    for (VstInt32 p = 0; p < kParamCount; ++p)
        setParameter(p, programs[index].values[p]);
    setSampleRate(sampleRate);
}

VstInt32 Zolven::getChunk(void** data, bool isPreset)
{
    if (isPreset) {
        *data = &programs[curProgram];
        return kProgramRecordSize;
    }
    *data = &programs[0];
    return kBankSize;
}

VstInt32 Zolven::setChunk(void* data, VstInt32 byteSize, bool isPreset)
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

void Zolven::setProgramName(char* name)
{
    vst_strncpy(programs[curProgram].name, name, kStoredNameLength);
}

void Zolven::getProgramName(char* name)
{
    // Bounded by the field: a name from a chunk may lack its terminator.
    vst_strncpy(name, programs[curProgram].name, kProgramNameSize);
}

bool Zolven::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    if (!isProgram(index))
        return false;
    vst_strncpy(text, programs[index].name, kProgramNameSize);
    return true;
}

} // namespace zolvend
