// Programs. The chunk is the raw program record or the raw bank of ten, so the program
// array itself is the chunk memory.
#include "torvig_pelvo.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "program_bank.h"

namespace torvig {

namespace {

constexpr const char* kDefaultProgramName = "Init";
constexpr float kDefaultKnob = 0.5f;

} // namespace

void writeDefaultProgram(TorvigProgramRecord& record)
{
    // Zero first, so no stored chunk carries bytes that nothing wrote.
    std::memset(&record, 0, sizeof(record));
    std::strcpy(record.name, kDefaultProgramName);
    for (RecordSlot slot :
         {kSlotInput, kSlotDrive, kSlotLow, kSlotMid, kSlotHigh, kSlotContour, kSlotVolume, kSlotPresence})
        record.values[slot] = kDefaultKnob;
    for (MemoryField field : {kMemInput, kMemDrive, kMemLow, kMemMid, kMemHigh, kMemContour, kMemVolume, kMemPresence}) {
        record.channel1[field] = kDefaultKnob;
        record.channel2[field] = kDefaultKnob;
    }
}

void Pelvo::initPrograms()
{
    for (TorvigProgramRecord& record : programs)
        writeDefaultProgram(record);
}

void Pelvo::setProgram(VstInt32 index)
{
    if (index < 0 || index >= kProgramCount)
        return;
    ChangeGuard guard(changeLock());
    curProgram = index;
    // Select the loaded channel before the replay: the Input and Drive writes that come
    // before Channel then store into the loaded channel's memory, never into the other one.
    // No recall and no editor update here; the Channel write below does both. A value that
    // is not finite leaves the selector as the Channel switch shows it, since the Channel
    // write below ignores such a value too.
    const float channel = programs[index].values[kSlotChannel];
    if (std::isfinite(channel))
        storeRelaxed(channel2, channel >= kSwitchOn ? 1 : 0);
    // Each value is read when its turn comes, since every write may change the record.
    for (const ProgramStep& step : kProgramReplay)
        setParameter(step.index, programs[index].values[step.slot]);
    setSampleRate(sampleRate);
}

VstInt32 Pelvo::getChunk(void** data, bool isPreset)
{
    return program_bank::getChunk(programs, curProgram, data, isPreset);
}

VstInt32 Pelvo::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
    ChangeGuard guard(changeLock());
    if (!program_bank::copyChunk(programs, curProgram, data, byteSize, isPreset))
        return 0;
    setProgram(curProgram);
    return 1;
}

void Pelvo::setProgramName(char* name) { program_bank::storeName(programs[curProgram].name, name); }

void Pelvo::getProgramName(char* name) { program_bank::readName(programs[curProgram].name, name); }

bool Pelvo::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    return program_bank::readIndexedName(programs, index, text);
}

} // namespace torvig
