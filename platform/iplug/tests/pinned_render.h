// Renders a fixed two-channel signal through an IPlug-style plug-in linked into the test, with
// a list of parameter writes made as a host makes them, and a hash of every output bit: a
// sound pinned by such hashes holds across rewrites of the code that must not change it.
#pragma once

#include "plug_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace iplug_testing {

// Both outputs of every frame (left, then right) as written.
template <class Plug>
std::vector<float> renderWithParams(float rate, const std::vector<ParamWrite>& writes, int frames)
{
    PlugPlayer<Plug> player(rate, writes);
    return player.play(frames, [](long n, int c) {
        const double t = static_cast<double>(n);
        return static_cast<float>(c == 0 ? 0.4 * std::sin(0.031 * t) + 0.1 * std::sin(0.19 * t)
                                         : 0.3 * std::sin(0.027 * t) * std::sin(0.0011 * t));
    });
}

inline uint64_t fnv1a(const std::vector<float>& samples)
{
    uint64_t h = 14695981039346656037ull;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(samples.data());
    for (size_t i = 0; i < samples.size() * sizeof(float); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// A setting whose sound is pinned: the host rate and the parameter writes made before playing.
struct PinnedCase {
    float rate;
    std::vector<ParamWrite> writes;
};

constexpr int kPinnedFrames = 4096;

// Each case renders kPinnedFrames frames whose hash is the pinned one at its place.
template <class Plug, size_t N>
void expectPinnedRenders(const std::vector<PinnedCase>& cases, const uint64_t (&pinned)[N])
{
    ASSERT_EQ(cases.size(), N);
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint64_t h = fnv1a(renderWithParams<Plug>(cases[i].rate, cases[i].writes, kPinnedFrames));
        EXPECT_EQ(h, pinned[i]) << "case " << i << ": 0x" << std::hex << h << std::dec;
    }
}

} // namespace iplug_testing
