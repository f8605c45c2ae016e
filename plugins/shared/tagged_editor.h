// The skinned editor of an SDK-style plug-in with one control per parameter, each control's
// tag being its parameter index 0 .. Count - 1, over the background picture (bitmap 128) that
// gives the editor its size. It keeps the controls by tag while a frame is open and carries
// the value flow both ways; the plug-in's own SDEditor builds its frame and controls in open
// and hands them over through publish.
#pragma once

#include "plugin_editor.h"

template <int Count> class TaggedEditor : public PluginEditor {
public:
    static constexpr int kControlCount = Count;

    // The background lives from here to the destructor; open and close never touch it.
    explicit TaggedEditor(AudioEffect* effect) : PluginEditor(effect)
    {
        background = new CBitmap(kBackgroundBitmapId);
        rect.left = 0;
        rect.top = 0;
        rect.right = static_cast<short>(background->getWidth());
        rect.bottom = static_cast<short>(background->getHeight());
    }
    ~TaggedEditor() override
    {
        // A host may destroy the plug-in with the editor still open.
        close();
        if (background)
            background->forget();
    }

    // Shows getParameter(index) on that control; value is not used. Any thread.
    void setParameter(VstInt32 index, float) override
    {
        if (!isControlTag(index))
            return;
        // Never wait here: this may be the audio thread while open or close publishes the frame.
        EditorLock guard = tryLockControls();
        if (!guard.owns_lock()) {
            deferParameter(index);
            return;
        }
        if (frame && byTag[index])
            byTag[index]->setValue(effect->getParameter(index));
    }

    // A gesture on one of our controls goes to the plug-in and the host as an automated value.
    void valueChanged(CDrawContext*, CControl* control) override
    {
        if (!control || !isControlTag(control->getTag()))
            return;
        const VstInt32 tag = static_cast<VstInt32>(control->getTag());
        effect->setParameterAutomated(tag, control->getValue());
        control->setDirty(true);
    }

    // The control of a tag while the editor is open, else null (tests and tools).
    CControl* controlForTag(VstInt32 tag) const { return isControlTag(tag) && frame ? byTag[tag] : nullptr; }

protected:
    static bool isControlTag(long tag) { return tag >= 0 && tag < Count; }

    // Starts an open: a new frame the size of the background in the host's window, showing
    // the background. A frame still open is closed first.
    CFrame* beginFrame(void* parentWindow)
    {
        AEffGUIEditor::open(parentWindow);
        if (frame)
            close();
        CFrame* building =
            new CFrame(CRect(0, 0, background->getWidth(), background->getHeight()), parentWindow, this);
        building->setBackground(background);
        return building;
    }

    // Makes the built frame and its controls (indexed by tag) the open ones together, under
    // the editor lock: from here setParameter may reach them. keepPointers stores the
    // plug-in's own control pointers under the same lock.
    template <class KeepPointers>
    void publish(CFrame* building, CControl* const (&built)[Count], KeepPointers keepPointers)
    {
        EditorLock guard = lockControls();
        for (int tag = 0; tag < Count; ++tag)
            byTag[tag] = built[tag];
        keepPointers();
        frame = building;
    }

    // Derived editors that keep pointers of their own clear them and call this.
    void forgetControls() override
    {
        for (CControl*& c : byTag)
            c = nullptr;
    }

    CBitmap* background = nullptr;

private:
    CControl* byTag[Count] = {};
};
