// The impulses a program recall names, read, resampled and transformed before the recall
// takes the change lock: the replay under the lock then only installs, and each file is read
// once however often the replay loads it (every load of a path at one rate gives the same).
#pragma once

#include "cab_program.h"
#include "impulse_loader.h"

#include <string>
#include <utility>
#include <vector>

namespace drelk {

class RecallFiles {
public:
    // Prepares every file the record's slots name, at this host rate. A Link only copies one
    // slot's file over its partner's, so these are all the files the replay can load.
    void prepare(const CabProgramRecord& record, float rate, ImpulseLoader& loader);
    // The impulse prepared for this path at this rate, or null.
    const PreparedImpulse* find(const char* path, float rate) const;

private:
    float preparedRate = 0.0f;
    std::vector<std::pair<std::string, PreparedImpulse>> files;
};

} // namespace drelk
