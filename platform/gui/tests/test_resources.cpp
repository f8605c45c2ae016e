/*
 * Builds the test pictures in code and serves them as the module's resource table. makeBmp24
 * writes an uncompressed 24-bit BMP in memory. PNG entries are made by writing a temporary file
 * with writePngFile and reading it back. TestTable owns every byte buffer and points its four
 * entries into them. guiResourceTable keeps one static instance, so those pointers stay valid for
 * the rest of the run once the first lookup has built it.
 */
#include "test_resources.h"

#include "resource_table.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>

namespace guitest {

// x * 40 and y * 80 stay within a byte on the 5 x 3 background, so every pixel gets its own opaque
// colour.
uint32_t backgroundPixel(int x, int y) { return 0xFF000000u | (uint32_t(x * 40) << 16) | (uint32_t(y * 80) << 8) | 7u; }

Image solidImage(int width, int height, uint32_t argb)
{
    Image img;
    img.width = width;
    img.height = height;
    // The count is taken in size_t so that width * height cannot overflow int.
    img.pixels.assign(static_cast<size_t>(width) * height, argb);
    return img;
}

std::vector<uint8_t> makeBmp24(const Image& image, bool topDown)
{
    // Rows are padded to a multiple of four bytes: width 5 needs 15 bytes and gets a stride of 16.
    const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~size_t(3);
    const size_t pixelBytes = stride * image.height;
    // 54 header bytes: the 14-byte file header followed by the 40-byte info header.
    std::vector<uint8_t> out(54 + pixelBytes, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(image.width));
    // A negative height marks a top-down file.
    put32(22, static_cast<uint32_t>(topDown ? -image.height : image.height));
    out[26] = 1;
    out[28] = 24;
    put32(34, static_cast<uint32_t>(pixelBytes));
    for (int y = 0; y < image.height; ++y) {
        // A bottom-up file stores the picture's top row last.
        const int row = topDown ? y : image.height - 1 - y;
        for (int x = 0; x < image.width; ++x) {
            const uint32_t c = image.at(x, y);
            uint8_t* p = &out[54 + stride * row + x * 3];
            // Bytes go blue, green, red; the alpha byte is dropped.
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c >> 16);
        }
    }
    return out;
}

namespace {

std::string tempPath()
{
    // The process id and a counter keep names apart between processes and between calls.
    static int counter = 0;
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/gui_test_" + std::to_string(getpid()) + "_" +
           std::to_string(counter++) + ".png";
}

std::vector<uint8_t> pngBytes(const Image& image)
{
    const std::string path = tempPath();
    // If writing fails, the file cannot be opened and the result is empty.
    writePngFile(image, path.c_str());
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    std::remove(path.c_str());
    return bytes;
}

struct TestTable {
    std::vector<uint8_t> background, strip, alpha, broken;
    ResourceEntry entries[4];

    TestTable()
    {
        Image bg = solidImage(kBackgroundWidth, kBackgroundHeight, 0);
        for (int y = 0; y < kBackgroundHeight; ++y)
            for (int x = 0; x < kBackgroundWidth; ++x)
                bg.pixels[y * kBackgroundWidth + x] = backgroundPixel(x, y);
        background = makeBmp24(bg);

        Image s = solidImage(4, 12, 0xFFFF0000u);
        // Rows 0 to 3 keep the red fill, rows 4 to 7 become green and rows 8 to 11 blue.
        for (int y = 4; y < 12; ++y)
            for (int x = 0; x < 4; ++x)
                s.pixels[y * 4 + x] = y < 8 ? 0xFF00FF00u : 0xFF0000FFu;
        strip = pngBytes(s);

        Image a = solidImage(2, 1, 0x80FFFFFFu);
        a.pixels[1] = 0x00000000u;
        alpha = pngBytes(a);

        broken = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3, 4, 5};

        // The entries point into this object's vectors, which are never changed afterwards.
        entries[0] = {128, ResourceType::Bitmap, background.data(), background.size()};
        entries[1] = {kStripId, ResourceType::Png, strip.data(), strip.size()};
        entries[2] = {kAlphaId, ResourceType::Png, alpha.data(), alpha.size()};
        entries[3] = {kBrokenId, ResourceType::Png, broken.data(), broken.size()};
    }
};

} // namespace

std::vector<uint8_t> takeFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    std::remove(path.c_str());
    return bytes;
}

} // namespace guitest

const ResourceEntry* guiResourceTable(size_t& count)
{
    // Built on the first call and kept for the rest of the run.
    static const guitest::TestTable table;
    count = sizeof(table.entries) / sizeof(table.entries[0]);
    return table.entries;
}
