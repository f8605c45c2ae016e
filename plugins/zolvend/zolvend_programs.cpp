// Programs: what a fresh one holds and the order a program is recalled in. Names and
// chunks are the shared program glue (program_bank_effect.h), over the program array.
#include "zolven.h"

namespace zolvend {

namespace {

constexpr float kDefaultValues[kParamCount] = {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f};

} // namespace

void Zolven::initPrograms()
{
    for (ZolvendProgramRecord& record : programs) {
        program_bank::startFreshRecord(record);
        for (int i = 0; i < kParamCount; ++i)
            record.values[i] = kDefaultValues[i];
    }
}

void Zolven::recallProgram(VstInt32 index)
{
    // Read one by one: the Oversampling write stores its entry's value back into the record.
    for (VstInt32 p = 0; p < kParamCount; ++p)
        setParameter(p, programs[index].values[p]);
    setSampleRate(sampleRate);
}

} // namespace zolvend
