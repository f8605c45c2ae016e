/*
 * A label keeps its text and colours as fields. draw paints the backdrop first and the text over
 * it, so the text always lies on top, then clears the dirty flag.
 */
#include "text_label.h"

CTextLabel::CTextLabel(const CRect& r, const char* t, CBitmap* bitmap, long s)
    : CControl(r, nullptr, -1, bitmap), style(s)
{
    setText(t);
    // A label shows; it takes no gestures.
    setMouseEnabled(false);
}

void CTextLabel::setText(const char* t)
{
    // A null text becomes the empty string, so getText never returns null.
    text = t ? t : "";
    setDirty();
}

void CTextLabel::drawBackdrop(CDrawContext* context)
{
    Canvas& canvas = context->canvas();
    if (background)
        background->draw(context, size);
    else if (!(style & kNoDrawStyle))
        canvas.fillRect(size, backColor);
    if (style & (k3DIn | k3DOut))
        canvas.frameRect(size, frameColor);
}

void CTextLabel::drawLine(CDrawContext* context, const char* line)
{
    if (!(style & kNoTextStyle))
        context->canvas().drawText(line, size, align, fontColor);
}

void CTextLabel::draw(CDrawContext* context)
{
    drawBackdrop(context);
    drawLine(context, text.c_str());
    setDirty(false);
}
