// Programs: what a fresh one holds and the order a program is recalled in. Names and
// chunks are the shared program glue (program_bank_effect.h), over the program array.
#include "torvig_pelvo.h"

#include <cmath>
#include <initializer_list>

namespace torvig {

namespace {

constexpr float kDefaultKnob = 0.5f;

} // namespace

void writeDefaultProgram(TorvigProgramRecord& record)
{
    program_bank::startFreshRecord(record);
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

void Pelvo::recallProgram(VstInt32 index)
{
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

} // namespace torvig
