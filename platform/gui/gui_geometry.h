// Points, rectangles and colours of the editor layer, with the constants editors name.
#pragma once

#include <cstdint>

using CCoord = int;

struct CPoint {
    CCoord h = 0; // x
    CCoord v = 0; // y
    CPoint() = default;
    CPoint(CCoord x, CCoord y) : h(x), v(y) {}
    CPoint& offset(CCoord dx, CCoord dy)
    {
        h += dx;
        v += dy;
        return *this;
    }
};

// Left and top are inside, right and bottom just outside.
struct CRect {
    CCoord left = 0, top = 0, right = 0, bottom = 0;
    CRect() = default;
    CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}

    CCoord width() const { return right - left; }
    CCoord height() const { return bottom - top; }
    CCoord getWidth() const { return width(); }
    CCoord getHeight() const { return height(); }
    CRect& offset(CCoord dx, CCoord dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    // Moves the rectangle so that its top-left corner lands on (x, y), keeping its size.
    CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
    bool pointInside(const CPoint& p) const { return p.h >= left && p.h < right && p.v >= top && p.v < bottom; }
    bool isEmpty() const { return right <= left || bottom <= top; }
};

// Straight (not premultiplied) colour; alpha 255 is opaque.
struct CColor {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    uint32_t argb() const
    {
        return (uint32_t(alpha) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue);
    }
};

inline constexpr CColor kBlackCColor = {0, 0, 0, 255};
inline constexpr CColor kWhiteCColor = {255, 255, 255, 255};
inline constexpr CColor kGreyCColor = {127, 127, 127, 255};
inline constexpr CColor kRedCColor = {255, 0, 0, 255};
inline constexpr CColor kTransparentCColor = {0, 0, 0, 0};

enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

// Font ids editors pass. Every id draws with the layer's one font (see text_face.h).
enum CFontId {
    kSystemFont = 0,
    kNormalFontVeryBig,
    kNormalFontBig,
    kNormalFont,
    kNormalFontSmall,
    kNormalFontSmaller,
    kNormalFontVerySmall,
    kSymbolFont,
};

// Drawing styles of menus and labels; only the bits editors use are given meaning.
enum : int32_t {
    kShadowText = 0x04,
    k3DIn = 0x80,
    k3DOut = 0x100,
    kCheckStyle = 0x400,
    kNoTextStyle = 0x800,
    kNoDrawStyle = 0x1000,
};

// Knob drag modes. Editors force linear mode; the others behave as linear here.
enum { kCircularMode = 0, kRelativCircularMode, kLinearMode };
