// vsthost editor <plugin>: opens the plug-in's editor as a host would.
//   --png out.png      headless: the plug-in's GUI layer draws offscreen and writes its
//                      canvas to out.png (it reads MIROX_GUI_OFFSCREEN, set here before the
//                      editor opens; the parent handed to effEditOpen stays a plain null).
//   --window out.ppm   a real X11 parent window (needs DISPLAY, e.g. under xvfb-run), the
//                      editor opened in it, clicks and drags sent to it, then the window
//                      grabbed into a binary PPM.
//   --click x,y / --drag x,y,dy   mouse gestures in editor pixels (window mode; dy up > 0).
//   --param i=v        parameter values set before the editor opens.
//   --load-bank f / --load-preset f   a chunk loaded before the editor opens (after --param).
//   --save-bank f / --save-preset f   the chunk saved after the editor closed.
//   --hold seconds     keeps the window open and idling (for an outside screenshot, xwd).
// Afterwards it prints what the plug-in told the host: each automated value and the begin
// and end marks of each gesture, in order.
#include "commands.h"
#include "host_session.h"
#include "plugin_loader.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#if !defined(_WIN32)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace mirox::host {

namespace {

constexpr const char* kOffscreenVariable = "MIROX_GUI_OFFSCREEN";
constexpr int kSettleIdles = 5;
constexpr int kIdleIntervalMs = 10;

bool applyParameters(LoadedPlugin& plugin, const CommandLine& line)
{
    for (const std::string& text : line.all("param")) {
        int index = 0;
        float value = 0.0f;
        if (!parseParamAssignment(text, &index, &value) || index < 0 || index >= plugin.effect()->numParams) {
            std::fprintf(stderr, "vsthost: bad --param %s\n", text.c_str());
            return false;
        }
        plugin.setParameter(index, value);
    }
    return true;
}

[[maybe_unused]] bool editorSize(LoadedPlugin& plugin, int* width, int* height)
{
    ERect* rect = nullptr;
    if (!plugin.dispatch(effEditGetRect, 0, 0, &rect) || !rect)
        return false;
    *width = rect->right - rect->left;
    *height = rect->bottom - rect->top;
    return *width > 0 && *height > 0;
}

void idle(LoadedPlugin& plugin, int times)
{
    for (int i = 0; i < times; ++i) {
        plugin.dispatch(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleIntervalMs));
    }
}

void printAutomation(LoadedPlugin& plugin)
{
    for (const Automation& a : plugin.edits()) {
        if (a.kind == Automation::kValue)
            std::printf("automate %d = %.6f\n", a.index, a.value);
        else
            std::printf("%s %d\n", a.kind == Automation::kBegin ? "begin edit" : "end edit", a.index);
    }
}

// The plug-in reads the variable through the same C runtime (msvcrt.dll on Windows).
void setVariable(const char* name, const char* value)
{
#if defined(_WIN32)
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

int runOffscreen(LoadedPlugin& plugin, const std::string& png)
{
    setVariable(kOffscreenVariable, png.c_str());
    const bool opened = plugin.dispatch(effEditOpen, 0, 0, nullptr) != 0;
    setVariable(kOffscreenVariable, nullptr);
    if (!opened) {
        std::fprintf(stderr, "vsthost: the editor did not open\n");
        return 1;
    }
    idle(plugin, 1);
    plugin.dispatch(effEditClose);
    std::printf("editor drawn to %s\n", png.c_str());
    return 0;
}

#if !defined(_WIN32)
struct Gesture {
    int x, y, dy;
    bool drag;
};

bool parseGesture(const std::string& text, bool drag, Gesture* g)
{
    g->drag = drag;
    g->dy = 0;
    return drag ? std::sscanf(text.c_str(), "%d,%d,%d", &g->x, &g->y, &g->dy) == 3
                : std::sscanf(text.c_str(), "%d,%d", &g->x, &g->y) == 2;
}

void sendButton(Display* display, Window target, int type, int x, int y)
{
    XEvent e = {};
    e.xbutton.type = type;
    e.xbutton.window = target;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    XSendEvent(display, target, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
}

void sendMotion(Display* display, Window target, int x, int y)
{
    XEvent e = {};
    e.xmotion.type = MotionNotify;
    e.xmotion.window = target;
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.state = Button1Mask;
    XSendEvent(display, target, False, PointerMotionMask | ButtonMotionMask, &e);
}

bool writePpm(XImage* image, int width, int height, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, f);
        }
    return std::fclose(f) == 0;
}

int runWindow(LoadedPlugin& plugin, const CommandLine& line)
{
    int width = 0, height = 0;
    if (!editorSize(plugin, &width, &height)) {
        std::fprintf(stderr, "vsthost: the plug-in reports no editor size\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "vsthost: no X display (run under xvfb-run)\n");
        return 1;
    }
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
    XStoreName(display, parent, "vsthost editor");
    XMapWindow(display, parent);
    XSync(display, False);
    int status = 0;
    if (!plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent)))) {
        std::fprintf(stderr, "vsthost: the editor did not open\n");
        status = 1;
    } else {
        idle(plugin, kSettleIdles);
        Window root, up, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, parent, &root, &up, &children, &count);
        const Window target = count ? children[count - 1] : parent;
        if (children)
            XFree(children);
        for (const char* kind : {"click", "drag"})
            for (const std::string& text : line.all(kind)) {
                Gesture g;
                if (!parseGesture(text, kind[0] == 'd', &g)) {
                    std::fprintf(stderr, "vsthost: bad --%s %s\n", kind, text.c_str());
                    continue;
                }
                sendButton(display, target, ButtonPress, g.x, g.y);
                if (g.drag)
                    sendMotion(display, target, g.x, g.y - g.dy);
                sendButton(display, target, ButtonRelease, g.x, g.y - g.dy);
                XSync(display, False);
                idle(plugin, kSettleIdles);
            }
        double hold = 0.0;
        std::string error;
        line.number("hold", 0.0, 0.0, 3600.0, &hold, &error);
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(hold);
             std::chrono::steady_clock::now() < end;)
            idle(plugin, 1);
        const std::string out = line.text("window");
        XSync(display, False);
        XImage* shot = XGetImage(display, parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                 AllPlanes, ZPixmap);
        if (!shot || !writePpm(shot, width, height, out)) {
            std::fprintf(stderr, "vsthost: could not grab the window into %s\n", out.c_str());
            status = 1;
        } else {
            std::printf("editor window %dx%d grabbed to %s\n", width, height, out.c_str());
        }
        if (shot)
            XDestroyImage(shot);
        plugin.dispatch(effEditClose);
    }
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
    return status;
}
#endif

} // namespace

int runEditor(const CommandLine& line)
{
    std::string error;
    auto plugin = LoadedPlugin::load(line.plugin(), LoadOptions(), &error);
    if (!plugin) {
        std::fprintf(stderr, "vsthost: %s\n", error.c_str());
        return 1;
    }
    if (!(plugin->effect()->flags & effFlagsHasEditor)) {
        std::fprintf(stderr, "vsthost: the plug-in has no editor\n");
        return 1;
    }
    if (!applyParameters(*plugin, line))
        return 1;
    if ((line.has("load-bank") && !loadChunk(*plugin, line.text("load-bank"), false)) ||
        (line.has("load-preset") && !loadChunk(*plugin, line.text("load-preset"), true)))
        return 1;
    int status = 1;
    if (line.has("png")) {
        status = runOffscreen(*plugin, line.text("png"));
    } else if (line.has("window")) {
#if defined(_WIN32)
        std::fprintf(stderr, "vsthost: --window is for X11\n");
#else
        status = runWindow(*plugin, line);
#endif
    } else {
        std::fprintf(stderr, "vsthost: editor needs --png or --window\n");
    }
    printAutomation(*plugin);
    if ((line.has("save-bank") && !saveChunk(*plugin, line.text("save-bank"), false)) ||
        (line.has("save-preset") && !saveChunk(*plugin, line.text("save-preset"), true)))
        return 1;
    return status;
}

} // namespace mirox::host
