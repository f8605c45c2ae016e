// The head's skinned editor: a background picture with nine film-strip knobs, the Channel
// toggle and five buttons, one control per parameter, each control's tag being its index.
#pragma once

#include "plugin_editor.h"

namespace head {

class SDEditor : public PluginEditor {
public:
    explicit SDEditor(AudioEffect* effect);
    ~SDEditor() override;

    bool open(void* parentWindow) override;
    // Shows getParameter(index) on that control; value is not used. Any thread.
    void setParameter(VstInt32 index, float value) override;

    void valueChanged(CDrawContext* context, CControl* control) override;

    // The control of a tag while the editor is open, else null (tests and tools).
    CControl* controlForTag(VstInt32 tag) const;

    static constexpr int kControlCount = 15;

protected:
    void forgetControls() override;

private:
    CAnimKnob* inputKnob = nullptr;
    CAnimKnob* drive1Knob = nullptr;
    CAnimKnob* drive2Knob = nullptr;
    CAnimKnob* lowKnob = nullptr;
    CAnimKnob* midKnob = nullptr;
    CAnimKnob* highKnob = nullptr;
    CAnimKnob* contourKnob = nullptr;
    CAnimKnob* volumeKnob = nullptr;
    CAnimKnob* powerAmpKnob = nullptr;
    COnOffButton* boostButton = nullptr;
    COnOffButton* brightButton = nullptr;
    COnOffButton* stereoButton = nullptr;
    COnOffButton* highQualityButton = nullptr;
    COnOffButton* cleanCrunchButton = nullptr;
    CVerticalSwitch* channelSwitch = nullptr;
    CBitmap* background = nullptr;

    // Control of each tag, filled with the members above while open.
    CControl* byTag[kControlCount] = {};
};

} // namespace head
