/*
 * Closing detaches and clears the frame and controls under the editor lock, then deletes the
 * frame; knob mode stays linear.
 */
#include "plugin_editor.h"

void PluginEditor::close()
{
    CFrame* closing;
    {
        EditorLock guard = lockControls();
        closing = frame;
        frame = nullptr;
        forgetControls();
    }
    delete closing;
}

bool PluginEditor::setKnobMode(VstInt32)
{
    knobMode = kLinearMode;
    return true;
}
