/*
 * Checks the image layer against pictures built in code. It covers the BMP and PNG decoders on
 * files made by the test_resources helpers, damaged inputs that must decode to an empty image, and
 * a PNG write and read round trip through a temporary file. It also covers the resource lookup
 * that turns numbered table entries into shared images, or into empty bitmaps when an entry is
 * missing or broken. Expected pixels come from the same functions that built the sources, so each
 * decode is judged by exact equality.
 */
#include "bitmap.h"
#include "image.h"
#include "resource_table.h"
#include "test_resources.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// Every pixel differs from its neighbours in red (x * 17) or green (y * 29) and is fully opaque,
// so a 24-bit BMP, which stores no alpha, can still round-trip it exactly, and a swapped row or
// column shows up.
Image patterned(int w, int h)
{
    Image img = solidImage(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels[y * w + x] = 0xFF000000u | (uint32_t(x * 17) << 16) | (uint32_t(y * 29) << 8) | uint32_t(x + y);
    return img;
}

} // namespace

TEST(BmpDecoder, ReadsBottomUpAndTopDownRowsWithPadding)
{
    // Widths 1 to 5 cover every row padding (3, 2, 1, 0 and 3 bytes).
    for (int width = 1; width <= 5; ++width)
        for (bool topDown : {false, true}) {
            const Image source = patterned(width, 3);
            const std::vector<uint8_t> file = makeBmp24(source, topDown);
            const Image decoded = decodeBmp(file.data(), file.size());
            ASSERT_EQ(decoded.width, width);
            ASSERT_EQ(decoded.height, 3);
            EXPECT_EQ(decoded.pixels, source.pixels) << "width " << width << (topDown ? " top-down" : " bottom-up");
            int w = 0, h = 0;
            EXPECT_TRUE(readBmpSize(file.data(), file.size(), w, h));
            EXPECT_EQ(w, width);
            EXPECT_EQ(h, 3);
        }
}

TEST(BmpDecoder, RefusesDamagedFiles)
{
    // A 4 x 4 picture gives a 102-byte file: 54 header bytes and four 12-byte rows. Offset 11 is
    // the second byte of the little-endian pixel offset 54, so writing 0x7F there turns it into
    // 0x7F36, far past the end. Offset 18 is the only nonzero byte of width 4.
    const std::vector<uint8_t> good = makeBmp24(patterned(4, 4));
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        size_t keep;
    };
    const Case cases[] = {
        {"bad magic", 0, 'X', good.size()},
        {"truncated pixels", 0, 'B', good.size() - 1},
        {"truncated header", 0, 'B', 20},
        {"16 bits per pixel", 28, 16, good.size()},
        {"compressed", 30, 1, good.size()},
        {"zero width", 18, 0, good.size()},
        {"pixel offset past the end", 11, 0x7F, good.size()},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad(good.begin(), good.begin() + static_cast<long>(c.keep));
        // Cases that only truncate still write offset 0 with the 'B' already there, so the file
        // keeps its first byte.
        if (c.offset < bad.size())
            bad[c.offset] = c.value;
        const Image img = decodeBmp(bad.data(), bad.size());
        EXPECT_TRUE(img.empty()) << c.what;
        EXPECT_EQ(img.width, 0) << c.what;
    }
    EXPECT_TRUE(decodeBmp(nullptr, 0).empty());
}

TEST(PngCodec, RoundTripKeepsColourAndAlpha)
{
    const std::string path = ::testing::TempDir() + "png_round_trip.png";
    Image source = patterned(7, 5);
    // One partly transparent pixel with colour and one fully transparent pixel: exact equality
    // requires their colour channels to come back unchanged under low alpha.
    source.pixels[3] = 0x40123456u;
    source.pixels[9] = 0x00000000u;
    ASSERT_TRUE(writePngFile(source, path.c_str()));
    const std::vector<uint8_t> bytes = takeFile(path);
    ASSERT_FALSE(bytes.empty());
    const Image decoded = decodePng(bytes.data(), bytes.size());
    ASSERT_EQ(decoded.width, 7);
    ASSERT_EQ(decoded.height, 5);
    EXPECT_EQ(decoded.pixels, source.pixels);
}

TEST(PngCodec, BrokenDataGivesAnEmptyImage)
{
    const uint8_t garbage[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0};
    EXPECT_TRUE(decodePng(garbage, sizeof(garbage)).empty());
    // The same bytes cut to four must fail as well.
    EXPECT_TRUE(decodePng(garbage, 4).empty());
    EXPECT_TRUE(decodePng(nullptr, 0).empty());
    EXPECT_FALSE(writePngFile(Image(), "/nonexistent/dir/x.png"));
}

TEST(ResourceImages, DecodedByNumberAndSharedPerModule)
{
    const auto background = loadResourceImage(kBackgroundBitmapId);
    ASSERT_EQ(background->width, kBackgroundWidth);
    ASSERT_EQ(background->height, kBackgroundHeight);
    // The background resource is a bottom-up BMP, so checking opposite corners catches rows read
    // in the wrong order.
    EXPECT_EQ(background->at(4, 2), backgroundPixel(4, 2));
    EXPECT_EQ(background->at(0, 0), backgroundPixel(0, 0));

    const auto strip = loadResourceImage(kStripId);
    EXPECT_EQ(strip->width, 4);
    EXPECT_EQ(strip->height, 12);
    EXPECT_EQ(strip.get(), loadResourceImage(kStripId).get()) << "decoded once per module";
}

TEST(ResourceImages, MissingOrBrokenResourcesAreEmptyBitmaps)
{
    // 0 and a negative id match no entry, like kMissingId; kBrokenId is an entry whose bytes do
    // not decode. All four must give a zero-sized, unloaded bitmap that forget still releases.
    for (int id : {kMissingId, kBrokenId, 0, -5}) {
        CBitmap* bitmap = new CBitmap(id);
        EXPECT_EQ(bitmap->getWidth(), 0) << id;
        EXPECT_EQ(bitmap->getHeight(), 0) << id;
        EXPECT_FALSE(bitmap->isLoaded());
        bitmap->forget();
    }
    // kStripId exists in the table only as a Png entry.
    EXPECT_EQ(findResource(ResourceType::Bitmap, kStripId), nullptr) << "types are looked up apart";
}
