/*
 * Each control holds a value in 0 to 1. The plug sets it through SetValueFromPlug, which marks
 * only a real change dirty, and the mouse sets it through SetValueFromUserInput, which also passes
 * it to the plug. IGraphics owns the controls and draws them into one canvas. Each Idle pumps
 * window events, redraws the whole panel or only the rectangles of dirty controls, then presents
 * the canvas. A press captures the topmost mouse-enabled control under it, which then receives
 * drags as pixel deltas and the release; closing the window ends a held gesture.
 */
#include "igraphics.h"

#include <algorithm>
#include <cmath>

void IPlugBase::AttachGraphics(IGraphics* newGraphics)
{
    // Through the unique_ptr the plug takes ownership of the panel.
    AttachEditorLink(std::unique_ptr<IPlugEditorLink>(newGraphics), newGraphics);
}

// ---- controls -----------------------------------------------------------------------------

IControl::IControl(IPlugBase* owningPlug, IRECT r, int index) : plug(owningPlug), rect(r), paramIdx(index)
{
    // A control whose index names no parameter keeps the value it was built with.
    if (const IParam* param = plug ? plug->GetParam(paramIdx) : nullptr)
        value.store(param->GetNormalized(), std::memory_order_relaxed);
}

void IControl::OnMouseDown(int, int, const IMouseMod&) {}
void IControl::OnMouseDrag(int, int, int, int, const IMouseMod&) {}
void IControl::OnMouseUp(int, int, const IMouseMod&) {}

void IControl::SetValueFromPlug(double v)
{
    if (!std::isfinite(v))
        return;
    v = std::clamp(v, 0.0, 1.0);
    // Only a real change marks the control dirty, so repeated equal values from the plug cause no
    // redraw.
    if (value.exchange(v, std::memory_order_acq_rel) != v)
        SetDirty();
}

void IControl::SetValueFromUserInput(double v)
{
    if (!std::isfinite(v))
        return;
    v = std::clamp(v, 0.0, 1.0);
    value.store(v, std::memory_order_release);
    SetDirty();
    // The plug hears of the change only for a valid parameter index, but the control still shows
    // the new value.
    if (plug && plug->GetParam(paramIdx))
        plug->SetParameterFromGUI(paramIdx, v);
}

namespace {

IBitmap copyOrEmpty(const IBitmap* bitmap) { return bitmap ? *bitmap : IBitmap(); }

IRECT frameRect(int x, int y, const IBitmap& bitmap) { return IRECT(x, y, x + bitmap.W, y + bitmap.FrameHeight()); }

} // namespace

IBitmapControl::IBitmapControl(IPlugBase* owningPlug, int x, int y, int index, const IBitmap* picture)
    : IControl(owningPlug, frameRect(x, y, copyOrEmpty(picture)), index), bitmap(copyOrEmpty(picture))
{
    mouseEnabled = false;
}

int IBitmapControl::CurrentFrame() const
{
    if (bitmap.N <= 1)
        return 0;
    // The value is rounded to the nearest frame. With 5 frames, 0.6 gives 0.6*4+0.5 = 2.9, frame
    // 2, and 0.65 gives 3.1, frame 3.
    return std::clamp(static_cast<int>(std::floor(GetValue() * (bitmap.N - 1) + 0.5)), 0, bitmap.N - 1);
}

void IBitmapControl::Draw(IGraphics* graphics)
{
    // Frames are stacked vertically in the bitmap, so the source row is the frame number times one
    // frame's height.
    graphics->DrawBitmap(bitmap, rect, 0, CurrentFrame() * bitmap.FrameHeight());
}

ISwitchControl::ISwitchControl(IPlugBase* owningPlug, int x, int y, int index, const IBitmap* picture)
    : IBitmapControl(owningPlug, x, y, index, picture)
{
    mouseEnabled = true;
}

void ISwitchControl::OnMouseDown(int, int, const IMouseMod&)
{
    const int states = std::max(bitmap.N, 2);
    int next = CurrentFrame() + 1;
    if (next >= states)
        next = 0;
    if (plug)
        plug->BeginInformHostOfParamChange(paramIdx);
    // States are spread evenly over 0 to 1: with 3 frames, frame 1 sends 2/2 = 1.0 and frame 2
    // wraps to 0. The begin and end calls around it give the host one gesture.
    SetValueFromUserInput(static_cast<double>(next) / (states - 1));
    if (plug)
        plug->EndInformHostOfParamChange(paramIdx);
}

IKnobMultiControl::IKnobMultiControl(IPlugBase* owningPlug, int x, int y, int index, const IBitmap* picture,
                                     EDirection dir, double gear)
    : IBitmapControl(owningPlug, x, y, index, picture), direction(dir), gearing(gear > 0.0 ? gear : kDefaultGearing)
{
    mouseEnabled = true;
}

void IKnobMultiControl::OnMouseDown(int, int, const IMouseMod&)
{
    if (plug)
        plug->BeginInformHostOfParamChange(paramIdx);
}

void IKnobMultiControl::OnMouseDrag(int, int, int dX, int dY, const IMouseMod&)
{
    // The full range takes gearing times one frame's height, or width, of travel. A 40-pixel frame
    // at gearing 4 needs 160 pixels, so a 10-pixel drag moves the value by 0.0625.
    const double span = gearing * std::max(direction == kVertical ? bitmap.FrameHeight() : bitmap.W, 1);
    const double moved = direction == kVertical ? -dY : dX;
    if (moved != 0.0)
        SetValueFromUserInput(std::clamp(GetValue() + moved / span, 0.0, 1.0));
}

void IKnobMultiControl::OnMouseUp(int, int, const IMouseMod&)
{
    if (plug)
        plug->EndInformHostOfParamChange(paramIdx);
}

// ---- the panel ----------------------------------------------------------------------------

IGraphics::IGraphics(IPlugBase* owningPlug, int w, int h, int) : plug(owningPlug), width(w), height(h), canvas(w, h)
{
}

IGraphics::~IGraphics() { CloseWindow(); }

IBitmap IGraphics::LoadIBitmap(int id, const char*, int nStates)
{
    IBitmap bitmap;
    bitmap.ID = id;
    bitmap.mData = loadResourceImage(id);
    bitmap.W = bitmap.mData->width;
    bitmap.H = bitmap.mData->height;
    bitmap.N = std::max(nStates, 1);
    return bitmap;
}

void IGraphics::AttachBackground(int id, const char* name)
{
    background = LoadIBitmap(id, name, 1);
    fullRedraw = true;
}

int IGraphics::AttachControl(IControl* control)
{
    if (!control)
        return -1;
    control->SetGraphics(this);
    controls.emplace_back(control);
    fullRedraw = true;
    return NControls() - 1;
}

IControl* IGraphics::GetControl(int index) const
{
    return index >= 0 && index < NControls() ? controls[static_cast<size_t>(index)].get() : nullptr;
}

void IGraphics::SetParameterFromPlug(int paramIdx, double v, bool normalized)
{
    if (!normalized) {
        const IParam* param = plug ? plug->GetParam(paramIdx) : nullptr;
        if (!param)
            return;
        v = param->ToNormalized(v);
    }
    for (const auto& control : controls)
        if (control->ParamIdx() == paramIdx)
            control->SetValueFromPlug(v);
}

void IGraphics::syncControlsFromParams()
{
    for (const auto& control : controls)
        if (const IParam* param = plug ? plug->GetParam(control->ParamIdx()) : nullptr)
            control->SetValueFromPlug(param->GetNormalized());
}

bool IGraphics::OpenWindow(void* parentWindow)
{
    // Opening again first closes any existing window, which ends a held gesture.
    CloseWindow();
    // Controls are brought in line with the current parameters before the first draw.
    syncControlsFromParams();
    window = createFrameWindow(parentWindow, width, height, this);
    windowOpen = true;
    fullRedraw = true;
    // The first Idle draws the whole panel and presents it if the window was created.
    Idle();
    return true;
}

void IGraphics::CloseWindow()
{
    // A gesture cut short by the close still ends for the host.
    if (IControl* control = captured) {
        // captured is cleared before the call, so anything OnMouseUp sets off sees no gesture in
        // progress.
        captured = nullptr;
        control->OnMouseUp(lastX, lastY, IMouseMod());
    }
    window.reset();
    windowOpen = false;
}

void IGraphics::Draw(const IRECT& area)
{
    // The area is clipped to the panel: a control partly outside redraws only its visible part,
    // and an area wholly outside draws nothing.
    const IRECT clipped(std::max(area.L, 0), std::max(area.T, 0), std::min(area.R, width), std::min(area.B, height));
    if (clipped.Empty())
        return;
    canvas.setClip(CRect(clipped.L, clipped.T, clipped.R, clipped.B));
    // Black shows wherever the background picture does not reach.
    canvas.fillRect(CRect(clipped.L, clipped.T, clipped.R, clipped.B), kBlackCColor);
    // The background is drawn whole under the clip, then every control crossing the area is drawn
    // in order, so overlapping controls keep their stacking.
    DrawBitmap(background, IRECT(0, 0, background.W, background.H), 0, 0);
    for (const auto& control : controls)
        if (control->GetRECT().Intersects(clipped))
            control->Draw(this);
    canvas.resetClip();
    lastDrawn.push_back(clipped);
    needsPresent = true;
}

void IGraphics::Idle()
{
    if (!windowOpen)
        return;
    if (window)
        window->pumpEvents();
    lastDrawn.clear();
    if (fullRedraw) {
        fullRedraw = false;
        for (const auto& control : controls)
            control->TakeDirty();
        Draw(IRECT(0, 0, width, height));
    } else {
        // Each changed control alone, with what lies under and over it.
        for (const auto& control : controls)
            if (control->TakeDirty())
                Draw(control->GetRECT());
    }
    if (needsPresent && window) {
        window->present(canvas);
        needsPresent = false;
    }
}

bool IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY)
{
    if (!bitmap.mData || bitmap.mData->empty() || dest.Empty())
        return false;
    canvas.drawImage(*bitmap.mData, CRect(srcX, srcY, srcX + dest.W(), srcY + dest.H()), dest.L, dest.T);
    return true;
}

IControl* IGraphics::controlAt(int x, int y) const
{
    // Topmost first; controls that take no mouse let the click through to what lies below.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if ((*it)->IsMouseEnabled() && (*it)->GetRECT().Contains(x, y))
            return it->get();
    return nullptr;
}

void IGraphics::OnMouseDown(int x, int y, const IMouseMod& mod)
{
    // A second press during a gesture is ignored until the release.
    if (captured)
        return;
    captured = controlAt(x, y);
    lastX = x;
    lastY = y;
    if (captured)
        captured->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseDrag(int x, int y, const IMouseMod& mod)
{
    if (!captured)
        return;
    // Deltas are measured from the last seen position, so each drag event moves a knob only by the
    // new movement.
    const int dX = x - lastX;
    const int dY = y - lastY;
    lastX = x;
    lastY = y;
    if (dX || dY)
        captured->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseUp(int x, int y, const IMouseMod& mod)
{
    if (IControl* control = captured) {
        captured = nullptr;
        control->OnMouseUp(x, y, mod);
    }
}

void IGraphics::onWindowMouse(MouseAction action, CPoint where, long buttons, float)
{
    IMouseMod mod;
    // Only the left button reaches the controls; the wheel is dropped.
    mod.L = (buttons & 1) != 0;
    switch (action) {
    case MouseAction::Down:
        OnMouseDown(where.h, where.v, mod);
        break;
    case MouseAction::Moved:
        OnMouseDrag(where.h, where.v, mod);
        break;
    case MouseAction::Up:
        OnMouseUp(where.h, where.v, mod);
        break;
    case MouseAction::Wheel:
        break;
    }
}

// An exposure only has the next Idle present the canvas again, with nothing redrawn.
void IGraphics::onWindowExposed() { needsPresent = true; }
