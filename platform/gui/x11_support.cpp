/*
 * Helpers for the layer's X11 windows. openX11Display makes a connection that retries briefly, and
 * X11CanvasPresenter copies a canvas straight into a window when the visual's colour layout
 * matches the canvas's pixels. X11ErrorTrap swaps in a handler that only records errors. The trap
 * and that handler share one process-wide flag.
 */
#include "x11_support.h"

#include <X11/Xutil.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

std::atomic<bool> errorNoted{false};

int noteError(Display*, XErrorEvent*)
{
    errorNoted = true;
    return 0;
}

constexpr int kConnectAttempts = 5;
constexpr auto kFirstRetryDelay = std::chrono::milliseconds(5);

} // namespace

Display* openX11Display()
{
    Display* display = XOpenDisplay(nullptr);
    const char* name = std::getenv("DISPLAY");
    auto delay = kFirstRetryDelay;
    // Retries happen only when $DISPLAY names a display. The sleeps of 5, 10, 20 and 40 ms between
    // the five attempts come to 75 ms in all.
    for (int attempt = 1; !display && name && *name && attempt < kConnectAttempts; ++attempt) {
        std::this_thread::sleep_for(delay);
        delay *= 2;
        display = XOpenDisplay(nullptr);
    }
    return display;
}

X11CanvasPresenter::X11CanvasPresenter(Display* d, Window w) : display(d), window(w)
{
    const int screen = DefaultScreen(display);
    visual = DefaultVisual(display, screen);
    depth = DefaultDepth(display, screen);
    // Pixels go out unchanged only when red, green and blue sit in the same bit positions as in
    // the canvas's words.
    directFormat = (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                   visual->blue_mask == 0xFF;
    gc = XCreateGC(display, window, 0, nullptr);
}

X11CanvasPresenter::~X11CanvasPresenter() { XFreeGC(display, gc); }

void X11CanvasPresenter::present(const Canvas& canvas)
{
    if (!directFormat || canvas.width() <= 0 || canvas.height() <= 0)
        return;
    const auto w = static_cast<unsigned>(canvas.width());
    const auto h = static_cast<unsigned>(canvas.height());
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(canvas.data())), w, h, 32,
                                 canvas.width() * 4);
    if (!image)
        return;
    XPutImage(display, window, gc, image, 0, 0, 0, 0, w, h);
    // Clearing data stops XDestroyImage from freeing the canvas's buffer.
    image->data = nullptr; // the canvas owns the pixels
    XDestroyImage(image);
    XFlush(display);
}

X11ErrorTrap::X11ErrorTrap(Display* d) : display(d)
{
    // Syncing before installing the handler keeps errors from earlier requests out of this trap.
    XSync(display, False);
    errorNoted = false;
    previous = XSetErrorHandler(noteError);
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(display, False);
    XSetErrorHandler(previous);
}

bool X11ErrorTrap::failed()
{
    XSync(display, False);
    return errorNoted;
}
