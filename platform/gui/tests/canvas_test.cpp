#include "bitmap_font.h"
#include "canvas.h"
#include "test_resources.h"

#include <gtest/gtest.h>

using namespace guitest;

TEST(BlendOver, CompositesStraightAlphaOntoOpaque)
{
    struct Case {
        uint32_t dst, src, expected;
    };
    const Case cases[] = {
        {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu}, // opaque source replaces
        {0xFF123456u, 0x00FFFFFFu, 0xFF123456u}, // transparent source keeps
        {0xFF000000u, 0x80FFFFFFu, 0xFF808080u}, // half white over black
        {0xFFFFFFFFu, 0x80000000u, 0xFF7F7F7Fu}, // half black over white
        {0xFF0000FFu, 0x40FF0000u, 0xFF4000BFu}, // quarter red over blue
    };
    for (const Case& c : cases)
        EXPECT_EQ(blendOver(c.dst, c.src), c.expected) << std::hex << c.dst << " + " << c.src;
}

TEST(Canvas, DrawsOneFilmStripFrameAtItsPlace)
{
    Canvas canvas(10, 10);
    const Image strip = solidImage(4, 12, 0xFFFF0000u);
    Image frames = strip;
    for (int y = 4; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            frames.pixels[y * 4 + x] = 0xFF00FF00u;
    // Frame 1 (rows 4 to 7) at (3, 2).
    canvas.drawImage(frames, CRect(0, 4, 4, 8), 3, 2);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 6;
            EXPECT_EQ(canvas.pixels().at(x, y), inside ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
        }
}

TEST(Canvas, ClipsAtItsEdgesAndAtTheClipRectangle)
{
    Canvas canvas(6, 6);
    const Image white = solidImage(4, 4, 0xFFFFFFFFu);
    canvas.drawImage(white, CRect(0, 0, 4, 4), -2, 4); // hangs off left and bottom
    canvas.drawImage(white, CRect(0, 0, 9, 9), 4, -1); // source larger than the image
    EXPECT_EQ(canvas.pixels().at(0, 4), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.pixels().at(1, 5), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.pixels().at(2, 4), 0xFF000000u);
    EXPECT_EQ(canvas.pixels().at(5, 0), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.pixels().at(5, 2), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.pixels().at(5, 3), 0xFF000000u);

    canvas.setClip(CRect(1, 1, 3, 3));
    canvas.fillRect(CRect(0, 0, 6, 6), kRedCColor);
    canvas.resetClip();
    int red = 0;
    for (uint32_t p : canvas.pixels().pixels)
        red += p == 0xFFFF0000u;
    EXPECT_EQ(red, 4);
}

TEST(Canvas, TextStaysInsideItsRectangle)
{
    Canvas canvas(40, 12);
    const CRect box(2, 2, 20, 11);
    canvas.drawText("WWWWWWWW", box, kLeftText, kWhiteCColor);
    int lit = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x)
            if (canvas.pixels().at(x, y) != 0xFF000000u) {
                ++lit;
                EXPECT_TRUE(box.pointInside(CPoint(x, y))) << x << "," << y;
            }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(bitmapTextWidth("AB"), 11);
    EXPECT_EQ(bitmapTextWidth(""), 0);
    EXPECT_STREQ(glyphArt('\x01'), glyphArt('?'));
}
