/*
 * Wraps one shared picture, loaded from a resource id or given in code, and copies a rectangle of
 * it onto a draw context's canvas.
 */
#include "bitmap.h"

#include "view.h"

CBitmap::CBitmap(int id) : resourceId(id), picture(loadResourceImage(id)) {}

// A null picture becomes an empty image, so the size getters never dereference null.
CBitmap::CBitmap(std::shared_ptr<const Image> p) : picture(p ? std::move(p) : std::make_shared<const Image>()) {}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset)
{
    if (!context)
        return;
    const CRect src(offset.h, offset.v, offset.h + dest.width(), offset.v + dest.height());
    context->canvas().drawImage(*picture, src, dest.left, dest.top);
}
