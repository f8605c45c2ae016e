// Programs: what a fresh one holds and the order a program is recalled in. Names and
// chunks are the shared program glue (program_bank_effect.h), over the program array.
#include "pelvo.h"

#include <initializer_list>

namespace head {

namespace {

constexpr float kDefaultKnob = 0.5f;
constexpr double kDefaultMemoryField = 0.5;

} // namespace

void writeDefaultProgram(HeadProgramRecord& record)
{
    program_bank::startFreshRecord(record);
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

void Pelvo::recallProgram(VstInt32 index)
{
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

} // namespace head
