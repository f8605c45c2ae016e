/*
 * Builds the head's editor panel from a fixed layout table. Each row becomes a film-strip knob, a
 * two-state vertical switch or an on/off button at the row's position. The control is set to the
 * plug-in's current value and added to the frame begun by beginFrame. The finished frame and the
 * tag-indexed control array go to publish, together with a callback that fills the typed member
 * pointers. forgetControls clears those pointers again after the base class has done its own
 * forgetting.
 */
#include "sd_editor.h"

namespace head {

namespace {

// Picture resources of the editor.
enum PictureId {
    kKnobStripId = 1,
    kBrightLampId = 2,
    kChannelToggleId = 3,
    kSlideSwitchId = 4,
    kPushButtonId = 5,
};

// Frames in the knob picture. CAnimKnob is given r.height() as the height of one frame; the tests'
// 56 by 3528 strip gives 56-pixel frames.
constexpr long kKnobFrames = 63;
constexpr long kTwoStates = 2;
constexpr long kButtonStyle = 0;

enum class Kind { Knob, Toggle, Button };

// One row per control, in the order they are added: later ones lie above earlier ones
// (LowQ/HighQ, last, covers the upper rows of Mono/Stereo).
struct ControlLayout {
    VstInt32 tag;
    Kind kind;
    int pictureId;
    int left, top;
};

// Tags are not in table order. Mono/Stereo comes sixth, so LowQ/HighQ, added last, lies above it
// where the two overlap.
constexpr ControlLayout kLayout[] = {
    {0, Kind::Knob, kKnobStripId, 33, 164},         // Input
    {1, Kind::Toggle, kChannelToggleId, 77, 162},   // Channel
    {2, Kind::Button, kSlideSwitchId, 143, 162},    // Clean/Crunch
    {3, Kind::Button, kSlideSwitchId, 143, 194},    // Overdrive Boost
    {4, Kind::Button, kBrightLampId, 312, 186},     // Bright/Normal
    {13, Kind::Button, kPushButtonId, 548, 140},    // Mono/Stereo
    {5, Kind::Knob, kKnobStripId, 199, 164},        // Drive1
    {6, Kind::Knob, kKnobStripId, 249, 164},        // Drive2
    {10, Kind::Knob, kKnobStripId, 328, 164},       // Contour
    {7, Kind::Knob, kKnobStripId, 379, 164},        // Low
    {8, Kind::Knob, kKnobStripId, 428, 164},        // Mid
    {9, Kind::Knob, kKnobStripId, 477, 164},        // High
    {11, Kind::Knob, kKnobStripId, 524, 164},       // Power Amp
    {12, Kind::Knob, kKnobStripId, 570, 164},       // Volume
    {14, Kind::Button, kPushButtonId, 548, 120},    // LowQ/HighQ
};

// This checks only the row count. built[c.tag] also needs every tag below kControlCount and each
// tag used once.
static_assert(sizeof(kLayout) / sizeof(kLayout[0]) == SDEditor::kControlCount, "one control per parameter");

} // namespace

bool SDEditor::open(void* parentWindow)
{
    CFrame* building = beginFrame(parentWindow);

    // The nine knobs share one picture; every other control has its own.
    CBitmap* knobStrip = new CBitmap(kKnobStripId);
    // Indexed by tag, not by row, so the control for parameter i sits at built[i] whatever the
    // order of the table.
    CControl* built[kControlCount] = {};
    for (const ControlLayout& c : kLayout) {
        CControl* control = nullptr;
        if (c.kind == Kind::Knob) {
            const CRect r = frameRect(knobStrip, kKnobFrames, c.left, c.top);
            control = new CAnimKnob(r, this, c.tag, kKnobFrames, r.height(), knobStrip, CPoint(0, 0));
        } else {
            CBitmap* picture = new CBitmap(c.pictureId);
            const CRect r = frameRect(picture, kTwoStates, c.left, c.top);
            if (c.kind == Kind::Toggle)
                control = new CVerticalSwitch(r, this, c.tag, kTwoStates, r.height(), kTwoStates, picture,
                                              CPoint(0, 0));
            else
                control = new COnOffButton(r, this, c.tag, picture, kButtonStyle);
            // Releases this function's reference to the picture; the control keeps it alive. While
            // the editor is open the tests count seven bitmaps: the shared strip and six others.
            picture->forget();
        }
        // Reads the value the plug-in holds, so a freshly opened panel shows the stored state
        // without waiting for an update.
        control->setValue(effect->getParameter(c.tag));
        building->addView(control);
        built[c.tag] = control;
    }
    // Dropped only after the loop: all nine knobs use this one bitmap, and each holds its own
    // reference to it.
    knobStrip->forget();

    publish(building, built, [&] {
        inputKnob = static_cast<CAnimKnob*>(built[0]);
        channelSwitch = static_cast<CVerticalSwitch*>(built[1]);
        cleanCrunchButton = static_cast<COnOffButton*>(built[2]);
        boostButton = static_cast<COnOffButton*>(built[3]);
        brightButton = static_cast<COnOffButton*>(built[4]);
        drive1Knob = static_cast<CAnimKnob*>(built[5]);
        drive2Knob = static_cast<CAnimKnob*>(built[6]);
        lowKnob = static_cast<CAnimKnob*>(built[7]);
        midKnob = static_cast<CAnimKnob*>(built[8]);
        highKnob = static_cast<CAnimKnob*>(built[9]);
        contourKnob = static_cast<CAnimKnob*>(built[10]);
        powerAmpKnob = static_cast<CAnimKnob*>(built[11]);
        volumeKnob = static_cast<CAnimKnob*>(built[12]);
        stereoButton = static_cast<COnOffButton*>(built[13]);
        highQualityButton = static_cast<COnOffButton*>(built[14]);
    });
    return true;
}

void SDEditor::forgetControls()
{
    // The typed pointers below alias the base's controls, so they are nulled as well; otherwise
    // one could outlive the frame that owns it.
    TaggedEditor::forgetControls();
    inputKnob = drive1Knob = drive2Knob = lowKnob = midKnob = highKnob = contourKnob = volumeKnob = powerAmpKnob =
        nullptr;
    boostButton = brightButton = stereoButton = highQualityButton = cleanCrunchButton = nullptr;
    channelSwitch = nullptr;
}

} // namespace head
