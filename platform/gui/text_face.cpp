/*
 * Rasterises the embedded GUI font once, on first use, into coverage masks for the printable ASCII
 * characters from space to tilde. It also stores per-pair kerning, cap height and descent, all in
 * pixels at kPixelsPerEm. nextGlyph turns UTF-8 text into glyph indices one character at a time,
 * mapping anything outside that range to the question mark. glyph and kerning then read the built
 * face, and textWidth and baselineIn use these metrics to size and place a line of text.
 */
#include "text_face.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The rasteriser's functions stay private to this file (STBTT_STATIC); its code is not ours
// to warn about.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wcast-qual"
#endif
#include "stb_truetype.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace text_face {
namespace {

constexpr char kFirstCharacter = ' ';
constexpr char kLastCharacter = '~';
// 95 glyphs, indexed by character code minus the space.
constexpr int kGlyphCount = kLastCharacter - kFirstCharacter + 1;
constexpr int kReplacement = '?' - kFirstCharacter;
// Coverage is raised to 1 / kStemGamma: a stem that covers half a pixel shows as ~59 %.
constexpr double kStemGamma = 1.3;

struct Face {
    Glyph glyphs[kGlyphCount];
    std::vector<uint8_t> masks[kGlyphCount];
    signed char kern[kGlyphCount][kGlyphCount] = {};
    int capHeight = 0;
    int descent = 0;

    Face()
    {
        stbtt_fontinfo font;
        // If the font data does not parse, cap height, descent and kerning stay zero.
        if (!stbtt_InitFont(&font, kGuiFontData, stbtt_GetFontOffsetForIndex(kGuiFontData, 0)))
            return;
        const float scaleX = stbtt_ScaleForMappingEmToPixels(&font, kPixelsPerEm);
        int x0, y0, x1, xHeight;
        stbtt_GetCodepointBox(&font, 'x', &x0, &y0, &x1, &xHeight);
        // The vertical scale rounds the x-height up to a whole pixel. An x-height of 1000 units at
        // a scale of 0.0052 is 5.2 pixels, so scaleY becomes 6 / 1000. Without a box for 'x' it
        // falls back to scaleX.
        const float scaleY = xHeight > 0 ? std::ceil(xHeight * scaleX) / xHeight : scaleX;

        uint8_t darken[256];
        for (int c = 0; c < 256; ++c)
            darken[c] = static_cast<uint8_t>(std::lround(255.0 * std::pow(c / 255.0, 1.0 / kStemGamma)));

        int index[kGlyphCount];
        for (int i = 0; i < kGlyphCount; ++i) {
            index[i] = stbtt_FindGlyphIndex(&font, kFirstCharacter + i);
            int advance, bearing;
            stbtt_GetGlyphHMetrics(&font, index[i], &advance, &bearing);
            Glyph& g = glyphs[i];
            g.advance = static_cast<int>(std::lround(advance * scaleX));
            // The ink's left edge on a pixel boundary: most glyphs start with a stem, which
            // then fills one column instead of smearing over two.
            int gx0, gy0, gx1, gy1;
            float shift = 0.0f;
            if (stbtt_GetGlyphBox(&font, index[i], &gx0, &gy0, &gx1, &gy1)) {
                // shift is the sub-pixel offset that moves the scaled left edge onto the nearest
                // whole pixel; a glyph without a box gets none.
                shift = std::round(gx0 * scaleX) - gx0 * scaleX;
                // descent keeps the deepest glyph bottom below the baseline, in pixels.
                descent = std::max(descent, static_cast<int>(std::lround(-gy0 * scaleY)));
            }
            int right, bottom;
            stbtt_GetGlyphBitmapBoxSubpixel(&font, index[i], scaleX, scaleY, shift, 0.0f, &g.left, &g.top, &right,
                                            &bottom);
            g.width = std::max(0, right - g.left);
            g.height = std::max(0, bottom - g.top);
            masks[i].assign(static_cast<size_t>(g.width) * g.height, 0);
            if (!masks[i].empty())
                stbtt_MakeGlyphBitmapSubpixel(&font, masks[i].data(), g.width, g.height, g.width, scaleX, scaleY,
                                              shift, 0.0f, index[i]);
            for (uint8_t& c : masks[i])
                c = darken[c];
            // coverage points into masks[i], which is not resized after this, so the pointer stays
            // valid for the face's life.
            g.coverage = masks[i].data();
        }
        int hx0, hy0, hx1, hTop;
        stbtt_GetCodepointBox(&font, 'H', &hx0, &hy0, &hx1, &hTop);
        capHeight = static_cast<int>(std::lround(hTop * scaleY));
        for (int a = 0; a < kGlyphCount; ++a)
            for (int b = 0; b < kGlyphCount; ++b)
                kern[a][b] = static_cast<signed char>(
                    std::lround(stbtt_GetGlyphKernAdvance(&font, index[a], index[b]) * scaleX));
    }
};

// Built on first use; the statics' guard makes that safe from any thread.
const Face& face()
{
    static const Face built;
    return built;
}

// Length of the UTF-8 sequence at p, or 0 when it is not one.
int sequenceLength(const unsigned char* p)
{
    // Lead bytes below 0xC2 (continuation bytes and overlong two-byte starts) and from 0xF5 up
    // start no sequence.
    const int length = p[0] >= 0xF5 ? 0 : p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 ? 2 : 0;
    // A terminating NUL fails the continuation test, so the loop never reads past the end of the
    // string.
    for (int i = 1; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

int capHeight() { return face().capHeight; }
int descent() { return face().descent; }

int nextGlyph(const char*& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (*p >= kFirstCharacter && *p <= kLastCharacter) {
        ++text;
        return *p - kFirstCharacter;
    }
    // A valid multi-byte sequence is skipped whole, so the two bytes C3 A9 give one replacement;
    // any other byte is skipped alone.
    const int length = *p >= 0x80 ? sequenceLength(p) : 0;
    text += length ? length : 1;
    return kReplacement;
}

const Glyph& glyph(int index) { return face().glyphs[index]; }

int kerning(int a, int b) { return face().kern[a][b]; }

int baselineIn(const CRect& r)
{
    // Centres the cap height in the rectangle, then keeps descenders above the bottom; when the
    // rectangle is too short, the cap line at the top wins. For a rectangle from 0 to 17 with cap
    // height 9 and descent 3: (17 + 9 + 1) / 2 = 13, min(13, 14) = 13, max(13, 9) = 13.
    const int baseline = r.top + (r.height() + capHeight() + 1) / 2;
    return std::max(std::min(baseline, r.bottom - descent()), r.top + capHeight());
}

} // namespace text_face

int textWidth(const char* text)
{
    int width = 0;
    // Each callback overwrites width with its pen position plus advance, so the last glyph laid
    // out sets the result.
    text_face::layOut(text, [&](int pen, const text_face::Glyph& g) { width = pen + g.advance; });
    return width;
}
