// How wide the layer draws a text, for editors that lay texts out in boxes of their own. The
// one place editors measure text: whatever font the layer draws with, this measures it.
#pragma once

#include "bitmap_font.h"

inline int textWidth(const char* text) { return bitmapTextWidth(text); }
