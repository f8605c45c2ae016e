// What the layer's X11 windows (the editor's child window, the open-file dialog) share.
// Include it last: Xlib's macros (None, Bool, Status) clash with names in other headers.
#pragma once

#include "canvas.h"

#include <X11/Xlib.h>

// A connection of our own to the display named by $DISPLAY, null when there is none. A busy
// server refuses a connection now and then (its queue of new connections is full): a few
// quick retries, at most about a tenth of a second, ride that out.
Display* openX11Display();

// Shows a canvas in a window. The canvas is 0x00RRGGBB in 32-bit words, which 24- and 32-bit
// TrueColor visuals with the usual masks take as they are; on other visuals nothing is shown.
class X11CanvasPresenter {
public:
    X11CanvasPresenter(Display* display, Window window);
    ~X11CanvasPresenter();
    X11CanvasPresenter(const X11CanvasPresenter&) = delete;
    X11CanvasPresenter& operator=(const X11CanvasPresenter&) = delete;

    void present(const Canvas& canvas);

private:
    Display* display;
    Window window;
    GC gc;
    Visual* visual;
    int depth;
    bool directFormat;
};

// While one lives, an X error (a bad window id from the host, a refused focus request) is
// noted instead of handled by Xlib's default, which ends the whole host process.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to answer what was sent so far; true when an error came back.
    bool failed();

private:
    Display* display;
    XErrorHandler previous;
};
