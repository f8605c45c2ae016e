// The Zolvend's skinned editor: three film-strip knobs, the Power and Stereo buttons, the
// oversampling menu and a pilot lamp that is in the frame exactly while Power is on.
#pragma once

#include <atomic>
#include <thread>

#include "plugin_editor.h"

namespace zolvend {

class SDEditor : public PluginEditor {
public:
    explicit SDEditor(AudioEffect* effect);
    ~SDEditor() override;

    bool open(void* parentWindow) override;
    // As every editor closes; a lamp outside the frame is released here, one inside goes with
    // the frame.
    void close() override;
    // Shows getParameter(index) on that control; value is not used. Any thread: the lamp is
    // added or removed only on the editor's own thread, at once there or at its next idle.
    void setParameter(VstInt32 index, float value) override;

    void valueChanged(CDrawContext* context, CControl* control) override;

    // The menu's current entry while the editor is open, else -1. Any thread.
    int menuEntry() const { return currentEntry.load(std::memory_order_acquire); }

    // Views for tests and tools while open, else null.
    CControl* controlForTag(VstInt32 tag) const;
    COptionMenu* oversamplingMenu() const { return frame ? menu : nullptr; }
    COnOffButton* pilotLamp() const { return frame ? lamp : nullptr; }
    bool lampShown() const;

protected:
    void forgetControls() override;

private:
    void syncLamp();

    CAnimKnob* gainKnob = nullptr;
    CAnimKnob* toneKnob = nullptr;
    CAnimKnob* volumeKnob = nullptr;
    COnOffButton* powerButton = nullptr;
    COnOffButton* stereoButton = nullptr;
    COptionMenu* menu = nullptr;
    COnOffButton* lamp = nullptr;
    CBitmap* background = nullptr;

    std::atomic<int> currentEntry{-1};
    // The thread that opened the frame: the only one that changes its children.
    std::thread::id editorThread;
};

} // namespace zolvend
