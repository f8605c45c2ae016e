// Shared helpers of the Torvig's tests: the amplifiers' test support with the Torvig made and rendered.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "testing/amp_test_support.h"
#include "torvig_pelvo.h"

namespace torvigtest {

using amptest::Block;
using amptest::fillSignal;
using amptest::quietHost;

inline std::unique_ptr<torvig::Pelvo> makeTorvig() { return std::make_unique<torvig::Pelvo>(quietHost); }

// Renders `blocks` blocks of the test signal from its start and returns both outputs, block by block.
inline std::vector<float> render(torvig::Pelvo& fx, int blocks, int frames = 256, float level = 0.4f)
{
    return amptest::render(fx, blocks, 0, frames, level);
}

inline float readFloat(const unsigned char* bytes, int offset)
{
    float v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

inline void writeFloat(unsigned char* bytes, int offset, float v) { std::memcpy(bytes + offset, &v, sizeof v); }

} // namespace torvigtest
