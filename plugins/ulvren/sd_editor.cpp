#include "sd_editor.h"

namespace ulvren {

namespace {

// Picture resources of the editor. The deliverable also carries an unused knob strip, 2.
enum PictureId {
    kKnobStripId = 1,
    kChannelButtonId = 3,
    kBoostLampId = 4,
    kPushButtonId = 5,
    kMixKnobStripId = 6,
};

constexpr long kKnobFrames = 63;
constexpr long kTwoStates = 2;
constexpr long kButtonStyle = 0;

enum class Kind { Knob, Button };

// One row per control, in the order they are added: later ones lie above earlier ones
// (LowQ/HighQ, last, covers the upper rows of Mono/Stereo where the two overlap).
struct ControlLayout {
    VstInt32 tag;
    Kind kind;
    int pictureId;
    int left, top;
};

constexpr ControlLayout kLayout[] = {
    {0, Kind::Knob, kKnobStripId, 62, 94},        // Input
    {1, Kind::Button, kChannelButtonId, 99, 107}, // Channel
    {11, Kind::Button, kBoostLampId, 157, 115},   // KVT Boost
    {9, Kind::Button, kPushButtonId, 574, 41},    // Mono/Stereo
    {2, Kind::Knob, kKnobStripId, 185, 94},       // Drive
    {3, Kind::Knob, kMixKnobStripId, 237, 94},    // Mix PLS
    {7, Kind::Knob, kKnobStripId, 321, 94},       // Contour
    {4, Kind::Knob, kKnobStripId, 372, 94},       // Low
    {5, Kind::Knob, kKnobStripId, 420, 94},       // Mid
    {6, Kind::Knob, kKnobStripId, 468, 94},       // High
    {8, Kind::Knob, kKnobStripId, 548, 94},       // Volume
    {10, Kind::Button, kPushButtonId, 574, 21},   // LowQ/HighQ
};

static_assert(sizeof(kLayout) / sizeof(kLayout[0]) == SDEditor::kControlCount, "one control per parameter");

} // namespace

bool SDEditor::open(void* parentWindow)
{
    CFrame* building = beginFrame(parentWindow);

    // The seven memory knobs share one picture object; every other control loads its own,
    // so the push-button picture is loaded twice.
    CBitmap* knobStrip = new CBitmap(kKnobStripId);
    CControl* built[kControlCount] = {};
    for (const ControlLayout& c : kLayout) {
        CControl* control = nullptr;
        CBitmap* picture = c.pictureId == kKnobStripId ? knobStrip : new CBitmap(c.pictureId);
        if (c.kind == Kind::Knob) {
            const CRect r = frameRect(picture, kKnobFrames, c.left, c.top);
            control = new CAnimKnob(r, this, c.tag, kKnobFrames, r.height(), picture, CPoint(0, 0));
        } else {
            control = new COnOffButton(frameRect(picture, kTwoStates, c.left, c.top), this, c.tag, picture, kButtonStyle);
        }
        if (picture != knobStrip)
            picture->forget();
        control->setValue(effect->getParameter(c.tag));
        building->addView(control);
        built[c.tag] = control;
    }
    knobStrip->forget();

    publish(building, built, [&] {
        inputKnob = static_cast<CAnimKnob*>(built[0]);
        channelButton = static_cast<COnOffButton*>(built[1]);
        driveKnob = static_cast<CAnimKnob*>(built[2]);
        mixKnob = static_cast<CAnimKnob*>(built[3]);
        lowKnob = static_cast<CAnimKnob*>(built[4]);
        midKnob = static_cast<CAnimKnob*>(built[5]);
        highKnob = static_cast<CAnimKnob*>(built[6]);
        contourKnob = static_cast<CAnimKnob*>(built[7]);
        volumeKnob = static_cast<CAnimKnob*>(built[8]);
        stereoButton = static_cast<COnOffButton*>(built[9]);
        highQualityButton = static_cast<COnOffButton*>(built[10]);
        boostButton = static_cast<COnOffButton*>(built[11]);
    });
    return true;
}

void SDEditor::forgetControls()
{
    TaggedEditor::forgetControls();
    inputKnob = driveKnob = lowKnob = midKnob = highKnob = contourKnob = volumeKnob = mixKnob = nullptr;
    stereoButton = highQualityButton = boostButton = channelButton = nullptr;
}

} // namespace ulvren
