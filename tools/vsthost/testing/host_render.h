// Renders a fixed two-channel test signal through a loaded plug-in, block by block, for host
// tests that compare two instances: both outputs of every block, left then right.
#pragma once

#include <cmath>
#include <vector>

#include "plugin_loader.h"

namespace mirox::testing {

inline std::vector<float> renderTestSignal(host::LoadedPlugin& p, int blocks, int frames = 256)
{
    std::vector<float> in[2], out[2], all;
    for (int c = 0; c < 2; ++c) {
        in[c].resize(frames);
        out[c].resize(frames);
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (int k = 0; k < blocks; ++k) {
        for (int i = 0; i < frames; ++i) {
            const double n = k * frames + i;
            in[0][i] = static_cast<float>(0.4 * std::sin(0.031 * n) + 0.1 * std::sin(0.19 * n));
            in[1][i] = static_cast<float>(0.4 * std::sin(0.027 * n));
        }
        p.process(inputs, outputs, frames);
        for (int c = 0; c < 2; ++c)
            all.insert(all.end(), out[c].begin(), out[c].end());
    }
    return all;
}

} // namespace mirox::testing
