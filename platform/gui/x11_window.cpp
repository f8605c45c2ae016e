// The frame's window on Linux: a child of the host's X11 window on a display connection of
// our own, so nothing we do disturbs the host's connection. Events are read in the editor's
// idle call; there is no thread.
#include "native_window.h"

#include <cstdint>

#include "x11_support.h"

namespace {

// Pointer motion is asked for whether or not a button is held, and StructureNotifyMask brings
// MapNotify.
constexpr long kEventMask =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask | StructureNotifyMask;
// X reports the wheel as presses of buttons 4 and 5, one event per step.
constexpr unsigned int kWheelUp = 4;
constexpr unsigned int kWheelDown = 5;

class X11Window : public NativeWindow {
public:
    X11Window(Display* d, Window child, WindowEvents* sink)
        : display(d), window(child), events(sink), presenter(std::make_unique<X11CanvasPresenter>(d, child))
    {
    }

    ~X11Window() override
    {
        // The presenter frees its GC on this connection, so it goes before the window and the
        // display it uses.
        presenter.reset();
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    void present(const Canvas& canvas) override { presenter->present(canvas); }

    void pumpEvents() override
    {
        // XPending returns without waiting when nothing has arrived, so the idle call never blocks
        // on events.
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            handle(e);
        }
    }

private:
    void handle(const XEvent& e)
    {
        switch (e.type) {
        case Expose:
        case MapNotify:
            // Reporting the first map as an exposure gets the canvas shown once the window is on
            // screen.
            events->onWindowExposed();
            break;
        case ButtonPress:
            if (e.xbutton.button == kWheelUp || e.xbutton.button == kWheelDown)
                events->onWindowMouse(MouseAction::Wheel, CPoint(e.xbutton.x, e.xbutton.y), 0,
                                      e.xbutton.button == kWheelUp ? 1.0f : -1.0f);
            else if (e.xbutton.button == Button1)
                events->onWindowMouse(MouseAction::Down, CPoint(e.xbutton.x, e.xbutton.y), 1, 0.0f);
            break;
        case ButtonRelease:
            if (e.xbutton.button == Button1)
                events->onWindowMouse(MouseAction::Up, CPoint(e.xbutton.x, e.xbutton.y), 0, 0.0f);
            break;
        case MotionNotify:
            events->onWindowMouse(MouseAction::Moved, CPoint(e.xmotion.x, e.xmotion.y),
                                  (e.xmotion.state & Button1Mask) ? 1 : 0, 0.0f);
            break;
        default:
            break;
        }
    }

    Display* display;
    Window window;
    WindowEvents* events;
    std::unique_ptr<X11CanvasPresenter> presenter;
};

} // namespace

std::unique_ptr<NativeWindow> createPlatformWindow(void* parent, int width, int height, WindowEvents* events)
{
    // A zero or negative size is turned down before any connection is opened.
    if (width <= 0 || height <= 0)
        return nullptr;
    Display* display = openX11Display();
    if (!display)
        return nullptr;
    // The host passes the X window id itself inside the pointer-sized parent.
    const Window parentWindow = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));

    Window window = 0;
    bool failed = false;
    {
        // A bad parent id is an error of the X server, which by default ends the host.
        X11ErrorTrap trap(display);
        window = XCreateSimpleWindow(display, parentWindow, 0, 0, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, 0, 0);
        XSelectInput(display, window, kEventMask);
        XMapWindow(display, window);
        // failed syncs with the server, so errors from creating the window, selecting its input or
        // mapping it are all seen inside the trap.
        failed = trap.failed();
    }
    if (failed) {
        // Closing the connection also takes any window it created.
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11Window>(display, window, events);
}
