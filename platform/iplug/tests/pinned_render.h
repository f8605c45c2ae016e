// Renders a fixed two-channel signal through an IPlug-style plug-in linked into the test, with
// a list of parameter writes made as a host makes them, and a hash of every output bit: a
// sound pinned by such hashes holds across rewrites of the code that must not change it.
#pragma once

#include "in_process_host.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace iplug_testing {

struct ParamWrite {
    int index;
    float value;
};

// Both outputs of every frame (left, then right) as written.
template <class Plug>
std::vector<float> renderWithParams(float rate, const std::vector<ParamWrite>& writes, int frames,
                                    int blockFrames = 256)
{
    InProcessHostOf<Plug> host;
    host.dispatch(effOpen);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    host.dispatch(effSetBlockSize, 0, blockFrames);
    for (const ParamWrite& w : writes)
        host.setParameter(w.index, w.value);
    host.dispatch(effMainsChanged, 0, 1);
    std::vector<float> in[2], out[2], all;
    for (int c = 0; c < 2; ++c) {
        in[c].resize(static_cast<size_t>(blockFrames));
        out[c].resize(static_cast<size_t>(blockFrames));
    }
    float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    for (int done = 0; done < frames; done += blockFrames) {
        for (int i = 0; i < blockFrames; ++i) {
            const double n = done + i;
            in[0][static_cast<size_t>(i)] = static_cast<float>(0.4 * std::sin(0.031 * n) + 0.1 * std::sin(0.19 * n));
            in[1][static_cast<size_t>(i)] = static_cast<float>(0.3 * std::sin(0.027 * n) * std::sin(0.0011 * n));
        }
        host.process(ins, outs, blockFrames);
        for (int i = 0; i < blockFrames; ++i)
            for (int c = 0; c < 2; ++c)
                all.push_back(out[c][static_cast<size_t>(i)]);
    }
    return all;
}

inline uint64_t fnv1a(const std::vector<float>& samples)
{
    uint64_t h = 14695981039346656037ull;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(samples.data());
    for (size_t i = 0; i < samples.size() * sizeof(float); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

} // namespace iplug_testing
