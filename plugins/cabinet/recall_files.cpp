/*
 * Prepares each file the record's slots name through the loader, once per path, and finds a
 * prepared impulse by path only at the rate of the latest prepare.
 */
#include "recall_files.h"

namespace drelk {

void RecallFiles::prepare(const CabProgramRecord& record, float rate, ImpulseLoader& loader)
{
    // Stored before the loop, because find below compares against it; a path shared by two slots
    // is then prepared only once.
    preparedRate = rate;
    files.clear();
    for (int s = 0; s < kNumSlots; ++s) {
        char path[kPathBytes];
        if (!fieldUsable(record.fileName[s]) ||
            !joinPath(record.folder[s], fieldLength(record.folder[s]), record.fileName[s],
                      fieldLength(record.fileName[s]), path))
            continue;
        if (!find(path, rate))
            files.emplace_back(path, loader.prepare(path, rate));
    }
}

const PreparedImpulse* RecallFiles::find(const char* path, float rate) const
{
    if (!path || rate != preparedRate)
        return nullptr;
    for (const auto& file : files)
        if (file.first == path)
            return &file.second;
    return nullptr;
}

} // namespace drelk
