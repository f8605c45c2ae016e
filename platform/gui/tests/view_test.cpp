/*
 * Tests the frame and view behaviour that needs no window. It covers reference counts of bitmaps
 * and views, which view a point hits, drawing into the frame's canvas at idle, alpha compositing
 * and the offscreen PNG dump. Pictures come from the test resource table, so expected pixels are
 * computed with backgroundPixel or are the strip's known frame colours. CountedView's static
 * counter shows which views a frame destroys.
 */
#include "control.h"
#include "frame.h"
#include "test_resources.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// Logs the tag and value of each notification, in order.
struct Recorder : CControlListener {
    std::vector<std::pair<long, float>> calls;
    void valueChanged(CDrawContext*, CControl* c) override { calls.emplace_back(c->getTag(), c->getValue()); }
};

// Counts its own destructions, to see what a frame frees.
struct CountedView : CView {
    static int alive;
    explicit CountedView(const CRect& r) : CView(r) { ++alive; }
    ~CountedView() override { --alive; }
};
int CountedView::alive = 0;

} // namespace

TEST(ReferenceCounting, BitmapsLiveWhileAnyHolderDoes)
{
    CBitmap* strip = new CBitmap(kStripId);
    // A new bitmap starts with one reference, and each knob takes one more: 1 + 3 = 4.
    EXPECT_EQ(strip->getNbReference(), 1);
    Recorder listener;
    CFrame* frame = new CFrame(CRect(0, 0, 20, 20), nullptr, nullptr);
    for (int i = 0; i < 3; ++i)
        frame->addView(new CAnimKnob(CRect(0, 0, 4, 4), &listener, i, 3, 4, strip));
    EXPECT_EQ(strip->getNbReference(), 4);
    strip->remember(); // keep it past the frame to look at it
    delete frame;
    // remember raised the count to 5; deleting the frame releases the three knobs' references,
    // leaving 2.
    EXPECT_EQ(strip->getNbReference(), 2);
    strip->forget();
    EXPECT_EQ(strip->getNbReference(), 1);
    // The last reference: this frees the bitmap.
    strip->forget();
}

TEST(ReferenceCounting, FrameReleasesItsViewsAndRemoveViewCanKeepOne)
{
    CFrame* frame = new CFrame(CRect(0, 0, 20, 20), nullptr, nullptr);
    auto* kept = new CountedView(CRect(0, 0, 5, 5));
    frame->addView(new CountedView(CRect(0, 0, 5, 5)));
    frame->addView(kept);
    EXPECT_EQ(CountedView::alive, 2);
    EXPECT_TRUE(frame->isChild(kept));
    // With false the view is not freed. The caller keeps the reference that its own forget
    // releases, while the frame still frees the other view when deleted.
    EXPECT_TRUE(frame->removeView(kept, false));
    EXPECT_FALSE(frame->isChild(kept));
    delete frame;
    EXPECT_EQ(CountedView::alive, 1);
    kept->forget();
    EXPECT_EQ(CountedView::alive, 0);
}

TEST(HitTesting, ThePressGoesToTheUppermostViewThatTakesTheMouse)
{
    Recorder listener;
    CFrame frame(CRect(0, 0, 100, 100), nullptr, nullptr);
    auto* lower = new COnOffButton(CRect(10, 10, 60, 37), &listener, 13);
    auto* upper = new COnOffButton(CRect(10, 30, 60, 57), &listener, 14);
    auto* lamp = new COnOffButton(CRect(0, 50, 100, 100), &listener, 3);
    lamp->setMouseEnabled(false);
    auto* picture = new CViewContainer(CRect(0, 0, 100, 20)); // no children, takes no clicks
    frame.addView(lower);
    frame.addView(upper);
    frame.addView(lamp);
    frame.addView(picture);

    struct Case {
        CPoint where;
        CView* expected;
    };
    // lower spans y 10 to 37 and upper y 30 to 57, so they overlap from 30 to 37. The lamp covers
    // y 50 to 100 but takes no mouse, the empty container covers y 0 to 20, and no button reaches
    // x 80.
    const Case cases[] = {
        {CPoint(20, 33), upper},  // overlap: the later view
        {CPoint(20, 29), lower},  // above the overlap
        {CPoint(20, 55), upper},  // under the mouse-disabled lamp
        {CPoint(20, 15), lower},  // under the empty container
        {CPoint(80, 40), nullptr},
        {CPoint(5, 70), nullptr}, // only the lamp is there
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame.viewAt(c.where), c.expected) << c.where.h << "," << c.where.v;

    // Only the uppermost view gets the press: one notification with tag 14, and lower keeps value
    // 0.
    frame.mouseDown(CPoint(20, 33));
    frame.mouseUp(CPoint(20, 33));
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].first, 14);
    EXPECT_EQ(lower->getValue(), 0.0f);
}

TEST(Drawing, BackgroundThenViewsInOrderAtIdleOnly)
{
    CFrame frame(CRect(0, 0, kBackgroundWidth, kBackgroundHeight), nullptr, nullptr);
    CBitmap* bg = new CBitmap(128);
    frame.setBackground(bg);
    bg->forget();
    CBitmap* strip = new CBitmap(kStripId);
    Recorder listener;
    // The knob covers columns 1 and 2 of rows 0 and 1, so pixel (4, 2) still shows the background.
    auto* knob = new CAnimKnob(CRect(1, 0, 3, 2), &listener, 0, 3, 4, strip);
    strip->forget();
    frame.addView(knob);
    frame.idle();
    EXPECT_EQ(frame.getCanvas().pixels().at(0, 0), backgroundPixel(0, 0));
    EXPECT_EQ(frame.getCanvas().pixels().at(1, 0), 0xFFFF0000u) << "value 0 shows frame 0";
    EXPECT_EQ(frame.getCanvas().pixels().at(4, 2), backgroundPixel(4, 2));

    knob->setValue(1.0f); // from any thread: drawn at the next idle, not before
    EXPECT_EQ(frame.getCanvas().pixels().at(1, 0), 0xFFFF0000u);
    EXPECT_TRUE(frame.isDirty());
    frame.idle();
    EXPECT_FALSE(frame.isDirty());
    // Value 1 shows the strip's last frame, which is blue.
    EXPECT_EQ(frame.getCanvas().pixels().at(1, 0), 0xFF0000FFu);
}

TEST(Drawing, AlphaPicturesCompositeOverTheBackground)
{
    CFrame frame(CRect(0, 0, kBackgroundWidth, kBackgroundHeight), nullptr, nullptr);
    CBitmap* bg = new CBitmap(128);
    frame.setBackground(bg);
    bg->forget();
    CBitmap* glass = new CBitmap(kAlphaId);
    // The 2 x 1 alpha picture lies over pixels (2, 1) and (3, 1): half-transparent white, then
    // fully transparent.
    frame.addView(new CViewContainer(CRect(2, 1, 4, 2), &frame, glass));
    glass->forget();
    frame.idle();
    EXPECT_EQ(frame.getCanvas().pixels().at(2, 1), blendOver(backgroundPixel(2, 1), 0x80FFFFFFu));
    // The fully transparent pixel leaves the background as it was.
    EXPECT_EQ(frame.getCanvas().pixels().at(3, 1), backgroundPixel(3, 1));
}

TEST(Offscreen, EveryRedrawIsWrittenToTheNamedPng)
{
    const std::string path = ::testing::TempDir() + "offscreen_frame.png";
    // Removed first, so a file left by an earlier run cannot make the test pass.
    std::remove(path.c_str());
    setenv(kOffscreenVariable, path.c_str(), 1);
    {
        CFrame frame(CRect(0, 0, kBackgroundWidth, kBackgroundHeight), nullptr, nullptr);
        CBitmap* bg = new CBitmap(128);
        frame.setBackground(bg);
        bg->forget();
        frame.idle();
    }
    // The frame is destroyed at the end of the block and the variable cleared before the file is
    // read, so no later frame writes to this path.
    unsetenv(kOffscreenVariable);
    const std::vector<uint8_t> bytes = takeFile(path);
    ASSERT_FALSE(bytes.empty());
    const Image shot = decodePng(bytes.data(), bytes.size());
    ASSERT_EQ(shot.width, kBackgroundWidth);
    EXPECT_EQ(shot.at(3, 2), backgroundPixel(3, 2));
}
