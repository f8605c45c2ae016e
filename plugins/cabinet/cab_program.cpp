/*
 * Fills a program record with its defaults and joins a folder and a file name into one bounded
 * path.
 */
#include "cab_program.h"

namespace drelk {

void initProgramRecord(CabProgramRecord& record)
{
    // Zeroing first leaves every field not set below at 0, and every text field terminated.
    std::memset(&record, 0, sizeof(record));
    std::memcpy(record.name, kDefaultProgramName, sizeof(kDefaultProgramName));
    for (int s = 0; s < kNumSlots; ++s) {
        record.volume[s] = kDefaultVolume;
        record.pan[s] = kDefaultPan;
        record.lpFreq[s] = kDefaultLowpass;
    }
    record.output = kDefaultOutput;
    record.onOff = kDefaultOnOff;
}

bool joinPath(const char* folder, size_t folderLength, const char* name, size_t nameLength, char* path)
{
    // Refuses when the terminator would not fit: 1000 + 24 = 1024 bytes is refused.
    if (folderLength + nameLength >= size_t(kPathBytes))
        return false;
    std::memcpy(path, folder, folderLength);
    std::memcpy(path + folderLength, name, nameLength);
    path[folderLength + nameLength] = 0;
    return true;
}

} // namespace drelk
