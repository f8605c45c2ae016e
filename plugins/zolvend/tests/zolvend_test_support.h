// Shared helpers of the Zolvend's tests: a host that records automation, and audio blocks.
#pragma once

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "testing/amp_test_support.h"
#include "zolven.h"

namespace zolvendtest {

struct Automation {
    VstInt32 index;
    float value;
};

inline std::mutex automationMutex;
inline std::vector<Automation> automated;

inline VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (opcode == audioMasterAutomate) {
        std::lock_guard<std::mutex> guard(automationMutex);
        automated.push_back({index, opt});
    }
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

inline std::unique_ptr<zolvend::Zolven> makeZolvend() { return std::make_unique<zolvend::Zolven>(recordingHost); }

// The amplifiers' test block with the Zolvend tests' own steady signal.
struct Block : amptest::Block {
    using amptest::Block::Block;
    // Two partials per channel, different on each side.
    void fill(int offset, float level = 0.4f)
    {
        for (int i = 0; i < frames(); ++i) {
            const double n = offset + i;
            in[0][i] = static_cast<float>(level * (std::sin(0.031 * n) + 0.3 * std::sin(0.177 * n)));
            in[1][i] = static_cast<float>(level * (std::sin(0.023 * n) + 0.4 * std::sin(0.211 * n)));
        }
    }
};

} // namespace zolvendtest
