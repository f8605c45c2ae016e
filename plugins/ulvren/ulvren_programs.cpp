// Programs: what a fresh one holds and the order a program is recalled in. Names and
// chunks are the shared program glue (program_bank_effect.h), over the program array.
#include "ulvren.h"

#include <initializer_list>

namespace ulvren {

namespace {

constexpr float kDefaultKnob = 0.5f;
constexpr double kDefaultMemoryField = 0.5;

} // namespace

void writeDefaultProgram(UlvrenProgramRecord& record)
{
    program_bank::startFreshRecord(record);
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

void Ulvren::recallProgram(VstInt32 index)
{
    for (int c = 0; c < 2; ++c)
        memories[c] = programs[index].memory[c];
    // Only these five values are applied as they stand: the knobs come from the memory that
    // the Channel write recalls, which also writes them back over the record's knob slots.
    // The values are read one by one because each write may change the record.
    for (VstInt32 applied : {kParamChannel, kParamMix, kParamStereo, kParamHighQuality, kParamBoost})
        setParameter(applied, programs[index].values[applied]);
}

} // namespace ulvren
