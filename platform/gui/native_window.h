// The platform window that shows a frame's canvas inside the host's window, and the
// offscreen stand-in. The frame drives it from the editor's idle call: no thread of our own.
#pragma once

#include "canvas.h"
#include "gui_geometry.h"

#include <memory>

enum class MouseAction { Down, Moved, Up, Wheel };

// What a window reports back to its frame.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // buttons: 1 while the left button is held; wheel: distance in steps, up positive.
    virtual void onWindowMouse(MouseAction action, CPoint where, long buttons, float wheel) = 0;
    // The window lost its pixels and needs the canvas again.
    virtual void onWindowExposed() = 0;
};

class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    // Shows the canvas now.
    virtual void present(const Canvas& canvas) = 0;
    // Handles what the window system queued (Linux); Windows delivers its messages itself.
    virtual void pumpEvents() {}
};

// The environment variable that selects the headless mode: every redraw of an editor is written
// to this PNG file and no window is made. Tools and tests use it to render without a display.
inline constexpr const char* kOffscreenVariable = "MIROX_GUI_OFFSCREEN";

// The window for a frame: headless when kOffscreenVariable is set, else a child of the
// host's parent window. Null when no window could be made (no display, bad parent): the frame
// then still works, it is just not seen.
std::unique_ptr<NativeWindow> createFrameWindow(void* parent, int width, int height, WindowEvents* events);

// The platform's child window (x11_window.cpp or win32_window.cpp).
std::unique_ptr<NativeWindow> createPlatformWindow(void* parent, int width, int height, WindowEvents* events);
