/*
 * Implements the control base and four widgets. The value is an atomic float that setValue stores
 * and drawing reads through clampedValue and normalizedValue; gestures go through changeByUser,
 * which stores the value and tells the listener, bracketed by beginEdit and endEdit, which pass
 * the tag to the frame's editor. Each widget turns the normalized value into a film-strip offset
 * when drawing and turns mouse or wheel input back into a value within [min, max].
 */
#include "control.h"

#include "gui_editor.h"

#include <algorithm>
#include <cmath>

CControl::CControl(const CRect& r, CControlListener* l, long t, CBitmap* bitmap) : CView(r), listener(l), tag(t)
{
    setBackground(bitmap);
}

void CControl::setValue(float v)
{
    // exchange returns the old value, so storing an unchanged value does not mark the view dirty.
    if (value.exchange(v, std::memory_order_acq_rel) != v)
        setDirty();
}

float CControl::clampedValue() const
{
    const float v = getValue();
    if (!(v >= minValue)) // also NaN
        return minValue;
    return std::min(v, maxValue);
}

float CControl::normalizedValue() const
{
    const float range = maxValue - minValue;
    // An empty or inverted range (max <= min) reads as 0 instead of dividing by zero or a
    // negative.
    return range > 0.0f ? (clampedValue() - minValue) / range : 0.0f;
}

void CControl::changeByUser(float v)
{
    setValue(v);
    if (listener)
        listener->valueChanged(nullptr, this);
}

void CControl::beginEdit()
{
    // The editing flag turns repeated calls into no-ops, so a gesture sends a single begin mark.
    if (editing)
        return;
    editing = true;
    if (CFrame* frame = getFrame())
        if (AEffGUIEditor* editor = frame->getEditor())
            editor->beginEdit(static_cast<VstInt32>(tag));
}

void CControl::endEdit()
{
    if (!editing)
        return;
    editing = false;
    if (CFrame* frame = getFrame())
        if (AEffGUIEditor* editor = frame->getEditor())
            editor->endEdit(static_cast<VstInt32>(tag));
}

// --- CAnimKnob

CAnimKnob::CAnimKnob(const CRect& r, CControlListener* l, long t, long frames, CCoord frameHeight, CBitmap* bitmap,
                     const CPoint& off)
    : CControl(r, l, t, bitmap), subPixmaps(std::max(frames, 1L)), heightOfOneImage(frameHeight), offset(off)
{
}

long CAnimKnob::frameIndex() const
{
    float n = normalizedValue();
    if (inverse)
        n = 1.0f - n;
    // Example: 31 frames at normalized 0.5 gives round(15.0), frame 15; the constructor keeps at
    // least one frame, so the factor is never negative.
    return std::lround(n * static_cast<float>(subPixmaps - 1));
}

void CAnimKnob::draw(CDrawContext* context)
{
    // Frames are stacked vertically, so the frame is picked by moving the source offset down
    // frameIndex frame heights.
    if (background)
        background->draw(context, size, CPoint(offset.h, offset.v + frameIndex() * heightOfOneImage));
    setDirty(false);
}

CMouseEventResult CAnimKnob::onMouseDown(CPoint& where, long)
{
    dragging = true;
    dragStartY = where.v;
    // Starting from the clamped value keeps a drag that begins at an out-of-range host value
    // inside the range.
    dragStartValue = clampedValue();
    beginEdit();
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseMoved(CPoint& where, long)
{
    if (!dragging)
        return kMouseEventNotHandled;
    const float range = maxValue - minValue;
    // Upward motion lowers y, so the difference is positive going up. Example: 50 pixels up on
    // range 0..1 adds 50 / 200 = 0.25.
    const float moved = static_cast<float>(dragStartY - where.v) / kKnobDragPixels;
    const float v = std::clamp(dragStartValue + moved * range, minValue, maxValue);
    if (v != getValue())
        changeByUser(v);
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseUp(CPoint& where, long buttons)
{
    if (!dragging)
        return kMouseEventNotHandled;
    // Applies the release position first, so the last value still falls inside the edit gesture.
    onMouseMoved(where, buttons);
    dragging = false;
    endEdit();
    return kMouseEventHandled;
}

bool CAnimKnob::onWheel(const CPoint&, float distance)
{
    // Example: distance 1 on range 0..1 moves the value by 0.01.
    const float v = std::clamp(clampedValue() + distance * kKnobWheelStep * (maxValue - minValue), minValue, maxValue);
    // A wheel step is a gesture of its own; one inside a drag belongs to the drag.
    const bool ownGesture = !isEditing();
    beginEdit();
    if (v != getValue())
        changeByUser(v);
    if (ownGesture)
        endEdit();
    return true;
}

// --- COnOffButton

COnOffButton::COnOffButton(const CRect& r, CControlListener* l, long t, CBitmap* bitmap, long s)
    : CControl(r, l, t, bitmap), style(s)
{
}

bool COnOffButton::isOn() const { return normalizedValue() >= 0.5f; }

void COnOffButton::draw(CDrawContext* context)
{
    if (background)
        background->draw(context, size, CPoint(0, isOn() ? size.height() : 0));
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, long)
{
    beginEdit();
    // Jumps to the opposite end, judged by the same half-range rule draw uses.
    changeByUser(isOn() ? minValue : maxValue);
    endEdit();
    return kMouseEventHandled;
}

// --- CVerticalSwitch

CVerticalSwitch::CVerticalSwitch(const CRect& r, CControlListener* l, long t, long frames, CCoord frameHeight,
                                 long positions, CBitmap* bitmap, const CPoint& off)
    : CControl(r, l, t, bitmap), subPixmaps(std::max(frames, 1L)), heightOfOneImage(frameHeight),
      maxPositions(std::max(positions, 1L)), offset(off)
{
}

long CVerticalSwitch::position() const
{
    return std::lround(normalizedValue() * static_cast<float>(maxPositions - 1));
}

void CVerticalSwitch::draw(CDrawContext* context)
{
    if (background) {
        // Held at the last strip picture when the strip has fewer pictures than positions.
        const long picture = std::min(position(), subPixmaps - 1);
        background->draw(context, size, CPoint(offset.h, offset.v + picture * heightOfOneImage));
    }
    setDirty(false);
}

void CVerticalSwitch::pickAt(const CPoint& where)
{
    if (size.height() <= 0)
        return;
    // Splits the height into equal bands, one per position. Example: height 90, 3 positions, a
    // click 45 pixels below the top gives band 1.
    const long pos = std::clamp<long>((where.v - size.top) * maxPositions / size.height(), 0, maxPositions - 1);
    // Band 1 of 3 on range 0..1 maps to 0.5; with a single position the value is always the
    // minimum.
    const float v = maxPositions > 1 ? minValue + (maxValue - minValue) * pos / (maxPositions - 1) : minValue;
    if (v != getValue())
        changeByUser(v);
}

CMouseEventResult CVerticalSwitch::onMouseDown(CPoint& where, long)
{
    beginEdit();
    pickAt(where);
    return kMouseEventHandled;
}

CMouseEventResult CVerticalSwitch::onMouseMoved(CPoint& where, long buttons)
{
    if (buttons)
        pickAt(where);
    return kMouseEventHandled;
}

CMouseEventResult CVerticalSwitch::onMouseUp(CPoint&, long)
{
    endEdit();
    return kMouseEventHandled;
}

// --- CKickButton

CKickButton::CKickButton(const CRect& r, CControlListener* l, long t, CCoord frameHeight, CBitmap* bitmap,
                         const CPoint& off)
    : CControl(r, l, t, bitmap), heightOfOneImage(frameHeight), offset(off)
{
}

void CKickButton::draw(CDrawContext* context)
{
    if (background) {
        // The pressed picture is used only when the bitmap is tall enough to hold a second frame
        // below the first.
        const bool hasPressedPicture = background->getHeight() >= offset.v + 2 * heightOfOneImage;
        const CCoord y = offset.v + (pressed && hasPressedPicture ? heightOfOneImage : 0);
        background->draw(context, size, CPoint(offset.h, y));
    }
    setDirty(false);
}

CMouseEventResult CKickButton::onMouseDown(CPoint&, long)
{
    pressed = true;
    beginEdit();
    changeByUser(maxValue);
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint&, long)
{
    // A release without a matching press sends nothing.
    if (!pressed)
        return kMouseEventNotHandled;
    pressed = false;
    changeByUser(minValue);
    endEdit();
    return kMouseEventHandled;
}
