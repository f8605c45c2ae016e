// The Ulvren's skinned editor: a background picture with eight film-strip knobs and four
// on/off buttons, one control per parameter, each control's tag being its index.
#pragma once

#include "tagged_editor.h"

namespace ulvren {

class SDEditor : public TaggedEditor<12> {
public:
    explicit SDEditor(AudioEffect* effect) : TaggedEditor(effect) {}

    bool open(void* parentWindow) override;

protected:
    void forgetControls() override;

private:
    CAnimKnob* inputKnob = nullptr;
    CAnimKnob* driveKnob = nullptr;
    CAnimKnob* lowKnob = nullptr;
    CAnimKnob* midKnob = nullptr;
    CAnimKnob* highKnob = nullptr;
    CAnimKnob* contourKnob = nullptr;
    CAnimKnob* volumeKnob = nullptr;
    CAnimKnob* mixKnob = nullptr;
    COnOffButton* stereoButton = nullptr;
    COnOffButton* highQualityButton = nullptr;
    COnOffButton* boostButton = nullptr;
    COnOffButton* channelButton = nullptr;
};

} // namespace ulvren
