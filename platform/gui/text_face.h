// The layer's font: DejaVu Sans cut to printable ASCII (font/gui_font.ttf, embedded in each
// module), at 10 pixels per em like the editors' standard font, anti-aliased by stb_truetype.
// Why not the platform's fonts: Linux offers no common font service without a new dependency
// (Xft/fontconfig), and the text must look the same on Linux and Windows, in snapshots and
// tests alike.
//
// Every glyph is rasterised once, on first use, into a coverage mask. For crisp small text,
// as a hinter would do: pens and advances are whole pixels, each glyph's ink starts on a
// pixel boundary, the height is scaled so that the lower-case x-height fills whole pixel rows
// (DejaVu's 5.5 rows become 6, capitals 8), and thin stems get a little more coverage.
#pragma once

#include "gui_geometry.h"
#include "text_metrics.h"

#include <cstdint>

extern const unsigned char kGuiFontData[];
extern const unsigned long kGuiFontSize;

namespace text_face {

// Pixels per em, across.
inline constexpr float kPixelsPerEm = 10.0f;

// One character's coverage mask (0 to 255, row by row), placed relative to its pen position
// on the baseline: its top-left corner lies at (pen + left, baseline + top).
struct Glyph {
    int advance = 0;
    int left = 0, top = 0;
    int width = 0, height = 0;
    const uint8_t* coverage = nullptr;
};

// Rows of capitals above the baseline and rows of descenders below it.
int capHeight();
int descent();

// The glyph of the character starting at text, which moves past it (a whole UTF-8 sequence
// counts as one character, shown as '?'; so does any other byte outside printable ASCII).
// Returns the glyph's index for kerning.
int nextGlyph(const char*& text);
const Glyph& glyph(int index);
// Whole pixels to add between glyphs a and b.
int kerning(int a, int b);

// Calls place(penX, glyph) for each character of text, the first pen at 0.
template <typename Place> void layOut(const char* text, Place place)
{
    int pen = 0;
    int previous = -1;
    while (text && *text) {
        const int index = nextGlyph(text);
        if (previous >= 0)
            pen += kerning(previous, index);
        const Glyph& g = glyph(index);
        place(pen, g);
        pen += g.advance;
        previous = index;
    }
}

// The baseline of a line of text centred vertically in r: capitals centred, descenders kept
// inside when there is room.
int baselineIn(const CRect& r);

} // namespace text_face
