// The frame's window on Linux: a child of the host's X11 window on a display connection of
// our own, so nothing we do disturbs the host's connection. Events are read in the editor's
// idle call; there is no thread.
#include "native_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace {

constexpr long kEventMask =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask | StructureNotifyMask;
constexpr unsigned int kWheelUp = 4;
constexpr unsigned int kWheelDown = 5;

// Set while we make the window: a bad parent id is an error of the X server, which by
// default ends the whole host process. We note it instead.
bool creationFailed = false;
int noteError(Display*, XErrorEvent*)
{
    creationFailed = true;
    return 0;
}

class X11Window : public NativeWindow {
public:
    X11Window(Display* d, Window child, int width, int height, WindowEvents* sink)
        : display(d), window(child), events(sink), w(width), h(height)
    {
        const int screen = DefaultScreen(display);
        Visual* visual = DefaultVisual(display, screen);
        const int depth = DefaultDepth(display, screen);
        // Our canvas is 0x00RRGGBB in 32-bit words, which is what 24- and 32-bit TrueColor
        // visuals with the usual masks take as they are.
        directFormat = (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 &&
                       visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
        gc = XCreateGC(display, window, 0, nullptr);
        if (directFormat)
            image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, w * 4);
    }

    ~X11Window() override
    {
        if (image) {
            image->data = nullptr; // the canvas owns the pixels
            XDestroyImage(image);
        }
        XFreeGC(display, gc);
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    void present(const Canvas& canvas) override
    {
        if (!image || canvas.width() != w || canvas.height() != h)
            return;
        image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(canvas.data()));
        XPutImage(display, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
        image->data = nullptr;
        XFlush(display);
    }

    void pumpEvents() override
    {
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
    int w, h;
    GC gc = nullptr;
    XImage* image = nullptr;
    bool directFormat = false;
};

} // namespace

std::unique_ptr<NativeWindow> createPlatformWindow(void* parent, int width, int height, WindowEvents* events)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    const Window parentWindow = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));

    XSync(display, False);
    creationFailed = false;
    XErrorHandler previous = XSetErrorHandler(noteError);
    const Window window = XCreateSimpleWindow(display, parentWindow, 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
    XSelectInput(display, window, kEventMask);
    XMapWindow(display, window);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (creationFailed) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11Window>(display, window, width, height, events);
}
