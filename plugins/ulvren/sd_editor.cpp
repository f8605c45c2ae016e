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

    // The seven memory knobs share one picture object; every other control loads its own,
    // so the push-button picture is loaded twice.
    CBitmap* knobStrip = new CBitmap(kKnobStripId);
    CControl* built[kControlCount] = {};
    for (const ControlLayout& c : kLayout) {
        CControl* control = nullptr;
        CBitmap* picture = c.pictureId == kKnobStripId ? knobStrip : new CBitmap(c.pictureId);
        if (c.kind == Kind::Knob) {
            const CRect r = frameRect(c, picture, kKnobFrames);
            control = new CAnimKnob(r, this, c.tag, kKnobFrames, r.height(), picture, CPoint(0, 0));
        } else {
            control = new COnOffButton(frameRect(c, picture, kTwoStates), this, c.tag, picture, kButtonStyle);
        }
        if (picture != knobStrip)
            picture->forget();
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
    frame = building;
    return true;
}

void SDEditor::forgetControls()
{
    for (CControl*& c : byTag)
        c = nullptr;
    inputKnob = driveKnob = lowKnob = midKnob = highKnob = contourKnob = volumeKnob = mixKnob = nullptr;
    stereoButton = highQualityButton = boostButton = channelButton = nullptr;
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

} // namespace ulvren
