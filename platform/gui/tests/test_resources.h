// Pictures the layer tests build in code, and the resource table that carries them.
#pragma once

#include "image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace guitest {

// Resource ids of the test table.
inline constexpr int kStripId = 1;    // 4 x 12 PNG: three 4 x 4 frames, solid red, green, blue
inline constexpr int kAlphaId = 2;    // 2 x 1 PNG: half-transparent white, fully transparent
inline constexpr int kBrokenId = 3;   // a "PNG" resource of garbage bytes
inline constexpr int kMissingId = 77; // in no table

// Background bitmap 128 of the test table: 5 x 3, every pixel a different colour.
inline constexpr int kBackgroundWidth = 5;
inline constexpr int kBackgroundHeight = 3;
uint32_t backgroundPixel(int x, int y);

// A 24-bit BMP file in memory; bottom-up unless topDown.
std::vector<uint8_t> makeBmp24(const Image& image, bool topDown = false);
Image solidImage(int width, int height, uint32_t argb);
// The bytes of a file the test wrote, which is then removed; empty when it cannot be read.
std::vector<uint8_t> takeFile(const std::string& path);

} // namespace guitest
