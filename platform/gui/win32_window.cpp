// The frame's window on Windows: a child of the host's window that paints the canvas with
// SetDIBitsToDevice. The host's message loop delivers our messages on its interface thread.
#include "native_window.h"

#include <windows.h>

#include <cstdio>

namespace {

// One class per module, named after the module's address, so that two of our plug-ins in one
// host never share (and unregister) each other's class.
const char* windowClassName()
{
    // An empty first byte means the name is not built yet. The static's address serves only as a
    // value that differs between loaded copies of the module.
    static char name[64];
    if (!name[0]) {
        static const int anchor = 0;
        std::snprintf(name, sizeof(name), "MiroxFrame%p", static_cast<const void*>(&anchor));
    }
    return name;
}

HINSTANCE moduleHandle()
{
    // Looked up by the address of this module's own code, the handle is the plug-in's module, not
    // the host's executable. The unchanged-refcount flag keeps the lookup from pinning the module
    // in memory.
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&windowClassName), &module);
    return module;
}

class Win32Window : public NativeWindow {
public:
    Win32Window(HWND parent, int width, int height, WindowEvents* sink) : events(sink), w(width), h(height)
    {
        registerClass();
        // Passing this as the creation parameter lets windowProc attach the object to the window
        // during WM_NCCREATE, before any later message arrives.
        hwnd = CreateWindowExA(0, windowClassName(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, w, h,
                               parent, nullptr, moduleHandle(), this);
    }

    ~Win32Window() override
    {
        if (hwnd) {
            // With the user data cleared first, the messages DestroyWindow sends go to
            // DefWindowProcA instead of this object.
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            DestroyWindow(hwnd);
        }
    }

    bool valid() const { return hwnd != nullptr; }

    void present(const Canvas& canvas) override
    {
        // Only a pointer is kept, so the canvas must stay alive while shown: every later WM_PAINT
        // reads its pixels.
        shown = &canvas;
        // Invalidating and then updating paints synchronously, so the canvas is on screen when
        // present returns.
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
    }

private:
    static void registerClass()
    {
        WNDCLASSA wc = {};
        if (GetClassInfoA(moduleHandle(), windowClassName(), &wc))
            return;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = moduleHandle();
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = windowClassName();
        RegisterClassA(&wc);
    }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // WM_NCCREATE is the first message that carries the creation parameters. Until it arrives
        // the user data is zero and messages go to the default procedure.
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (!self)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        // Read as signed shorts, positions left of or above the window, reported while the mouse
        // is captured, come out negative.
        const CPoint where(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        switch (message) {
        case WM_PAINT:
            self->paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            // Claiming the background as erased means Windows paints nothing under the canvas
            // before WM_PAINT.
            return 1;
        case WM_LBUTTONDOWN:
            // Capture keeps moves and the release coming to this window when a drag leaves it, so
            // each press gets its release.
            SetCapture(hwnd);
            self->events->onWindowMouse(MouseAction::Down, where, 1, 0.0f);
            return 0;
        case WM_MOUSEMOVE:
            self->events->onWindowMouse(MouseAction::Moved, where, (wParam & MK_LBUTTON) ? 1 : 0, 0.0f);
            return 0;
        case WM_LBUTTONUP:
            ReleaseCapture();
            self->events->onWindowMouse(MouseAction::Up, where, 0, 0.0f);
            return 0;
        case WM_MOUSEWHEEL: {
            // Wheel positions arrive in screen coordinates, unlike the other mouse messages.
            POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ScreenToClient(hwnd, &p);
            // One notch of WHEEL_DELTA gives 1.0, a finer wheel reporting 40 gives 0.33, and a
            // notch towards the user gives -1.0.
            const float steps = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
            self->events->onWindowMouse(MouseAction::Wheel, CPoint(p.x, p.y), 0, steps);
            return 0;
        }
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    }

    void paint(HWND window)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (shown) {
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = shown->width();
            info.bmiHeader.biHeight = -shown->height(); // rows top to bottom, as the canvas
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(shown->width()), static_cast<DWORD>(shown->height()), 0,
                              0, 0, static_cast<UINT>(shown->height()), shown->data(), &info, DIB_RGB_COLORS);
        } else {
            // Before any canvas is presented, the paint only validates the window and tells the
            // events sink it was exposed.
            events->onWindowExposed();
        }
        EndPaint(window, &ps);
    }

    HWND hwnd = nullptr;
    WindowEvents* events;
    int w, h;
    const Canvas* shown = nullptr;
};

} // namespace

std::unique_ptr<NativeWindow> createPlatformWindow(void* parent, int width, int height, WindowEvents* events)
{
    auto window = std::make_unique<Win32Window>(static_cast<HWND>(parent), width, height, events);
    if (!window->valid())
        return nullptr;
    return window;
}
