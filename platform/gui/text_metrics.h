// How much room a text takes in the editors. Every text is set in the layer's one font, at
// one size (see text_face.h), whatever font id an editor asks for.
#pragma once

// Pixel rows one line of text takes, from the top of its ascenders to the bottom of its
// descenders.
inline constexpr int kTextLineHeight = 12;

// Space kept between a left- or right-aligned text and its rectangle's edge.
inline constexpr int kTextInset = 2;

// Pixel advance width of text (UTF-8) as drawn: the sum of its characters' whole-pixel
// advances and kerning. A character outside printable ASCII counts as '?'.
int textWidth(const char* text);
