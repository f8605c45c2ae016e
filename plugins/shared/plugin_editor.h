// The part of an SDK-style editor that every VST SDK plug-in shares: how it closes and which
// knob mode it keeps. A plug-in's SDEditor derives from PluginEditor instead of
// AEffGUIEditor and CControlListener, and overrides forgetControls to clear the control
// pointers it keeps; open, setParameter and valueChanged stay its own.
#pragma once

#include "vstgui.h"

// One frame of a control's picture strip of `frames` frames, placed at (left, top).
inline CRect frameRect(const CBitmap* picture, long frames, int left, int top)
{
    return CRect(0, 0, picture->getWidth(), picture->getHeight() / frames).moveTo(left, top);
}

class PluginEditor : public AEffGUIEditor, public CControlListener {
public:
    explicit PluginEditor(AudioEffect* effect) : AEffGUIEditor(effect) {}

    // Withdraws the frame and forgets the controls under the editor lock, then deletes the
    // frame with its controls: a setParameter racing the close finds no frame and never
    // reaches a freed control.
    void close() override;
    // Every host request gets linear knobs.
    bool setKnobMode(VstInt32 mode) override;

protected:
    // Clears every control pointer the editor keeps. Runs under the editor lock.
    virtual void forgetControls() {}
};
