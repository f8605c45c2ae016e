#include "canvas.h"
#include "test_resources.h"
#include "text_metrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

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

// Where a text left ink on a black canvas.
struct Ink {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1; // bounding box, right and bottom outside
    int pixels = 0, outside = 0;                               // lit, lit outside the box
    uint32_t strongest = 0;                                     // brightest blue level
    std::set<uint32_t> levels;                                  // the distinct blue levels lit
};

Ink inkOf(const Canvas& canvas, const CRect& box)
{
    Ink ink;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const uint32_t p = canvas.pixels().at(x, y);
            if (p == 0xFF000000u)
                continue;
            ++ink.pixels;
            ink.strongest = std::max(ink.strongest, p & 0xFF);
            ink.levels.insert(p & 0xFF);
            ink.outside += !box.pointInside(CPoint(x, y));
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x + 1);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    return ink;
}

Ink drawn(const char* text, const CRect& box, CHoriTxtAlign align, int width = 80, int height = 30)
{
    Canvas canvas(width, height);
    canvas.drawText(text, box, align, kWhiteCColor);
    return inkOf(canvas, box);
}

TEST(CanvasText, GlyphsAreAntiAliasedAndSitInsideTheirBox)
{
    const CRect box(10, 5, 70, 20);
    for (const char* text : {"W", "Hg", "0.500", "12.0 kHz"}) {
        const Ink ink = drawn(text, box, kCenterText);
        EXPECT_EQ(ink.outside, 0) << text;
        // Near-solid stems and soft edges in many shades.
        EXPECT_GE(ink.strongest, 224u) << text;
        EXPECT_GE(ink.levels.size(), 8u) << text;
    }
    // Capitals stand about 8 rows tall, centred in the 15 rows (one row of slack either way).
    const Ink caps = drawn("HEH", box, kCenterText);
    EXPECT_GE(caps.bottom - caps.top, 7);
    EXPECT_LE(caps.bottom - caps.top, 9);
    EXPECT_LE(std::abs((caps.top - box.top) - (box.bottom - caps.bottom)), 2);
    // A descender stays inside a box just tall enough for a line.
    const CRect line(10, 5, 70, 5 + kTextLineHeight);
    EXPECT_EQ(drawn("Hgjpqy_|dl(", line, kLeftText).outside, 0);
}

TEST(CanvasText, WidthsAreProportional)
{
    EXPECT_EQ(textWidth(""), 0);
    EXPECT_EQ(textWidth(nullptr), 0);
    EXPECT_LT(textWidth("iii") * 2, textWidth("WWW"));
    EXPECT_LT(textWidth("1.0"), textWidth("100"));
    // What is drawn is as wide as measured, give or take the glyphs' side bearings.
    for (const char* text : {"iii", "WWW", "12.0 kHz", "INVERT"}) {
        const Ink ink = drawn(text, CRect(0, 0, 80, 30), kLeftText);
        EXPECT_NEAR(ink.right - ink.left, textWidth(text), 2) << text;
    }
    // Every character outside printable ASCII shows as one '?': a whole UTF-8 sequence, or
    // one byte that starts none.
    EXPECT_EQ(textWidth("\x01"), textWidth("?"));
    EXPECT_EQ(textWidth("B\xC3\xB6hm"), textWidth("B?hm"));
    EXPECT_EQ(textWidth("\xE2\x80\xA6"), textWidth("?"));
    EXPECT_EQ(textWidth("B\xF6hm"), textWidth("B?hm"));
    EXPECT_EQ(textWidth("\xC3"), textWidth("?"));
}

TEST(CanvasText, AlignsWithinTheBoxInsets)
{
    const CRect box(10, 5, 70, 20);
    const Ink left = drawn("NORM", box, kLeftText);
    const Ink right = drawn("NORM", box, kRightText);
    const Ink centre = drawn("NORM", box, kCenterText);
    EXPECT_GE(left.left, box.left + kTextInset);
    EXPECT_LE(left.left, box.left + kTextInset + 1);
    EXPECT_LE(right.right, box.right - kTextInset);
    EXPECT_GE(right.right, box.right - kTextInset - 1);
    EXPECT_LE(std::abs((centre.left - box.left) - (box.right - centre.right)), 2);
    EXPECT_EQ(left.pixels, right.pixels);
}

TEST(CanvasText, IsClippedToItsBoxAndTheCanvasClip)
{
    const CRect box(12, 4, 40, 16);
    for (CHoriTxtAlign align : {kLeftText, kCenterText, kRightText}) {
        const Ink ink = drawn("WWWWWWWWWWWWgggg", box, align);
        EXPECT_EQ(ink.outside, 0) << align;
        EXPECT_GT(ink.pixels, 60) << align;
        // Cut at both sides when centred, at the far side otherwise.
        if (align != kLeftText) {
            EXPECT_EQ(ink.left, box.left) << align;
        }
        if (align != kRightText) {
            EXPECT_EQ(ink.right, box.right) << align;
        }
    }
    // The canvas clip narrows the box further, and is back as it was after.
    Canvas canvas(60, 20);
    canvas.setClip(CRect(0, 0, 25, 20));
    canvas.drawText("WWWWWWWWWW", box, kLeftText, kWhiteCColor);
    EXPECT_EQ(inkOf(canvas, CRect(box.left, box.top, 25, box.bottom)).outside, 0);
    canvas.fillRect(CRect(30, 0, 31, 1), kRedCColor);
    EXPECT_EQ(canvas.pixels().at(30, 0), 0xFF000000u);
    // Nothing at all in an empty box or a box off the canvas.
    EXPECT_EQ(drawn("WWW", CRect(20, 5, 20, 15), kLeftText).pixels, 0);
    EXPECT_EQ(drawn("WWW", CRect(-50, 5, -10, 15), kLeftText).pixels, 0);
}

TEST(CanvasText, TakesTheTextColourAndItsAlpha)
{
    Canvas canvas(60, 20);
    canvas.drawText("HHH", CRect(0, 0, 60, 20), kLeftText, CColor{255, 0, 0, 255});
    uint32_t brightest = 0;
    for (uint32_t p : canvas.pixels().pixels) {
        EXPECT_EQ(p & 0x0000FFFFu, 0u);
        brightest = std::max(brightest, (p >> 16) & 0xFF);
    }
    EXPECT_GE(brightest, 224u);
    Canvas faint(60, 20);
    faint.drawText("HHH", CRect(0, 0, 60, 20), kLeftText, CColor{255, 255, 255, 64});
    uint32_t faintest = 0;
    for (uint32_t p : faint.pixels().pixels)
        faintest = std::max(faintest, p & 0xFF);
    EXPECT_LE(faintest, 64u);
    EXPECT_GE(faintest, 56u);
}
