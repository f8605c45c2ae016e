#include "sd_editor.h"

namespace torvig {

namespace {

// Picture resources of the editor.
enum PictureId {
    kInputKnobId = 1,
    kTallKnobId = 2,
    kChannelButtonId = 3,
    kRhythmLeadButtonId = 4,
    kStackButtonId = 5,
    kStereoButtonId = 6,
    kHighQualityButtonId = 7,
    kGlassFaceId = 8,
};

constexpr long kKnobFrames = 101;
constexpr long kTwoStates = 2;
constexpr long kButtonStyle = 0;

enum class Kind { InputKnob, TallKnob, Button };

// One row per control, in the order they are added; the glass face comes after them all.
struct ControlLayout {
    VstInt32 tag;
    Kind kind;
    int pictureId;
    int left, top;
};

constexpr ControlLayout kLayout[] = {
    {0, Kind::InputKnob, kInputKnobId, 92, 187},          // Input
    {3, Kind::TallKnob, kTallKnobId, 196, 93},            // Drive
    {5, Kind::TallKnob, kTallKnobId, 238, 93},            // Low
    {6, Kind::TallKnob, kTallKnobId, 280, 93},            // Mid
    {7, Kind::TallKnob, kTallKnobId, 322, 93},            // High
    {8, Kind::TallKnob, kTallKnobId, 364, 93},            // Contour
    {9, Kind::TallKnob, kTallKnobId, 406, 93},            // Presence
    {10, Kind::TallKnob, kTallKnobId, 448, 93},           // Volume
    {1, Kind::Button, kChannelButtonId, 58, 203},         // Channel
    {2, Kind::Button, kRhythmLeadButtonId, 136, 203},     // Rhythm/Lead
    {4, Kind::Button, kStackButtonId, 181, 203},          // Stack
    {11, Kind::Button, kStereoButtonId, 498, 203},        // Mono/Stereo
    {12, Kind::Button, kHighQualityButtonId, 550, 203},   // LowQ/HighQ
};
constexpr int kFaceLeft = 53;
constexpr int kFaceTop = 65;

static_assert(sizeof(kLayout) / sizeof(kLayout[0]) == SDEditor::kControlCount, "one control per parameter");

bool isControlTag(long tag) { return tag >= 0 && tag < SDEditor::kControlCount; }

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

    // The seven tall knobs share one picture; every other view has its own.
    CBitmap* tallKnob = new CBitmap(kTallKnobId);
    CControl* built[kControlCount] = {};
    for (const ControlLayout& c : kLayout) {
        CControl* control = nullptr;
        if (c.kind == Kind::Button) {
            CBitmap* picture = new CBitmap(c.pictureId);
            control = new COnOffButton(frameRect(picture, kTwoStates, c.left, c.top), this, c.tag, picture,
                                       kButtonStyle);
            picture->forget();
        } else {
            CBitmap* strip = c.kind == Kind::TallKnob ? tallKnob : new CBitmap(c.pictureId);
            const CRect r = frameRect(strip, kKnobFrames, c.left, c.top);
            control = new CAnimKnob(r, this, c.tag, kKnobFrames, r.height(), strip, CPoint(0, 0));
            if (strip != tallKnob)
                strip->forget();
        }
        control->setValue(effect->getParameter(c.tag));
        building->addView(control);
        built[c.tag] = control;
    }
    tallKnob->forget();

    // Added last, so it lies over the knobs' upper rows; a container takes no clicks, so
    // presses there reach the knobs below.
    CBitmap* glass = new CBitmap(kGlassFaceId);
    CViewContainer* face =
        new CViewContainer(frameRect(glass, 1, kFaceLeft, kFaceTop), building, glass);
    building->addView(face);
    glass->forget();

    // Publish the frame and its views together: from here setParameter may reach them.
    EditorLock guard = lockControls();
    for (int tag = 0; tag < kControlCount; ++tag)
        byTag[tag] = built[tag];
    inputKnob = static_cast<CAnimKnob*>(built[0]);
    channelButton = static_cast<COnOffButton*>(built[1]);
    rhythmLeadButton = static_cast<COnOffButton*>(built[2]);
    driveKnob = static_cast<CAnimKnob*>(built[3]);
    stackButton = static_cast<COnOffButton*>(built[4]);
    lowKnob = static_cast<CAnimKnob*>(built[5]);
    midKnob = static_cast<CAnimKnob*>(built[6]);
    highKnob = static_cast<CAnimKnob*>(built[7]);
    contourKnob = static_cast<CAnimKnob*>(built[8]);
    presenceKnob = static_cast<CAnimKnob*>(built[9]);
    volumeKnob = static_cast<CAnimKnob*>(built[10]);
    stereoButton = static_cast<COnOffButton*>(built[11]);
    highQualityButton = static_cast<COnOffButton*>(built[12]);
    picture = face;
    frame = building;
    return true;
}

void SDEditor::forgetControls()
{
    for (CControl*& c : byTag)
        c = nullptr;
    inputKnob = driveKnob = lowKnob = midKnob = highKnob = contourKnob = volumeKnob = presenceKnob = nullptr;
    channelButton = rhythmLeadButton = stackButton = stereoButton = highQualityButton = nullptr;
    picture = nullptr;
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

} // namespace torvig
