/*
 * Decodes uncompressed 24- and 32-bit BMP data into opaque Image pixels. parseHeader validates the
 * file and info headers and is shared by readBmpSize, which only reports the size, and decodeBmp,
 * which also checks that the whole pixel array lies inside the buffer before copying any row.
 * Every rejection gives false or an empty Image.
 */
#include "image.h"

#include <cstring>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderMinSize = 40;
// Larger than any editor we ship; refuses nonsense sizes before allocating for them.
constexpr int kMaxDimension = 16384;

// Little-endian read; the top byte is widened to uint32_t before the 24-bit shift so the shift
// cannot overflow a signed int.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct BmpHeader {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t pixelOffset = 0;
};

bool parseHeader(const uint8_t* data, size_t size, BmpHeader& h)
{
    // Both headers must fit in the buffer before any of their fields is read.
    if (!data || size < kFileHeaderSize + kInfoHeaderMinSize || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint8_t* info = data + kFileHeaderSize;
    if (le32(info) < kInfoHeaderMinSize)
        return false;
    const int32_t w = static_cast<int32_t>(le32(info + 4));
    // Height is signed: a negative height means rows are stored top to bottom.
    const int32_t hRaw = static_cast<int32_t>(le32(info + 8));
    const int planes = le16(info + 12);
    h.bitsPerPixel = le16(info + 14);
    const uint32_t compression = le32(info + 16);
    h.pixelOffset = le32(data + 10);
    if (planes != 1 || compression != 0 || (h.bitsPerPixel != 24 && h.bitsPerPixel != 32))
        return false;
    // Zero height is refused, and both magnitudes are capped before anything is allocated for
    // them.
    if (w <= 0 || w > kMaxDimension || hRaw == 0 || hRaw < -kMaxDimension || hRaw > kMaxDimension)
        return false;
    h.width = w;
    h.topDown = hRaw < 0;
    h.height = h.topDown ? -hRaw : hRaw;
    return true;
}

} // namespace

bool readBmpSize(const uint8_t* data, size_t size, int& width, int& height)
{
    BmpHeader h;
    if (!parseHeader(data, size, h))
        return false;
    width = h.width;
    height = h.height;
    return true;
}

Image decodeBmp(const uint8_t* data, size_t size)
{
    Image img;
    BmpHeader h;
    if (!parseHeader(data, size, h))
        return img;
    const size_t bytesPerPixel = static_cast<size_t>(h.bitsPerPixel / 8);
    // Rows are padded to a multiple of 4 bytes.
    const size_t stride = (static_cast<size_t>(h.width) * bytesPerPixel + 3) & ~size_t(3);
    // Example: width 3 at 24 bits is 9 bytes of pixels, padded to a 12-byte stride.
    const size_t needed = stride * static_cast<size_t>(h.height);
    // Tested in two steps so that size - pixelOffset cannot wrap below zero.
    if (h.pixelOffset > size || size - h.pixelOffset < needed)
        return img;

    img.width = h.width;
    img.height = h.height;
    img.pixels.resize(static_cast<size_t>(h.width) * h.height);
    for (int y = 0; y < h.height; ++y) {
        // Bottom-up files store the last image row first.
        const int fileRow = h.topDown ? y : h.height - 1 - y;
        const uint8_t* src = data + h.pixelOffset + stride * static_cast<size_t>(fileRow);
        uint32_t* dst = &img.pixels[static_cast<size_t>(y) * h.width];
        for (int x = 0; x < h.width; ++x, src += bytesPerPixel) {
            // Stored blue, green, red; a 32-bit bitmap's fourth byte is unused, not alpha.
            dst[x] = 0xFF000000u | (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | src[0];
        }
    }
    return img;
}
