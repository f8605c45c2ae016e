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

static_assert(sizeof(kLayout) / sizeof(kLayout[0]) == SDEditor::kControlCount, "one control per parameter");

bool isControlTag(long tag) { return tag >= 0 && tag < SDEditor::kControlCount; }

// A control's rectangle: one frame of its picture, placed at (left, top).
CRect frameRect(const ControlLayout& c, const CBitmap* picture, long frames)
{
    return CRect(0, 0, picture->getWidth(), picture->getHeight() / frames).moveTo(c.left, c.top);
}

} // namespace

SDEditor::SDEditor(AudioEffect* owner) : PluginEditor(owner)
{
    background = new CBitmap(kBackgroundBitmapId);
    rect.left = 0;
    rect.top = 0;
    rect.right = static_cast<short>(background->getWidth());
    rect.bottom = static_cast<short>(background->getHeight());
}

SDEditor::~SDEditor()
{
    // A host may destroy the plug-in with the editor still open.
    close();
    if (background)
        background->forget();
}

bool SDEditor::open(void* parentWindow)
{
    AEffGUIEditor::open(parentWindow);
    if (frame)
        close();

    CRect size(0, 0, background->getWidth(), background->getHeight());
    CFrame* building = new CFrame(size, parentWindow, this);
    building->setBackground(background);

    // The nine knobs share one picture; every other control has its own.
    CBitmap* knobStrip = new CBitmap(kKnobStripId);
    CControl* built[kControlCount] = {};
    for (const ControlLayout& c : kLayout) {
        CControl* control = nullptr;
        if (c.kind == Kind::Knob) {
            const CRect r = frameRect(c, knobStrip, kKnobFrames);
            control = new CAnimKnob(r, this, c.tag, kKnobFrames, r.height(), knobStrip, CPoint(0, 0));
        } else {
            CBitmap* picture = new CBitmap(c.pictureId);
            const CRect r = frameRect(c, picture, kTwoStates);
            if (c.kind == Kind::Toggle)
                control = new CVerticalSwitch(r, this, c.tag, kTwoStates, r.height(), kTwoStates, picture,
                                              CPoint(0, 0));
            else
                control = new COnOffButton(r, this, c.tag, picture, kButtonStyle);
            picture->forget();
        }
        control->setValue(effect->getParameter(c.tag));
        building->addView(control);
        built[c.tag] = control;
    }
    knobStrip->forget();

    // Publish the frame and its controls together: from here setParameter may reach them.
    EditorLock guard = lockControls();
    for (int tag = 0; tag < kControlCount; ++tag)
        byTag[tag] = built[tag];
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
    frame = building;
    return true;
}

void SDEditor::forgetControls()
{
    for (CControl*& c : byTag)
        c = nullptr;
    inputKnob = drive1Knob = drive2Knob = lowKnob = midKnob = highKnob = contourKnob = volumeKnob = powerAmpKnob =
        nullptr;
    boostButton = brightButton = stereoButton = highQualityButton = cleanCrunchButton = nullptr;
    channelSwitch = nullptr;
}

void SDEditor::setParameter(VstInt32 index, float)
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

void SDEditor::valueChanged(CDrawContext*, CControl* control)
{
    if (!control || !isControlTag(control->getTag()))
        return;
    const VstInt32 tag = static_cast<VstInt32>(control->getTag());
    effect->setParameterAutomated(tag, control->getValue());
    control->setDirty(true);
}

CControl* SDEditor::controlForTag(VstInt32 tag) const
{
    return isControlTag(tag) && frame ? byTag[tag] : nullptr;
}

} // namespace head
