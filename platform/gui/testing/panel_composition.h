// For editor tests: the panel an editor should draw, composed from its pictures alone (the
// background, then each control's frame for its value, in the order the controls lie), and
// the offscreen drawing read back, to compare the two pixel by pixel.
#pragma once

#include "canvas.h"
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace guitest {

// One control as the panel places it.
struct Placement {
    int tag;
    int pictureId;
    int left, top;
    int frames;
};

// The background with every control's frame composited over it; value(tag) gives the value
// the control shows (drawn clamped to 0..1).
inline Image composePanel(const std::vector<Placement>& placements, const std::function<float(int)>& value)
{
    Image panel = *loadResourceImage(kBackgroundBitmapId);
    for (const Placement& p : placements) {
        const auto strip = loadResourceImage(p.pictureId);
        const int h = strip->height / p.frames;
        const float v = std::min(std::max(value(p.tag), 0.0f), 1.0f);
        const int frame = static_cast<int>(std::lround(v * (p.frames - 1)));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < strip->width; ++x) {
                uint32_t& d = panel.pixels[static_cast<size_t>(p.top + y) * panel.width + p.left + x];
                d = blendOver(d, strip->at(x, frame * h + y));
            }
    }
    return panel;
}

// Pixels of `expected` (made opaque) that differ from `shot`; -1 when the sizes differ.
inline int countMismatches(const Image& expected, const Image& shot)
{
    if (expected.width != shot.width || expected.height != shot.height)
        return -1;
    int mismatches = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
        mismatches += (expected.pixels[i] | 0xFF000000u) != shot.pixels[i];
    return mismatches;
}

// A PNG file the editor wrote, decoded; an empty image when it cannot be read.
inline Image readPng(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return decodePng(bytes.data(), bytes.size());
}

} // namespace guitest
