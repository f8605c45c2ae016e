// The editor's panel: the top container, its canvas and the window that shows it.
#pragma once

#include "native_window.h"
#include "view_container.h"

#include <memory>

class AEffGUIEditor;

class CFrame : public CViewContainer, private WindowEvents {
public:
    // Makes a child window of the host's window (or the offscreen stand-in) of this size.
    CFrame(const CRect& size, void* parentWindow, AEffGUIEditor* editor);
    // Closes the window, then releases every view.
    ~CFrame() override;

    bool isOpen() const { return open; }
    AEffGUIEditor* getEditor() const { return editor; }
    void* getSystemWindow() const { return parentWindow; }

    // Runs on the editor's thread from its idle call: handles queued window events, redraws
    // when a view is dirty and shows the result.
    void idle();
    // Draws every view into the canvas now (idle does this when needed).
    void redraw();
    const Canvas& getCanvas() const { return canvas; }

    // A view that gets every click until it is removed (an open menu pop-up). The frame adds
    // it on top and takes over the caller's reference.
    void setModalView(CView* view);
    CView* getModalView() const { return modalView; }

    // Mouse input in frame coordinates, as the window delivers it; tests call these directly.
    void mouseDown(CPoint where, long buttons = 1);
    void mouseMoved(CPoint where, long buttons = 1);
    void mouseUp(CPoint where, long buttons = 0);
    void mouseWheel(CPoint where, float distance);

    bool removeView(CView* view, bool withForget = true) override;
    bool removeAll(bool withForget = true) override;

private:
    void onWindowMouse(MouseAction action, CPoint where, long buttons, float wheel) override;
    void onWindowExposed() override;
    // Forgets a captured or modal view that is leaving the frame.
    void releaseView(CView* view);

    AEffGUIEditor* editor;
    void* parentWindow;
    Canvas canvas;
    std::unique_ptr<NativeWindow> window;
    CView* mouseCapture = nullptr;
    CView* modalView = nullptr;
    bool open = true;
    bool needsPresent = true;
};
