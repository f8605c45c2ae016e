// Pixel arithmetic of editor tests, written here on its own so that an expected picture never
// comes from the drawing code under test.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace iplug_testing {

// Straight alpha "over" an opaque pixel, rounded to the nearest level.
inline uint32_t over(uint32_t dst, uint32_t src)
{
    const double a = (src >> 24) / 255.0;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::lround(s * a + d * (1.0 - a))) << shift;
    }
    return out;
}

// Equal within one level per channel (integer blending rounds its own way).
inline bool nearPixel(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift <= 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

} // namespace iplug_testing
