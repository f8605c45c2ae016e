#include "sd_editor.h"

#include "zolvend_parameters.h"

namespace zolvend {

namespace {

constexpr int kBackgroundWidth = 261;
constexpr int kBackgroundHeight = 377;

// Picture resources of the editor.
enum PictureId {
    kKnobStripId = 1,
    kPowerButtonId = 2,
    kPilotLampId = 3,
    kStereoButtonId = 4,
};

constexpr long kKnobFrames = 101;
constexpr CCoord kKnobSize = 80;
constexpr long kButtonStyle = 0;

const CRect kGainRect(7, 55, 87, 135);
const CRect kToneRect(93, 95, 173, 175);
const CRect kVolumeRect(173, 55, 253, 135);
const CRect kPowerRect(111, 295, 157, 341);
const CRect kLampRect(94, 38, 174, 118);
const CRect kStereoRect(175, 12, 255, 52);
const CRect kMenuRect(195, 7, 213, 25);

constexpr const char* kMenuEntries[kOversamplingEntries] = {"2x", "4x", "8x"};
// The entry the menu opens on before the stored value decides.
constexpr long kMenuStartEntry = 1;

bool isPowerOn(AudioEffect* effect) { return effect->getParameter(kParamPower) >= kSwitchOn; }

} // namespace

SDEditor::SDEditor(AudioEffect* owner) : PluginEditor(owner)
{
    background = new CBitmap(kBackgroundBitmapId);
    rect.left = 0;
    rect.top = 0;
    rect.right = kBackgroundWidth;
    rect.bottom = kBackgroundHeight;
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

    CFrame* building = new CFrame(CRect(0, 0, kBackgroundWidth, kBackgroundHeight), parentWindow, this);
    building->setBackground(background);

    CBitmap* knobStrip = new CBitmap(kKnobStripId);
    auto knob = [&](const CRect& r, VstInt32 tag) {
        CAnimKnob* k = new CAnimKnob(r, this, tag, kKnobFrames, kKnobSize, knobStrip, CPoint(0, 0));
        k->setValue(effect->getParameter(tag));
        building->addView(k);
        return k;
    };
    CAnimKnob* gain = knob(kGainRect, kParamGain);
    CAnimKnob* tone = knob(kToneRect, kParamTone);
    CAnimKnob* volume = knob(kVolumeRect, kParamVolume);
    knobStrip->forget();

    CBitmap* powerPicture = new CBitmap(kPowerButtonId);
    COnOffButton* power = new COnOffButton(kPowerRect, this, kParamPower, powerPicture, kButtonStyle);
    power->setValue(effect->getParameter(kParamPower));
    building->addView(power);
    powerPicture->forget();

    // Shares Power's tag but keeps the value 0, so its single picture is drawn whole.
    CBitmap* lampPicture = new CBitmap(kPilotLampId);
    COnOffButton* pilot = new COnOffButton(kLampRect, this, kParamPower, lampPicture, kButtonStyle);
    pilot->setMouseEnabled(false);
    lampPicture->forget();
    if (isPowerOn(effect))
        building->addView(pilot);

    CBitmap* stereoPicture = new CBitmap(kStereoButtonId);
    COnOffButton* stereo = new COnOffButton(kStereoRect, this, kParamStereo, stereoPicture, kButtonStyle);
    stereo->setValue(effect->getParameter(kParamStereo));
    building->addView(stereo);
    stereoPicture->forget();

    COptionMenu* oversampling = new COptionMenu(kMenuRect, this, kParamOversampling);
    oversampling->setFont(kSystemFont);
    oversampling->setFontColor(kWhiteCColor);
    oversampling->setBackColor(kBlackCColor);
    oversampling->setFrameColor(kBlackCColor);
    oversampling->setHoriAlign(kLeftText);
    for (const char* entry : kMenuEntries)
        oversampling->addEntry(entry);
    const float stored = effect->getParameter(kParamOversampling);
    oversampling->setCurrent(kMenuStartEntry);
    if (oversamplingEntryOf(stored) != kMenuStartEntry)
        oversampling->setCurrent(oversamplingEntryOf(stored));
    building->addView(oversampling);

    // Publish the frame and its controls together: from here setParameter may reach them.
    EditorLock guard = lockControls();
    editorThread = std::this_thread::get_id();
    gainKnob = gain;
    toneKnob = tone;
    volumeKnob = volume;
    powerButton = power;
    lamp = pilot;
    stereoButton = stereo;
    menu = oversampling;
    currentEntry.store(static_cast<int>(oversampling->getCurrent()), std::memory_order_release);
    frame = building;
    return true;
}

void SDEditor::close()
{
    // Only this thread changes the frame's children, so the answer holds through the close.
    COnOffButton* closingLamp = lamp;
    const bool lampInFrame = frame && closingLamp && frame->isChild(closingLamp);
    PluginEditor::close();
    // The lamp has one reference: the frame's while it is a child, the editor's otherwise.
    if (closingLamp && !lampInFrame)
        closingLamp->forget();
}

void SDEditor::forgetControls()
{
    currentEntry.store(-1, std::memory_order_release);
    gainKnob = toneKnob = volumeKnob = nullptr;
    powerButton = stereoButton = lamp = nullptr;
    menu = nullptr;
}

void SDEditor::syncLamp()
{
    if (isPowerOn(effect) && frame->isOpen()) {
        if (!frame->isChild(lamp))
            frame->addView(lamp);
    } else if (frame->isChild(lamp)) {
        frame->removeView(lamp, false);
    }
    frame->setDirty();
}

void SDEditor::setParameter(VstInt32 index, float)
{
    if (index < 0 || index >= kParamCount || index == kParamOversampling)
        return;
    // Never wait here: this may be the audio thread while open or close publishes the frame.
    EditorLock guard = tryLockControls();
    if (!guard.owns_lock()) {
        deferParameter(index);
        return;
    }
    if (!frame)
        return;
    controlForTag(index)->setValue(effect->getParameter(index));
    if (index != kParamPower)
        return;
    // The frame's children change only on the editor's thread; another thread's request is
    // shown at the next idle, which calls this again there.
    if (std::this_thread::get_id() == editorThread)
        syncLamp();
    else
        deferParameter(index);
}

void SDEditor::valueChanged(CDrawContext*, CControl* control)
{
    if (!control)
        return;
    const long tag = control->getTag();
    if (tag < 0 || tag >= kParamCount)
        return;
    float v = control->getValue();
    if (control == menu) {
        const long entry = menu->getCurrent();
        if (entry < 0 || entry >= kOversamplingEntries)
            return;
        currentEntry.store(static_cast<int>(entry), std::memory_order_release);
        v = entryValue(static_cast<int>(entry));
    }
    effect->setParameterAutomated(static_cast<VstInt32>(tag), v);
    control->setDirty(true);
}

CControl* SDEditor::controlForTag(VstInt32 tag) const
{
    if (!frame)
        return nullptr;
    switch (tag) {
    case kParamGain:
        return gainKnob;
    case kParamTone:
        return toneKnob;
    case kParamVolume:
        return volumeKnob;
    case kParamPower:
        return powerButton;
    case kParamOversampling:
        return menu;
    case kParamStereo:
        return stereoButton;
    default:
        return nullptr;
    }
}

bool SDEditor::lampShown() const { return frame && lamp && frame->isChild(lamp); }

} // namespace zolvend
