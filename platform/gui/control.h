// Controls: views with a tag and a value that report user gestures to a listener.
#pragma once

#include "view.h"

#include <atomic>

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    // A gesture changed the control's value. context may be null.
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
};

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);

    long getTag() const { return tag; }
    void setTag(long t) { tag = t; }

    // The value is kept as given (a host may send anything); drawing clamps it to the range.
    // Safe from any thread: the control is redrawn at the frame's next idle.
    virtual void setValue(float v);
    float getValue() const { return value.load(std::memory_order_acquire); }
    void setMin(float v) { minValue = v; }
    float getMin() const { return minValue; }
    void setMax(float v) { maxValue = v; }
    float getMax() const { return maxValue; }
    void setDefaultValue(float v) { defaultValue = v; }
    float getDefaultValue() const { return defaultValue; }

    void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    // A user gesture on the control begins or ends. The host hears both through the frame's
    // editor, around the values the gesture sends, so that automation in touch or latch mode
    // records the gesture as one edit. Each mark goes out once per gesture.
    void beginEdit();
    void endEdit();
    bool isEditing() const { return editing; }

protected:
    // The value within [min, max], as it is drawn.
    float clampedValue() const;
    // The value as a fraction 0..1 of the range, clamped.
    float normalizedValue() const;
    // Sets the value from a gesture and tells the listener.
    void changeByUser(float v);

    CControlListener* listener;
    long tag;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.5f;

private:
    std::atomic<float> value{0.0f};
    bool editing = false;
};

// A knob drawn from a film strip of subPixmaps frames stacked vertically, frame 0 at the
// minimum. Every knob mode drags linearly: up increases, kKnobDragPixels sweep the range.
class CAnimKnob : public CControl {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, long buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, long buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, long buttons) override;
    bool onWheel(const CPoint& where, float distance) override;

    void setInverseBitmap(bool state) { inverse = state; }
    // The strip frame shown for the current value.
    long frameIndex() const;

private:
    long subPixmaps;
    CCoord heightOfOneImage;
    CPoint offset;
    bool inverse = false;
    bool dragging = false;
    CCoord dragStartY = 0;
    float dragStartValue = 0.0f;
};

// Pixels of vertical drag that sweep a knob over its whole range.
inline constexpr float kKnobDragPixels = 200.0f;
// Share of the range one wheel step moves a knob.
inline constexpr float kKnobWheelStep = 0.01f;

// A two-state button: the off picture on top, the on picture below, each as tall as the
// control. Shows "on" from half the range up; a click toggles between min and max.
class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
                 long style = 0);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, long buttons) override;
    bool isOn() const;

private:
    long style;
};

// A switch of several positions picked by where it is clicked, top position first; the
// film strip holds one picture per position.
class CVerticalSwitch : public CControl {
public:
    CVerticalSwitch(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
                    CCoord heightOfOneImage, long maxPositions, CBitmap* background,
                    const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, long buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, long buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, long buttons) override;
    long position() const;

private:
    void pickAt(const CPoint& where);
    long subPixmaps;
    CCoord heightOfOneImage;
    long maxPositions;
    CPoint offset;
};

// A momentary button: the press sets the maximum and tells the listener, the release sets the
// minimum and tells it again. Shows its second picture while pressed, if the strip has one.
class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage,
                CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, long buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, long buttons) override;

private:
    CCoord heightOfOneImage;
    CPoint offset;
    bool pressed = false;
};
