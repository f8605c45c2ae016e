// Real windows: these run only where an X server is reachable (CI runs them under xvfb-run).
#include "control.h"
#include "frame.h"
#include "test_resources.h"

#include <cstdlib>
#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace guitest;

namespace {

// Gives each test a mapped 40 x 30 top-level window that plays the host's parent; without DISPLAY
// or a reachable server the test is skipped.
struct X11Fixture : ::testing::Test {
    Display* display = nullptr;
    Window parent = 0;

    void SetUp() override
    {
        // An offscreen path set by another test must not reach the frames made here.
        unsetenv(kOffscreenVariable);
        display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
        if (!display)
            GTEST_SKIP() << "no X display";
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 40, 30, 0, 0, 0);
        XMapWindow(display, parent);
        // Waits until the server has made and mapped the window before a frame uses it as parent.
        XSync(display, False);
    }
    void TearDown() override
    {
        // display is null when SetUp skipped; TearDown still runs in that case.
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }
    // An X window id is an integer, while the frame takes the host window as a pointer-sized
    // handle.
    void* parentHandle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(parent)); }

    // The frame's child window, as the host would find it.
    Window childOfParent()
    {
        Window root, up, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, parent, &root, &up, &children, &count);
        // 0 when the parent has no child; the list from XQueryTree is freed with XFree.
        const Window child = count ? children[0] : 0;
        if (children)
            XFree(children);
        return child;
    }
};

} // namespace

using X11Window = X11Fixture;

TEST_F(X11Window, ShowsTheCanvasInAChildOfTheHostWindow)
{
    CFrame frame(CRect(0, 0, kBackgroundWidth, kBackgroundHeight), parentHandle(), nullptr);
    CBitmap* bg = new CBitmap(128);
    frame.setBackground(bg);
    bg->forget();
    for (int i = 0; i < 5; ++i)
        frame.idle();
    const Window child = childOfParent();
    ASSERT_NE(child, 0u);
    XSync(display, False);
    XImage* shot = XGetImage(display, child, 0, 0, kBackgroundWidth, kBackgroundHeight, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    for (int y = 0; y < kBackgroundHeight; ++y)
        for (int x = 0; x < kBackgroundWidth; ++x)
            EXPECT_EQ(XGetPixel(shot, x, y) & 0xFFFFFF, backgroundPixel(x, y) & 0xFFFFFF) << x << "," << y;
    XDestroyImage(shot);
}

TEST_F(X11Window, MouseEventsSentToTheWindowReachTheControls)
{
    struct Recorder : CControlListener {
        int calls = 0;
        void valueChanged(CDrawContext*, CControl*) override { ++calls; }
    } listener;
    CFrame frame(CRect(0, 0, 20, 20), parentHandle(), nullptr);
    auto* button = new COnOffButton(CRect(0, 0, 20, 20), &listener, 1, nullptr);
    frame.addView(button);
    frame.idle();
    const Window child = childOfParent();
    ASSERT_NE(child, 0u);
    // A synthetic press and release at (5, 5) go straight to the frame's child window.
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e = {};
        e.xbutton.type = type;
        e.xbutton.display = display;
        e.xbutton.window = child;
        e.xbutton.x = 5;
        e.xbutton.y = 5;
        e.xbutton.button = Button1;
        XSendEvent(display, child, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    XSync(display, False);
    // The frame reads X events during idle; up to 20 idles wait for the click to arrive.
    for (int i = 0; i < 20 && listener.calls == 0; ++i)
        frame.idle();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(button->getValue(), 1.0f);
}

TEST_F(X11Window, ABadParentWindowLeavesAWorkingFrameWithoutAWindow)
{
    struct Recorder : CControlListener {
        int calls = 0;
        void valueChanged(CDrawContext*, CControl*) override { ++calls; }
    } listener;
    // This handle names no window of the display, so making a child of it fails with an X error.
    CFrame frame(CRect(0, 0, 10, 10), reinterpret_cast<void*>(uintptr_t(0x7ffffff0)), nullptr);
    auto* button = new COnOffButton(CRect(0, 0, 10, 10), &listener, 1, nullptr);
    frame.addView(button);
    frame.idle(); // still here: the X error did not end the process
    EXPECT_FALSE(frame.isDirty()) << "the idle drew the panel";
    EXPECT_EQ(childOfParent(), 0u) << "no window was made in our own parent either";
    // The frame itself still works: it takes clicks.
    frame.mouseDown(CPoint(5, 5));
    frame.mouseUp(CPoint(5, 5));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(button->getValue(), 1.0f);
}
