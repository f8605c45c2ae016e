/*
 * Tests for the knob, button and switch controls, driven only through a CFrame's mouse and idle
 * calls, with a Recorder listener keeping every value a control reports. Each fixture builds one
 * 400 by 400 frame and one strip bitmap shared by the controls under test. Controls are made with
 * new and handed to the frame with addView. The fixture drops the strip's reference when it ends.
 */
#include "control.h"
#include "frame.h"
#include "test_resources.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace guitest;

namespace {

// Keeps getValue at each valueChanged, so a test can compare the whole sequence of reports and not
// just the last one.
struct Recorder : CControlListener {
    std::vector<float> values;
    void valueChanged(CDrawContext*, CControl* c) override { values.push_back(c->getValue()); }
};

struct ControlFixture : ::testing::Test {
    Recorder listener;
    CFrame frame{CRect(0, 0, 400, 400), nullptr, nullptr};
    CBitmap* strip = new CBitmap(kStripId);
    // A new CBitmap starts with one reference; this forget balances it.
    ~ControlFixture() override { strip->forget(); }
};

} // namespace

using KnobDrag = ControlFixture;

// Two hundred pixels upward add 1.0, and the result is clamped to 0..1: 0.25 dragged up 100 gives
// 0.75, 0.9 up 60 gives 1.5 and then 1.0, and 1.7 is first taken as 1.0, so 20 down gives 0.9.
TEST_F(KnobDrag, VerticalUpIncreasesAndTwoHundredPixelsSweepTheRange)
{
    struct Case {
        float start;
        int pixelsUp;
        float expected;
    };
    const Case cases[] = {
        {0.25f, 100, 0.75f}, {0.5f, -50, 0.25f}, {0.0f, 200, 1.0f}, {0.9f, 60, 1.0f},
        {0.1f, -80, 0.0f},   {1.7f, -20, 0.9f}, // a stored value beyond the range starts from the end
    };
    for (const Case& c : cases) {
        auto* knob = new CAnimKnob(CRect(100, 100, 156, 156), &listener, 7, 63, 56, strip);
        frame.addView(knob);
        knob->setValue(c.start);
        listener.values.clear();
        // Pressed on the knob; the drag may leave it, sideways moves do not count.
        frame.mouseDown(CPoint(128, 128));
        frame.mouseMoved(CPoint(140, 128 - c.pixelsUp / 2));
        // x 190 lies outside the knob's 100..156 box, so this move shows the drag keeps counting
        // after it leaves.
        frame.mouseMoved(CPoint(190, 128 - c.pixelsUp));
        frame.mouseUp(CPoint(190, 128 - c.pixelsUp));
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-6f) << c.start << " dragged " << c.pixelsUp;
        ASSERT_FALSE(listener.values.empty());
        EXPECT_NEAR(listener.values.back(), c.expected, 1e-6f);
        // Removed before the next case so that only one knob lies under (128, 128).
        frame.removeView(knob);
    }
}

// The knob is pressed, dragged and released; then a 100-pixel move with no button down must add no
// report.
TEST_F(KnobDrag, MovesAfterTheReleaseChangeNothing)
{
    auto* knob = new CAnimKnob(CRect(0, 0, 56, 56), &listener, 0, 63, 56, strip);
    frame.addView(knob);
    frame.mouseDown(CPoint(10, 10));
    frame.mouseMoved(CPoint(10, 0));
    frame.mouseUp(CPoint(10, 0));
    const size_t calls = listener.values.size();
    frame.mouseMoved(CPoint(10, -100));
    EXPECT_EQ(listener.values.size(), calls);
}

// With 63 frames the clamped value is scaled by 62 and rounded: 0.008 gives 0.496 and frame 0,
// 0.009 gives 0.558 and frame 1, and NaN shows frame 0 while it is still returned unchanged.
TEST(AnimKnob, ValueStoredAsSetAndDrawnClamped)
{
    CAnimKnob knob(CRect(0, 0, 56, 56), nullptr, 0, 63, 56, nullptr);
    struct Case {
        float value;
        long frame;
    };
    const Case cases[] = {{0.0f, 0}, {1.0f, 62}, {0.5f, 31}, {0.008f, 0}, {0.009f, 1},
                          {-3.0f, 0}, {7.5f, 62}, {NAN, 0}};
    for (const Case& c : cases) {
        knob.setValue(c.value);
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(knob.getValue()));
        else
            EXPECT_EQ(knob.getValue(), c.value) << "stored as set";
        EXPECT_EQ(knob.frameIndex(), c.frame) << c.value;
    }
}

using Buttons = ControlFixture;

TEST_F(Buttons, OnOffButtonTogglesAndShowsOnFromHalf)
{
    auto* button = new COnOffButton(CRect(0, 0, 4, 4), &listener, 2, strip);
    frame.addView(button);
    for (float v : {0.0f, 0.49f, 0.5f, 1.0f, 3.0f}) {
        button->setValue(v);
        EXPECT_EQ(button->isOn(), v >= 0.5f) << v;
    }
    button->setValue(0.0f);
    frame.mouseDown(CPoint(1, 1));
    frame.mouseUp(CPoint(1, 1));
    frame.mouseDown(CPoint(1, 1));
    frame.mouseUp(CPoint(1, 1));
    // Each press and release pair flips the button once, so two clicks from off report on and then
    // off.
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
    button->setValue(1.0f);
    // The idle call redraws the frame's canvas, so the pixel read below reflects the value just
    // set.
    frame.idle();
    EXPECT_EQ(frame.getCanvas().pixels().at(0, 0), 0xFF00FF00u) << "on shows the lower picture";
}

TEST_F(Buttons, VerticalSwitchPicksThePositionUnderTheClick)
{
    // The box is 60 rows tall with two positions, so y 60 (row 50) picks position 1 and value 1.0,
    // and y 15 (row 5) picks 0; 0.7 also shows position 1.
    auto* toggle = new CVerticalSwitch(CRect(10, 10, 45, 70), &listener, 1, 2, 60, 2, strip);
    frame.addView(toggle);
    frame.mouseDown(CPoint(20, 60));
    frame.mouseUp(CPoint(20, 60));
    EXPECT_EQ(toggle->getValue(), 1.0f);
    EXPECT_EQ(toggle->position(), 1);
    frame.mouseDown(CPoint(20, 15));
    frame.mouseUp(CPoint(20, 15));
    EXPECT_EQ(toggle->getValue(), 0.0f);
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
    toggle->setValue(0.7f);
    EXPECT_EQ(toggle->position(), 1);
}

TEST_F(Buttons, KickButtonReportsPressAndRelease)
{
    auto* kick = new CKickButton(CRect(0, 0, 4, 4), &listener, 18, 4, strip);
    frame.addView(kick);
    frame.mouseDown(CPoint(2, 2));
    EXPECT_EQ(kick->getValue(), 1.0f);
    frame.mouseUp(CPoint(30, 30)); // released elsewhere: still reported
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
}

// A control with mouse input off gets no press, so the listener stays empty.
TEST_F(Buttons, MouseDisabledControlsTakeNoClicks)
{
    auto* button = new COnOffButton(CRect(0, 0, 4, 4), &listener, 2, strip);
    button->setMouseEnabled(false);
    frame.addView(button);
    frame.mouseDown(CPoint(1, 1));
    frame.mouseUp(CPoint(1, 1));
    EXPECT_TRUE(listener.values.empty());
}
