// The head's skinned editor: a background picture with nine film-strip knobs, the Channel
// toggle and five buttons, one control per parameter, each control's tag being its index.
#pragma once

#include "tagged_editor.h"

namespace head {

class SDEditor : public TaggedEditor<15> {
public:
    explicit SDEditor(AudioEffect* effect) : TaggedEditor(effect) {}

    bool open(void* parentWindow) override;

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
};

} // namespace head
