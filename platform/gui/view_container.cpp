#include "view_container.h"

#include <algorithm>

CViewContainer::CViewContainer(const CRect& r, CFrame*, CBitmap* bitmap) : CView(r)
{
    setBackground(bitmap);
}

CViewContainer::~CViewContainer() { removeAll(true); }

bool CViewContainer::addView(CView* view)
{
    if (!view || isChild(view))
        return false;
    children.push_back(view);
    view->setParentView(this);
    view->setDirty();
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    auto found = std::find(children.begin(), children.end(), view);
    if (found == children.end())
        return false;
    children.erase(found);
    view->setParentView(nullptr);
    // What lay under the view shows again.
    CView::setDirty(true);
    if (withForget)
        view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget)
{
    // Detach first so that a child's destructor never sees a half-emptied list.
    std::vector<CView*> old;
    old.swap(children);
    for (CView* v : old) {
        v->setParentView(nullptr);
        if (withForget)
            v->forget();
    }
    CView::setDirty(true);
    return true;
}

bool CViewContainer::isChild(CView* view) const
{
    return view && std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(long index) const
{
    return index >= 0 && index < getNbViews() ? children[static_cast<size_t>(index)] : nullptr;
}

void CViewContainer::draw(CDrawContext* context)
{
    CView::draw(context);
    for (CView* v : children)
        if (v->isVisible())
            v->draw(context);
        else
            v->setDirty(false);
}

bool CViewContainer::isDirty() const
{
    if (CView::isDirty())
        return true;
    for (CView* v : children)
        if (v->isDirty())
            return true;
    return false;
}

void CViewContainer::setDirty(bool state)
{
    CView::setDirty(state);
    for (CView* v : children)
        v->setDirty(state);
}

CView* CViewContainer::viewAt(const CPoint& where)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* v = *it;
        if (!v->isVisible() || !v->getViewSize().pointInside(where))
            continue;
        if (auto* container = dynamic_cast<CViewContainer*>(v)) {
            if (CView* inner = container->viewAt(where))
                return inner;
            // A container itself takes no clicks: they fall through to what lies below.
            continue;
        }
        // A view that takes no mouse (a lamp, a picture) lets the press reach the view below.
        if (v->hitTest(where))
            return v;
    }
    return nullptr;
}
