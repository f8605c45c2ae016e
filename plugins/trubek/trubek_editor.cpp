// The Trubek's panel: 800 x 287, a background and fifteen controls, each at its top-left
// corner and as large as one frame of its picture.
#include "igraphics.h"
#include "trubek.h"
#include "trubek_parameters.h"

namespace trubek {

namespace {

constexpr int kEditorWidth = 800;
constexpr int kEditorHeight = 287;
constexpr int kBackgroundId = 100;
constexpr const char* kBackgroundPath = "resources/img/bmp00128VST.png";

struct Picture {
    int id;
    const char* path;
    int frames;
};
constexpr Picture kKnobs = {101, "resources/img/knobs.png", 101};
constexpr Picture kChannelSwitch = {102, "resources/img/channel.png", 3};
constexpr Picture kPreEqSwitch = {103, "resources/img/bright.png", 3};
constexpr Picture kTwoWaySwitch = {104, "resources/img/boostswitch.png", 2};
// The same picture as the PreEQ switch, under its own id.
constexpr Picture kOversamplingSwitch = {106, "resources/img/bright.png", 3};
constexpr Picture kStereoSwitch = {107, "resources/img/twowayswitch.png", 2};

enum class Kind { Switch, Knob };

struct Placement {
    Kind kind;
    int x, y;
    Param param;
    const Picture* picture;
};

// In the order they are attached: later controls lie on top.
// Spaced so that each switch has its position legends beside it and no caption meets another.
constexpr Placement kPlacements[] = {
    {Kind::Switch, 71, 165, kChannel, &kChannelSwitch},
    {Kind::Switch, 273, 161, kPreEq, &kPreEqSwitch},
    {Kind::Switch, 226, 193, kStructure, &kTwoWaySwitch},
    {Kind::Switch, 251, 193, kPlexi, &kTwoWaySwitch},
    {Kind::Switch, 541, 193, kBoost, &kTwoWaySwitch},
    {Kind::Knob, 114, 179, kInput, &kKnobs},
    {Kind::Knob, 162, 179, kDrive, &kKnobs},
    {Kind::Knob, 333, 179, kLow, &kKnobs},
    {Kind::Knob, 381, 179, kMid, &kKnobs},
    {Kind::Knob, 429, 179, kHigh, &kKnobs},
    {Kind::Knob, 477, 179, kContour, &kKnobs},
    {Kind::Knob, 570, 179, kPower, &kKnobs},
    {Kind::Knob, 618, 179, kOutput, &kKnobs},
    {Kind::Switch, 729, 161, kOversampling, &kOversamplingSwitch},
    {Kind::Switch, 668, 169, kMonoStereo, &kStereoSwitch},
};

constexpr const Picture* kPictures[] = {&kKnobs, &kChannelSwitch, &kPreEqSwitch, &kTwoWaySwitch,
                                        &kOversamplingSwitch, &kStereoSwitch};
constexpr int kPictureCount = sizeof(kPictures) / sizeof(kPictures[0]);

} // namespace

void Trubek::buildEditor(const IPlugInstanceInfo& info)
{
    IGraphics* graphics = new IGraphicsWin(this, kEditorWidth, kEditorHeight);
    graphics->SetHInstance(info.mModuleHandle);
    graphics->AttachBackground(kBackgroundId, kBackgroundPath);
    // Each picture is loaded once and shared by the controls that show it.
    IBitmap loaded[kPictureCount];
    for (int i = 0; i < kPictureCount; ++i)
        loaded[i] = graphics->LoadIBitmap(kPictures[i]->id, kPictures[i]->path, kPictures[i]->frames);
    for (const Placement& p : kPlacements) {
        int i = 0;
        while (kPictures[i] != p.picture)
            ++i;
        if (p.kind == Kind::Knob)
            graphics->AttachControl(new IKnobMultiControl(this, p.x, p.y, p.param, &loaded[i]));
        else
            graphics->AttachControl(new ISwitchControl(this, p.x, p.y, p.param, &loaded[i]));
    }
    AttachGraphics(graphics);
}

} // namespace trubek
