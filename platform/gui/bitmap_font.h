// The layer's one font: 5 x 7 pixel glyphs for printable ASCII, built in.
// Why not the platform's fonts: Linux offers no common font service without a new
// dependency (Xft/fontconfig), and the text must look the same on Linux and Windows in
// snapshots and tests. The skin generator (tools/skins) reads the glyphs from bitmap_font.cpp
// so that the labels painted into the panels use the same letters.
#pragma once

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;
// Space kept between a left- or right-aligned text and its rectangle's edge.
inline constexpr int kTextInset = 2;

// The glyph of c as kGlyphHeight rows of kGlyphWidth characters ('#' set, '.' clear), rows
// separated by one space; characters outside printable ASCII show as '?'.
const char* glyphArt(char c);

// Pixel width of a text: one advance per character, less the trailing gap.
int bitmapTextWidth(const char* text);

// Calls plot(x, y) for every set pixel of text with its top-left corner at (x, y).
template <typename Plot> void drawBitmapText(const char* text, int x, int y, Plot plot)
{
    for (; *text; ++text, x += kGlyphAdvance) {
        const char* art = glyphArt(*text);
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int col = 0; col < kGlyphWidth; ++col)
                if (art[row * (kGlyphWidth + 1) + col] == '#')
                    plot(x + col, y + row);
    }
}
