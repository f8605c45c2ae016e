/*
 * A bare view draws only its background bitmap and clears its dirty flag, and it turns down every
 * mouse gesture until a subclass overrides the handlers. It holds one reference on its background
 * from setBackground until the bitmap is replaced or the view is destroyed.
 */
#include "view.h"

#include "frame.h"

CView::CView(const CRect& r) : size(r) {}

CView::~CView()
{
    if (background)
        background->forget();
}

void CView::draw(CDrawContext* context)
{
    if (background)
        background->draw(context, size);
    setDirty(false);
}

CMouseEventResult CView::onMouseDown(CPoint&, long) { return kMouseEventNotHandled; }
CMouseEventResult CView::onMouseMoved(CPoint&, long) { return kMouseEventNotHandled; }
CMouseEventResult CView::onMouseUp(CPoint&, long) { return kMouseEventNotHandled; }
bool CView::onWheel(const CPoint&, float) { return false; }

bool CView::hitTest(const CPoint& where) const { return visible && mouseEnabled && size.pointInside(where); }

void CView::setBackground(CBitmap* bitmap)
{
    if (bitmap == background)
        return;
    if (bitmap)
        bitmap->remember();
    if (background)
        background->forget();
    background = bitmap;
    setDirty();
}

CFrame* CView::getFrame() const
{
    const CView* v = this;
    // The frame is the root of the parent chain. A view not yet in a tree, or a root that is not a
    // CFrame, gives null.
    while (v->parent)
        v = v->parent;
    return dynamic_cast<CFrame*>(const_cast<CView*>(v));
}
