// Programs: what a fresh one holds and the order a program is recalled in. Names and
// chunks are the shared program glue (program_bank_effect.h), over the program array.
#include "zolven.h"

#include <cstring>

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

} // namespace zolvend
