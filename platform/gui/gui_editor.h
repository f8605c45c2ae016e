// The base of every skinned editor: owns the frame between open and close and drives it
// from the host's idle calls.
//
// Threads: the host's interface thread calls open, close and idle; the plug-in's
// setParameter, and so the editor's, may arrive on any thread, the audio thread included.
// Controls are reached from other threads only under the editor lock, which open and close
// hold just long enough to publish or withdraw the frame. A thread that finds the lock taken
// does not wait: it records the parameter, and the next idle shows it (deferParameter).
#pragma once

#include "audioeffect.h"
#include "frame.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class AEffGUIEditor : public AEffEditor {
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool open(void* parentWindow) override;
    void close() override;
    bool isOpen() override { return frame != nullptr; }
    // Shows parameters deferred by other threads, then lets the frame handle its window and
    // redraw what changed.
    void idle() override;
    bool setKnobMode(VstInt32 mode) override;
    bool onWheel(float distance) override;

    // The plug-in calls this at the end of its setParameter; the base does nothing.
    virtual void setParameter(VstInt32 index, float value);

    // The begin and end marks of a user gesture on a parameter, sent by the controls; tags that
    // are no host parameter send nothing.
    void beginEdit(VstInt32 index);
    void endEdit(VstInt32 index);
    void doIdleStuff() { idle(); }

    CFrame* getFrame() const { return frame; }
    AudioEffect* getEffect() override { return effect; }
    uint32_t getTicks() const { return ticks; }

    // The module's knob mode; every knob drags linearly whatever it says.
    static VstInt32 knobMode;

    // Highest parameter index whose editor update can be deferred.
    static constexpr int kMaxDeferredParameters = 256;

protected:
    using EditorLock = std::unique_lock<std::recursive_mutex>;
    // Held while a control is touched from setParameter, and by open and close around
    // publishing and withdrawing the frame. Never waited for by setParameter.
    EditorLock lockControls() { return EditorLock(controlsLock); }
    EditorLock tryLockControls() { return EditorLock(controlsLock, std::try_to_lock); }
    // Asks the next idle to call setParameter(index, getParameter(index)) on the editor's thread.
    void deferParameter(VstInt32 index);

    CFrame* frame = nullptr;

private:
    void applyDeferredParameters();

    std::recursive_mutex controlsLock;
    static constexpr int kDeferWords = kMaxDeferredParameters / 32;
    std::atomic<uint32_t> deferred[kDeferWords] = {};
    uint32_t ticks = 0;
    bool oleStarted = false;
    unsigned long oleThread = 0;
};
