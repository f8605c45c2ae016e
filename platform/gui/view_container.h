// A view holding other views. Children are drawn in the order they were added, so a later
// one lies above an earlier one, and a press goes to the uppermost child under it.
#pragma once

#include "view.h"

#include <vector>

class CViewContainer : public CView {
public:
    // The container keeps a reference to its background, drawn with its alpha over what lies
    // below.
    CViewContainer(const CRect& size, CFrame* parentFrame = nullptr, CBitmap* background = nullptr);
    // Releases every child.
    ~CViewContainer() override;

    // The container takes over the caller's reference to the view.
    virtual bool addView(CView* view);
    // withForget false detaches the view and leaves the caller owning it.
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    bool isChild(CView* view) const;
    long getNbViews() const { return static_cast<long>(children.size()); }
    CView* getView(long index) const;

    void draw(CDrawContext* context) override;
    bool isDirty() const override;
    // A dirty container redraws its children too.
    void setDirty(bool state = true) override;

    // The uppermost view under the point that takes the mouse, searching into containers.
    CView* viewAt(const CPoint& where);

protected:
    std::vector<CView*> children;
};
