// The Torvig's skinned editor: a background picture with eight film-strip knobs, five
// two-state buttons and a smoked-glass face laid over the upper rows of the seven tall knobs,
// one control per parameter, each control's tag being its index.
#pragma once

#include "plugin_editor.h"

namespace torvig {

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
    // The glass face while the editor is open, else null.
    CViewContainer* face() const { return frame ? picture : nullptr; }

    static constexpr int kControlCount = 13;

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
    CAnimKnob* presenceKnob = nullptr;
    COnOffButton* channelButton = nullptr;
    COnOffButton* rhythmLeadButton = nullptr;
    COnOffButton* stackButton = nullptr;
    CViewContainer* picture = nullptr;
    COnOffButton* stereoButton = nullptr;
    COnOffButton* highQualityButton = nullptr;
    CBitmap* background = nullptr;

    // Control of each tag, filled with the members above while open.
    CControl* byTag[kControlCount] = {};
};

} // namespace torvig
