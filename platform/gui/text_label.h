// A text shown on its background picture or colour (no value of its own).
#pragma once

#include "control.h"

#include <string>

class CTextLabel : public CControl {
public:
    CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr, long style = 0);

    // Copies the text; null clears it. Call on the editor's thread.
    void setText(const char* text);
    const char* getText() const { return text.c_str(); }

    void setFont(CFontId id) { font = id; setDirty(); }
    CFontId getFont() const { return font; }
    void setFontColor(CColor c) { fontColor = c; setDirty(); }
    void setBackColor(CColor c) { backColor = c; setDirty(); }
    void setFrameColor(CColor c) { frameColor = c; setDirty(); }
    void setHoriAlign(CHoriTxtAlign a) { align = a; setDirty(); }
    CHoriTxtAlign getHoriAlign() const { return align; }
    void setStyle(long s) { style = s; setDirty(); }
    long getStyle() const { return style; }

    void draw(CDrawContext* context) override;

protected:
    // The picture if there is one, else the back colour; a frame line with k3DIn or k3DOut.
    void drawBackdrop(CDrawContext* context);
    void drawLine(CDrawContext* context, const char* line);

    std::string text;
    CFontId font = kNormalFontSmaller;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign align = kCenterText;
    long style;
};
