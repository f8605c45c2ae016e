// Decoded pictures: 32-bit pixels 0xAARRGGBB with straight alpha, rows top to bottom.
// A picture that is missing or cannot be decoded is an empty 0 x 0 image: it draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Windows bitmap (BITMAPINFOHEADER, 24 or 32 bits, uncompressed, bottom-up or top-down).
// Our own decoder: no library needed for the one background picture of each editor.
Image decodeBmp(const uint8_t* data, size_t size);
// Reads only the header: the size of a bitmap without decoding its pixels.
bool readBmpSize(const uint8_t* data, size_t size, int& width, int& height);

// PNG through libpng, any colour type expanded to 8-bit RGBA.
Image decodePng(const uint8_t* data, size_t size);
// Writes an image as an 8-bit RGBA PNG file; false on any failure.
bool writePngFile(const Image& image, const char* path);

// The image of a resource of this deliverable (bitmap 128 as BMP, every other id as PNG),
// decoded once per module and shared by every CBitmap of that id.
std::shared_ptr<const Image> loadResourceImage(int resourceId);
