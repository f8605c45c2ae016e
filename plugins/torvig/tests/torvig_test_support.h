// Shared helpers of the Torvig's tests: a silent host, audio blocks and rendering.
#pragma once

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "torvig_pelvo.h"

namespace torvigtest {

inline VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

inline std::unique_ptr<torvig::Pelvo> makeTorvig() { return std::make_unique<torvig::Pelvo>(quietHost); }

struct Block {
    std::vector<float> in[2], out[2];
    float* inputs[2];
    float* outputs[2];
    explicit Block(int frames, float outFill = 0.0f)
    {
        for (int c = 0; c < 2; ++c) {
            in[c].assign(frames, 0.0f);
            out[c].assign(frames, outFill);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
    int frames() const { return static_cast<int>(in[0].size()); }
};

// A guitar-like test signal: two partials with a decaying envelope, different per channel.
inline void fillSignal(Block& b, int offset, float level = 0.4f)
{
    for (int i = 0; i < b.frames(); ++i) {
        const double n = offset + i;
        const double envelope = std::exp(-n / 20000.0);
        b.in[0][i] = static_cast<float>(level * envelope * (std::sin(0.031 * n) + 0.3 * std::sin(0.177 * n)));
        b.in[1][i] = static_cast<float>(level * envelope * (std::sin(0.023 * n) + 0.4 * std::sin(0.211 * n)));
    }
}

// Renders `blocks` blocks of the test signal and returns both outputs, block by block.
inline std::vector<float> render(torvig::Pelvo& fx, int blocks, int frames = 256, float level = 0.4f)
{
    std::vector<float> result;
    Block b(frames);
    for (int k = 0; k < blocks; ++k) {
        fillSignal(b, k * frames, level);
        fx.processReplacing(b.inputs, b.outputs, frames);
        result.insert(result.end(), b.out[0].begin(), b.out[0].end());
        result.insert(result.end(), b.out[1].begin(), b.out[1].end());
    }
    return result;
}

inline float readFloat(const unsigned char* bytes, int offset)
{
    float v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

inline void writeFloat(unsigned char* bytes, int offset, float v) { std::memcpy(bytes + offset, &v, sizeof v); }

} // namespace torvigtest
