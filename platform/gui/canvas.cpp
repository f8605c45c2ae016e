/*
 * Implements the software canvas: all pixel writes go through blendOver, and drawing calls stay
 * inside the clip rectangle, which setClip keeps inside the buffer. fillRect and frameRect reduce
 * to per-pixel blends, drawImage composites a region of an Image directly, and drawText narrows
 * the clip to its rectangle, places text_face glyphs, then restores the previous clip.
 */
#include "canvas.h"

#include "text_face.h"

#include <algorithm>

namespace {
constexpr uint32_t kOpaque = 0xFF000000u;
}

uint32_t blendOver(uint32_t dst, uint32_t src)
{
    // A fully opaque source replaces the pixel and a fully transparent one leaves it; any other
    // alpha mixes blue, green and red in turn.
    const uint32_t a = src >> 24;
    if (a == 255)
        return src | kOpaque;
    if (a == 0)
        return dst;
    const uint32_t inv = 255 - a;
    uint32_t out = kOpaque;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF;
        const uint32_t d = (dst >> shift) & 0xFF;
        // Rounded division by 255.
        uint32_t v = s * a + d * inv + 128;
        // Example: s 255, a 128, d 0 gives v 32768, then (32768 + 128) >> 8 = 128.
        v = (v + (v >> 8)) >> 8;
        out |= v << shift;
    }
    return out;
}

Canvas::Canvas(int w, int h)
{
    image.width = std::max(w, 0);
    image.height = std::max(h, 0);
    // Every pixel starts as opaque black.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, kOpaque);
    resetClip();
}

void Canvas::resetClip() { clip = CRect(0, 0, image.width, image.height); }

void Canvas::setClip(const CRect& r)
{
    // Clamps only to the buffer and replaces the previous clip rather than intersecting it, which
    // is why drawText intersects before calling it.
    clip = CRect(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, image.width),
                 std::min(r.bottom, image.height));
}

void Canvas::blend(int x, int y, uint32_t argb)
{
    // The clip lies inside the buffer, so this test also keeps the index below in range.
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
        return;
    uint32_t& d = image.pixels[static_cast<size_t>(y) * image.width + x];
    d = blendOver(d, argb);
}

void Canvas::fillRect(const CRect& r, const CColor& c)
{
    const uint32_t argb = c.argb();
    // Intersecting with the clip first skips rows and columns that blend would reject; an empty
    // intersection draws nothing.
    const int x0 = std::max(r.left, clip.left), x1 = std::min(r.right, clip.right);
    const int y0 = std::max(r.top, clip.top), y1 = std::min(r.bottom, clip.bottom);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            blend(x, y, argb);
}

void Canvas::frameRect(const CRect& r, const CColor& c)
{
    if (r.isEmpty())
        return;
    fillRect(CRect(r.left, r.top, r.right, r.top + 1), c);
    fillRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), c);
    fillRect(CRect(r.left, r.top, r.left + 1, r.bottom), c);
    fillRect(CRect(r.right - 1, r.top, r.right, r.bottom), c);
}

void Canvas::drawImage(const Image& img, const CRect& src, int x, int y)
{
    if (img.empty())
        return;
    // Limit the source to the image, then the destination to the clip.
    const int sx0 = std::max(src.left, 0), sy0 = std::max(src.top, 0);
    const int sx1 = std::min(src.right, img.width), sy1 = std::min(src.bottom, img.height);
    for (int sy = sy0; sy < sy1; ++sy) {
        // The unclamped src corner maps to (x, y), so a negative src.left shifts the image right
        // instead of moving its start.
        const int dy = y + (sy - src.top);
        if (dy < clip.top || dy >= clip.bottom)
            continue;
        for (int sx = sx0; sx < sx1; ++sx) {
            const int dx = x + (sx - src.left);
            if (dx < clip.left || dx >= clip.right)
                continue;
            uint32_t& d = image.pixels[static_cast<size_t>(dy) * image.width + dx];
            d = blendOver(d, img.at(sx, sy));
        }
    }
}

void Canvas::drawText(const char* text, const CRect& r, CHoriTxtAlign align, const CColor& c)
{
    if (!text)
        return;
    const CRect saved = clip;
    setClip(CRect(std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
                  std::min(r.bottom, clip.bottom)));
    const int width = textWidth(text);
    int x = r.left + kTextInset;
    // Centred example: r 100 wide and text 40 wide puts x at r.left + 30, with no inset.
    if (align == kCenterText)
        x = r.left + (r.width() - width) / 2;
    else if (align == kRightText)
        x = r.right - kTextInset - width;
    const int baseline = text_face::baselineIn(r);
    const uint32_t rgb = c.argb() & 0x00FFFFFFu;
    text_face::layOut(text, [&](int pen, const text_face::Glyph& g) {
        const int left = x + pen + g.left, top = baseline + g.top;
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                if (const uint32_t cover = g.coverage[gy * g.width + gx])
                    blend(left + gx, top + gy, rgb | ((cover * c.alpha + 127) / 255) << 24);
    });
    clip = saved;
}
