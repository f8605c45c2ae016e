// The software surface every editor draws into: an opaque 32-bit buffer (0xFFRRGGBB, rows
// top to bottom) that the window code hands to the screen as it is (X11 24/32-bit visuals and
// Windows 32-bit DIBs both take this byte order).
#pragma once

#include "gui_geometry.h"
#include "image.h"

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return image.width; }
    int height() const { return image.height; }
    const Image& pixels() const { return image; }
    const uint32_t* data() const { return image.pixels.data(); }

    // Restricts every drawing call to this rectangle (clipped to the canvas).
    void setClip(const CRect& r);
    void resetClip();

    void fillRect(const CRect& r, const CColor& c);
    void frameRect(const CRect& r, const CColor& c);
    // Composites the part src of the image with its alpha, its top-left corner at (x, y).
    void drawImage(const Image& img, const CRect& src, int x, int y);
    // Text in the layer's font (text_face.h), aligned inside r, centred vertically and
    // clipped to r.
    void drawText(const char* text, const CRect& r, CHoriTxtAlign align, const CColor& c);

private:
    void blend(int x, int y, uint32_t argb);
    Image image;
    CRect clip;
};

// Straight-alpha "over" onto an opaque pixel.
uint32_t blendOver(uint32_t dst, uint32_t srcArgb);
