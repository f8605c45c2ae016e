// Programs and chunks. The chunk is the raw program record or the raw bank of ten, so the
// program array itself is the chunk memory.
#include "zolven.h"

#include <cstring>

#include "program_bank.h"

namespace zolvend {

namespace {

constexpr const char* kDefaultProgramName = "Init";
constexpr float kDefaultValues[kParamCount] = {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f};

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
    return program_bank::getChunk(programs, curProgram, data, isPreset);
}

VstInt32 Zolven::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
    ChangeGuard guard(changeLock());
    if (!program_bank::copyChunk(programs, curProgram, data, byteSize, isPreset))
        return 0;
    setProgram(curProgram);
    return 1;
}

void Zolven::setProgramName(char* name)
{
    // Nothing of an older, longer name stays behind the terminator.
    std::memset(programs[curProgram].name, 0, kProgramNameSize);
    program_bank::storeName(programs[curProgram].name, name);
}

void Zolven::getProgramName(char* name) { program_bank::readName(programs[curProgram].name, name); }

bool Zolven::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    return program_bank::readIndexedName(programs, index, text);
}

} // namespace zolvend
