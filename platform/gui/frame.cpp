/*
 * Routes window mouse events to views, keeps the view that took a press captured until its
 * release, and paints every view into the frame's canvas for the window to show. onWindowMouse
 * dispatches to mouseDown, mouseMoved, mouseUp and mouseWheel; a modal view, when set, takes
 * presses and wheel turns in place of the view under the pointer. A capture holds a reference
 * taken with remember, which mouseUp or releaseView gives back with forget, so removing a captured
 * view first ends its gesture. idle pumps the window, redraws when dirty and presents only when
 * redraw or an expose has set needsPresent.
 */
#include "frame.h"

#include "control.h"

CFrame::CFrame(const CRect& r, void* parent, AEffGUIEditor* owner)
    : CViewContainer(r), editor(owner), parentWindow(parent), canvas(r.width(), r.height())
{
    window = createFrameWindow(parent, r.width(), r.height(), this);
}

CFrame::~CFrame()
{
    open = false;
    // The window goes first, while every view still exists; removeAll then also ends any capture
    // and drops the modal view.
    window.reset();
    removeAll(true);
}

void CFrame::redraw()
{
    CDrawContext context(canvas);
    canvas.resetClip();
    draw(&context);
    needsPresent = true;
}

void CFrame::idle()
{
    if (window)
        window->pumpEvents();
    if (isDirty())
        redraw();
    // Nothing is presented when nothing was drawn or exposed since the last present.
    if (needsPresent && window) {
        window->present(canvas);
        needsPresent = false;
    }
}

void CFrame::setModalView(CView* view)
{
    if (modalView)
        removeView(modalView, true);
    if (view && addView(view))
        modalView = view;
}

void CFrame::releaseView(CView* view)
{
    if (view == mouseCapture) {
        mouseCapture = nullptr;
        // A gesture cut short (the editor closing mid-drag) still ends for the host.
        if (auto* control = dynamic_cast<CControl*>(view))
            control->endEdit();
        // Gives back the reference mouseDown took with remember.
        view->forget();
    }
    if (view == modalView)
        modalView = nullptr;
}

bool CFrame::removeView(CView* view, bool withForget)
{
    releaseView(view);
    return CViewContainer::removeView(view, withForget);
}

bool CFrame::removeAll(bool withForget)
{
    if (mouseCapture)
        releaseView(mouseCapture);
    modalView = nullptr;
    return CViewContainer::removeAll(withForget);
}

// The view that takes a press keeps a reference of the frame's until the release, so that its
// handlers, which may reach the plug-in and back, never run on a freed view.
void CFrame::mouseDown(CPoint where, long buttons)
{
    // A second press during a capture is ignored until the captured view gets its release.
    if (mouseCapture)
        return;
    CView* target = modalView ? modalView : viewAt(where);
    if (!target)
        return;
    target->remember();
    // Captures only a view that handled the press and is still attached; a view its own handler
    // removed gets its reference back at once.
    if (target->onMouseDown(where, buttons) == kMouseEventHandled && target->getParentView())
        mouseCapture = target;
    else
        target->forget();
}

void CFrame::mouseMoved(CPoint where, long buttons)
{
    if (mouseCapture)
        mouseCapture->onMouseMoved(where, buttons);
}

void CFrame::mouseUp(CPoint where, long buttons)
{
    if (CView* target = mouseCapture) {
        // Cleared before onMouseUp, so a handler that removes the view or reaches the frame again
        // sees no stale capture.
        mouseCapture = nullptr;
        target->onMouseUp(where, buttons);
        target->forget();
    }
}

void CFrame::mouseWheel(CPoint where, float distance)
{
    if (CView* target = modalView ? modalView : viewAt(where))
        target->onWheel(where, distance);
}

void CFrame::onWindowMouse(MouseAction action, CPoint where, long buttons, float wheel)
{
    switch (action) {
    case MouseAction::Down:
        mouseDown(where, buttons);
        break;
    case MouseAction::Moved:
        mouseMoved(where, buttons);
        break;
    case MouseAction::Up:
        mouseUp(where, buttons);
        break;
    case MouseAction::Wheel:
        mouseWheel(where, wheel);
        break;
    }
}

void CFrame::onWindowExposed() { needsPresent = true; }
