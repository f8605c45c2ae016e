// What the amplifiers' tests share: a silent host, audio blocks, a guitar-like test signal,
// rendering through processReplacing, and the bytes of chunks and records.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "audioeffect.h"

namespace amptest {

inline VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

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

// Two partials with a decaying envelope, different per channel, from sample `offset` on.
inline void fillSignal(Block& b, int offset, float level = 0.4f)
{
    for (int i = 0; i < b.frames(); ++i) {
        const double n = offset + i;
        const double envelope = std::exp(-n / 20000.0);
        b.in[0][i] = static_cast<float>(level * envelope * (std::sin(0.031 * n) + 0.3 * std::sin(0.177 * n)));
        b.in[1][i] = static_cast<float>(level * envelope * (std::sin(0.023 * n) + 0.4 * std::sin(0.211 * n)));
    }
}

// Renders `blocks` blocks of the test signal, starting at block `first` of it, and returns
// both outputs, block by block.
template <class Plugin>
std::vector<float> render(Plugin& fx, int blocks, int first = 0, int frames = 256, float level = 0.4f)
{
    std::vector<float> result;
    Block b(frames);
    for (int k = first; k < first + blocks; ++k) {
        fillSignal(b, k * frames, level);
        fx.processReplacing(b.inputs, b.outputs, frames);
        result.insert(result.end(), b.out[0].begin(), b.out[0].end());
        result.insert(result.end(), b.out[1].begin(), b.out[1].end());
    }
    return result;
}

inline bool bitIdentical(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Bytes of the current program record or of the whole bank.
template <class Plugin> std::vector<unsigned char> chunkBytes(Plugin& fx, bool isPreset)
{
    void* data = nullptr;
    const VstInt32 size = fx.getChunk(&data, isPreset);
    const unsigned char* p = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(p, p + size);
}

template <typename T> T readAt(const std::vector<unsigned char>& bytes, size_t offset)
{
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

template <typename T> void writeAt(std::vector<unsigned char>& bytes, size_t offset, T v)
{
    std::memcpy(bytes.data() + offset, &v, sizeof(T));
}

} // namespace amptest
