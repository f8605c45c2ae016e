// The IPlug-style editor: IGraphics holds the pictures and the controls of one plug-in's
// panel, draws them through the GUI layer's drawing core (Canvas, image decoding, resource
// table) and shows them in the same child windows as the VSTGUI-style editors (X11 on Linux,
// Win32 on Windows, or the offscreen PNG mode). Built once in the plug-in's constructor, it
// lives with the plug-in; the host's editor open and close only attach and detach its window,
// so control values persist across opens.
//
// Threads: SetParameterFromPlug may come from any thread and only stores values and marks
// controls dirty. Drawing, mouse input, open and close run on the host's interface thread,
// from its editor calls; redrawing happens at the host's editor idle, for the changed
// controls only.
#pragma once

#include "canvas.h"
#include "image.h"
#include "iplug_base.h"
#include "native_window.h"

#include <memory>
#include <vector>

struct IRECT {
    int L = 0, T = 0, R = 0, B = 0;
    IRECT() = default;
    IRECT(int l, int t, int r, int b) : L(l), T(t), R(r), B(b) {}
    int W() const { return R - L; }
    int H() const { return B - T; }
    bool Empty() const { return R <= L || B <= T; }
    bool Contains(int x, int y) const { return x >= L && x < R && y >= T && y < B; }
    bool Intersects(const IRECT& o) const { return L < o.R && o.L < R && T < o.B && o.T < B; }
    bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
};

// A picture of the module's resources: W x H pixels holding N frames stacked vertically.
struct IBitmap {
    int ID = 0;
    int W = 0;
    int H = 0;
    int N = 1;
    std::shared_ptr<const Image> mData;

    int FrameHeight() const { return N > 0 ? H / N : H; }
};

struct IMouseMod {
    bool L = true, R = false, S = false, C = false, A = false;
};

class IGraphics;

// A control: a rectangle of the panel, usually bound to a parameter, with a value 0..1.
class IControl {
public:
    IControl(IPlugBase* plug, IRECT rect, int paramIdx = -1);
    virtual ~IControl() = default;
    IControl(const IControl&) = delete;
    IControl& operator=(const IControl&) = delete;

    virtual void Draw(IGraphics* graphics) = 0;
    virtual void OnMouseDown(int x, int y, const IMouseMod& mod);
    virtual void OnMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod);
    virtual void OnMouseUp(int x, int y, const IMouseMod& mod);

    // A value from the plug-in side (host change, preset, lamp): drawn at the next idle.
    // Any thread.
    virtual void SetValueFromPlug(double value);
    // A value from a gesture: shown, handed to the plug-in's parameter and to the host.
    void SetValueFromUserInput(double value);
    double GetValue() const { return value.load(std::memory_order_acquire); }

    int ParamIdx() const { return paramIdx; }
    const IRECT& GetRECT() const { return rect; }
    bool IsDirty() const { return dirty.load(std::memory_order_acquire); }
    void SetDirty() { dirty.store(true, std::memory_order_release); }
    // Takes the dirty mark (true when it was set).
    bool TakeDirty() { return dirty.exchange(false, std::memory_order_acq_rel); }
    bool IsMouseEnabled() const { return mouseEnabled; }
    void SetMouseEnabled(bool enabled) { mouseEnabled = enabled; }

    void SetGraphics(IGraphics* graphics) { owner = graphics; }

protected:
    IPlugBase* plug;
    IGraphics* owner = nullptr;
    IRECT rect;
    int paramIdx;
    bool mouseEnabled = true;

private:
    std::atomic<double> value{0.0};
    std::atomic<bool> dirty{true};
};

// Shows frame round(value x (N - 1)) of its film strip. Takes no mouse input: lamps bound to
// negative pseudo-indexes are set only through IGraphics::SetParameterFromPlug.
class IBitmapControl : public IControl {
public:
    IBitmapControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap);
    void Draw(IGraphics* graphics) override;
    int CurrentFrame() const;

protected:
    IBitmap bitmap;
};

// A click advances to the next frame's value, wrapping from the last to the first.
class ISwitchControl : public IBitmapControl {
public:
    ISwitchControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap);
    void OnMouseDown(int x, int y, const IMouseMod& mod) override;
};

enum EDirection { kVertical, kHorizontal };

// A film-strip knob dragged vertically (up increases): a drag of gearing x frame height
// pixels sweeps the whole range.
class IKnobMultiControl : public IBitmapControl {
public:
    static constexpr double kDefaultGearing = 4.0;

    IKnobMultiControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                      EDirection direction = kVertical, double gearing = kDefaultGearing);
    void OnMouseDown(int x, int y, const IMouseMod& mod) override;
    void OnMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;
    void OnMouseUp(int x, int y, const IMouseMod& mod) override;

private:
    EDirection direction;
    double gearing;
};

class IGraphics : public IPlugEditorLink, private WindowEvents {
public:
    IGraphics(IPlugBase* plug, int width, int height, int refreshFPS = 0);
    ~IGraphics() override;

    IPlugBase* GetPlug() const { return plug; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    void SetHInstance(void* moduleHandle) { hInstance = moduleHandle; }
    void* GetHInstance() const { return hInstance; }

    // The picture of resource id (PNG; the name is kept for reference only) with its frame
    // count. A missing resource gives a 0 x 0 bitmap that draws nothing.
    IBitmap LoadIBitmap(int id, const char* name, int nStates = 1);
    void AttachBackground(int id, const char* name);
    // Takes ownership; later controls lie on top. Returns the control's index.
    int AttachControl(IControl* control);
    int NControls() const { return static_cast<int>(controls.size()); }
    IControl* GetControl(int index) const;

    // Moves every control bound to paramIdx (a parameter or a negative pseudo-index) to the
    // value; value is 0..1 when normalized, else a plain parameter value. Any thread.
    void SetParameterFromPlug(int paramIdx, double value, bool normalized) override;

    bool OpenWindow(void* parentWindow) override;
    void CloseWindow() override;
    bool WindowIsOpen() const { return windowOpen; }
    // Handles window events, redraws the changed controls and shows the result.
    void Idle() override;

    // Mouse input in panel pixels, as the window delivers it (tests call these directly).
    void OnMouseDown(int x, int y, const IMouseMod& mod = IMouseMod());
    void OnMouseDrag(int x, int y, const IMouseMod& mod = IMouseMod());
    void OnMouseUp(int x, int y, const IMouseMod& mod = IMouseMod());

    // Composites the part of the bitmap that starts at (srcX, srcY), as large as dest.
    bool DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY);
    // Redraws an area (background and every control over it) into the canvas.
    void Draw(const IRECT& area);
    const Canvas& GetCanvas() const { return canvas; }
    // The areas the last idle redrew (for tests and for partial presentation).
    const std::vector<IRECT>& LastDrawnAreas() const { return lastDrawn; }

private:
    void onWindowMouse(MouseAction action, CPoint where, long buttons, float wheel) override;
    void onWindowExposed() override;
    IControl* controlAt(int x, int y) const;
    void syncControlsFromParams();

    IPlugBase* plug;
    int width;
    int height;
    void* hInstance = nullptr;
    IBitmap background;
    std::vector<std::unique_ptr<IControl>> controls;
    Canvas canvas;
    std::unique_ptr<NativeWindow> window;
    bool windowOpen = false;
    bool fullRedraw = true;
    bool needsPresent = false;
    std::vector<IRECT> lastDrawn;
    IControl* captured = nullptr;
    int lastX = 0;
    int lastY = 0;
};

// The class name the plug-ins construct. On Linux it shows the panel in an X11 child window.
class IGraphicsWin : public IGraphics {
public:
    using IGraphics::IGraphics;
};
