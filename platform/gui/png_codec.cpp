// The one place that knows libpng: decoding resources from memory and writing snapshots.
#include "image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// Larger than any film strip we ship (the tallest is a few thousand rows of knob frames).
constexpr png_uint_32 kMaxDimension = 65536;

// The I/O state libpng passes back to readFromMemory; pos counts the bytes already handed out and
// stays at or below size.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// libpng asks for an exact byte count and this callback cannot return fewer, so a short input
// raises png_error, which ends at decodePng's setjmp. Written as size - pos, the test cannot
// overflow: with size 100, pos 96 and length 8, 8 > 4 fails.
void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > r->size - r->pos)
        png_error(png, "truncated");
    for (png_size_t i = 0; i < length; ++i)
        out[i] = r->data[r->pos + i];
    r->pos += length;
}

// libpng's default handlers print to stderr; inside a host we stay silent and fail.
void silentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silentWarning(png_structp, png_const_charp) {}

} // namespace

// Returns an empty Image on any failure. On success it returns width times height pixels, row by
// row, packed as 0xAARRGGBB.
Image decodePng(const uint8_t* data, size_t size)
{
    Image img;
    // A PNG starts with an 8-byte signature, so shorter input is rejected before libpng is set up.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return img;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
    if (!png)
        return img;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return img;
    }
    MemoryReader reader = {data, size, 0};
    std::vector<png_bytep> rows;
    // Every png_error, and silentError's longjmp, lands here with a nonzero value; both structs
    // are freed and an empty Image is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Image();
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // Bounds both sides before any pixel memory is allocated.
    if (w == 0 || h == 0 || w > kMaxDimension || h > kMaxDimension)
        png_error(png, "size");

    // Whatever the file holds, read it as 8-bit R, G, B, A.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transforms above, so the row size checked next is the size after transforming.
    png_read_update_info(png, info);
    // After the transforms every row must be exactly 4 bytes per pixel; any other layout is
    // treated as a failure.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4)
        png_error(png, "layout");

    // One buffer holds the whole image, and row y starts at y * w * 4; the row pointers are what
    // png_read_image fills.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = &rgba[static_cast<size_t>(y) * w * 4];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        // Repacks each R, G, B, A quartet: bytes 12 34 56 FF become 0xFF123456.
        img.pixels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    return img;
}

// Returns true only when every row was written and the file then closed without error.
bool writePngFile(const Image& image, const char* path)
{
    if (image.empty() || !path)
        return false;
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4);
    bool ok = false;
    // A libpng error later makes setjmp return nonzero; the block is skipped, ok stays false, and
    // the cleanup below still runs.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // The inverse of decodePng's packing: 0xFF123456 is written as bytes 12 34 56 FF.
                const uint32_t c = image.at(x, y);
                row[x * 4 + 0] = static_cast<uint8_t>(c >> 16);
                row[x * 4 + 1] = static_cast<uint8_t>(c >> 8);
                row[x * 4 + 2] = static_cast<uint8_t>(c);
                row[x * 4 + 3] = static_cast<uint8_t>(c >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    if (png)
        png_destroy_write_struct(&png, info ? &info : nullptr);
    // The file is closed on every path; a failing close also makes the result false.
    return std::fclose(file) == 0 && ok;
}
