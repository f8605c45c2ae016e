// Views: rectangles of the panel that draw themselves and may take the mouse.
#pragma once

#include "bitmap.h"
#include "canvas.h"
#include "gui_geometry.h"
#include "reference_counter.h"

#include <atomic>

class CFrame;
class CViewContainer;

// The surface views draw on during a redraw.
class CDrawContext {
public:
    explicit CDrawContext(Canvas& target) : surface(target) {}
    Canvas& canvas() { return surface; }

private:
    Canvas& surface;
};

enum CMouseEventResult { kMouseEventNotHandled = 0, kMouseEventHandled };

class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    virtual void draw(CDrawContext* context);

    // Mouse input in frame coordinates. A view that takes the press receives the moves and
    // the release of the same gesture.
    virtual CMouseEventResult onMouseDown(CPoint& where, long buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, long buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, long buttons);
    virtual bool onWheel(const CPoint& where, float distance);

    // Whether a press at this point is for this view (inside and taking the mouse).
    virtual bool hitTest(const CPoint& where) const;

    // May be called from any thread: the frame redraws at its next idle.
    virtual void setDirty(bool state = true) { dirty.store(state, std::memory_order_release); }
    virtual bool isDirty() const { return dirty.load(std::memory_order_acquire); }

    void setMouseEnabled(bool state = true) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    void setVisible(bool state) { visible = state; setDirty(); }
    bool isVisible() const { return visible; }

    CRect& getViewSize(CRect& out) const
    {
        out = size;
        return out;
    }
    const CRect& getViewSize() const { return size; }
    virtual void setViewSize(const CRect& r) { size = r; setDirty(); }
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }

    // The view keeps a reference to its background bitmap while it holds it.
    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    void setParentView(CViewContainer* p) { parent = p; }
    CViewContainer* getParentView() const { return parent; }
    CFrame* getFrame() const;

protected:
    CRect size;
    CBitmap* background = nullptr;
    CViewContainer* parent = nullptr;
    bool mouseEnabled = true;
    bool visible = true;

private:
    std::atomic<bool> dirty{true};
};
