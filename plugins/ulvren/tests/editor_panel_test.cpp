// The Ulvren's editor on the real plug-in: layout and pictures, both directions of the value
// flow, the channel recall seen on the knobs, and the open/close life cycle.
#include "sd_editor.h"
#include "testing/panel_composition.h"
#include "ulvren.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace ulvren;

// The panel's size in pixels, which the effEditGetRect answer, the background picture and the
// offscreen PNG must all share.
constexpr int kPanelWidth = 660;
constexpr int kPanelHeight = 175;

// One call the plug-in made to audioMasterAutomate: the parameter index and the value it passed as
// the float argument.
struct Automation {
    VstInt32 index;
    float value;
};
// Global because the host callback is a plain function with no user data; SetUp clears it so each
// test sees only its own automation calls.
std::vector<Automation> automated;

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterAutomate)
        automated.push_back({index, opt});
    return 0;
}

struct EditorFixture : ::testing::Test {
    Ulvren plugin{host};
    void SetUp() override
    {
        unsetenv(kOffscreenVariable);
        automated.clear();
    }
    // The editor object exists even while closed: before open and after close, controlForTag
    // returns nullptr.
    SDEditor* gui() { return static_cast<SDEditor*>(plugin.getEditor()); }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
    {
        AEffect* e = plugin.getAeffect();
        return e->dispatcher(e, opcode, index, value, ptr, 0.0f);
    }
    // A press and release at the same point; it goes through the frame, so the editor must be
    // open.
    void click(CPoint p)
    {
        gui()->getFrame()->mouseDown(p);
        gui()->getFrame()->mouseUp(p);
    }
};

// The controls as the panel places them, in the order they are added.
const std::vector<guitest::Placement> kPlacements = {
    {0, 1, 62, 94, 63},  {1, 3, 99, 107, 2},  {11, 4, 157, 115, 2}, {9, 5, 574, 41, 2},
    {2, 1, 185, 94, 63}, {3, 6, 237, 94, 63}, {7, 1, 321, 94, 63},  {4, 1, 372, 94, 63},
    {5, 1, 420, 94, 63}, {6, 1, 468, 94, 63}, {8, 1, 548, 94, 63},  {10, 5, 574, 21, 2},
};

} // namespace

using UlvrenEditor = EditorFixture;

TEST_F(UlvrenEditor, PicturesHaveTheirFixedSizes)
{
    ERect* r = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &r), 1);
    EXPECT_EQ(r->right - r->left, kPanelWidth);
    EXPECT_EQ(r->bottom - r->top, kPanelHeight);
    struct Size {
        int id, width, height;
    };
    // The knob strips are 2835 high, that is 63 frames of 45, which matches the 63 in the knob
    // placements.
    for (const Size& s : {Size{128, 660, 175}, Size{1, 45, 2835}, Size{2, 45, 2835}, Size{3, 50, 52},
                          Size{4, 8, 16}, Size{5, 50, 52}, Size{6, 45, 2835}}) {
        const auto image = loadResourceImage(s.id);
        ASSERT_TRUE(image) << s.id;
        EXPECT_EQ(image->width, s.width) << s.id;
        EXPECT_EQ(image->height, s.height) << s.id;
    }
}

// The offscreen drawing against a composition made here from the pictures alone: the
// background, then each control's frame for its value, in the order the controls lie.
TEST_F(UlvrenEditor, OffscreenRenderShowsTheFrameOfEachValueAtEachControl)
{
    const std::string path = ::testing::TempDir() + "ulvren_editor_render.png";
    // A file left by an earlier run must not pass for this run's drawing.
    std::remove(path.c_str());
    // Channel is set first, so the knob values below are stored while channel 1 is active.
    plugin.setParameter(kParamChannel, 1.0f);
    const struct {
        VstInt32 index;
        float value;
    } values[] = {{kParamInput, 0.0f},   {kParamDrive, 0.31f}, {kParamMix, 0.62f},     {kParamLow, 1.0f},
                  {kParamMid, 0.77f},    {kParamHigh, 0.13f},  {kParamContour, 1.6f},  {kParamVolume, 0.9f},
                  {kParamStereo, 0.0f}, {kParamHighQuality, 1.0f}, {kParamBoost, 1.0f}};
    for (const auto& v : values)
        plugin.setParameter(v.index, v.value);
    // The variable is set only around open and idle, so only this frame draws into the file.
    setenv(kOffscreenVariable, path.c_str(), 1);
    ASSERT_EQ(dispatch(effEditOpen), 1);
    dispatch(effEditIdle);
    unsetenv(kOffscreenVariable);
    const Image shot = guitest::readPng(path);
    std::remove(path.c_str());
    ASSERT_EQ(shot.width, kPanelWidth);
    ASSERT_EQ(shot.height, kPanelHeight);
    // The expected picture takes each control's value from getParameter, so it shows exactly what
    // the plug-in stored.
    const Image expected = guitest::composePanel(kPlacements, [this](int tag) { return plugin.getParameter(tag); });
    EXPECT_EQ(guitest::countMismatches(expected, shot), 0);

    // The check means something only if neighbouring frames differ.
    for (int id : {1, 6}) {
        const auto knob = loadResourceImage(id);
        // Copies one 45 x 45 frame out of the strip; frames 31 and 32 sit next to each other at
        // mid travel.
        const auto row = [&](int frame) {
            return std::vector<uint32_t>(knob->pixels.begin() + frame * 45 * 45,
                                         knob->pixels.begin() + (frame + 1) * 45 * 45);
        };
        EXPECT_NE(row(31), row(32)) << id;
    }
    dispatch(effEditClose);
}

TEST_F(UlvrenEditor, AKnobDragSetsTheParameterAndReachesTheHost)
{
    plugin.setParameter(kParamVolume, 0.5f);
    ASSERT_EQ(dispatch(effEditOpen), 1);
    CFrame* frame = gui()->getFrame();
    // A drag of 50 pixels upward, from y 116 to 66, takes Volume from 0.5 to 0.75, so here 50
    // pixels move a knob by 0.25.
    frame->mouseDown(CPoint(570, 116));
    frame->mouseMoved(CPoint(570, 91));
    frame->mouseMoved(CPoint(570, 66));
    frame->mouseUp(CPoint(570, 66));
    EXPECT_FLOAT_EQ(plugin.getParameter(kParamVolume), 0.75f);
    ASSERT_FALSE(automated.empty());
    EXPECT_EQ(automated.back().index, kParamVolume);
    EXPECT_FLOAT_EQ(automated.back().value, 0.75f);
    EXPECT_FLOAT_EQ(gui()->controlForTag(kParamVolume)->getValue(), 0.75f);
    // The active channel's memory keeps it.
    EXPECT_EQ(plugin.workingMemory(kParallelChannel).field[kMemVolume], 0.75);
    dispatch(effEditClose);
}

// Stereo lies at y 41 and LowQ/HighQ at y 21, each 26 high (half of 52). HighQ is added later and
// lies on top, so y 41 to 46 hit it and y 47, which is 21 + 26, falls to Stereo.
TEST_F(UlvrenEditor, AClickWhereTheTwoButtonsOverlapOperatesLowQHighQ)
{
    ASSERT_EQ(dispatch(effEditOpen), 1);
    const struct {
        CPoint where;
        VstInt32 tag;
    } cases[] = {{CPoint(600, 41), kParamHighQuality}, {CPoint(600, 46), kParamHighQuality},
                 {CPoint(600, 47), kParamStereo},      {CPoint(600, 25), kParamHighQuality},
                 {CPoint(600, 60), kParamStereo}};
    for (const auto& c : cases) {
        automated.clear();
        const float before = plugin.getParameter(c.tag);
        click(c.where);
        // Each click must send exactly one automation, for the button that was hit, and must flip
        // that switch.
        ASSERT_EQ(automated.size(), 1u) << c.where.v;
        EXPECT_EQ(automated[0].index, c.tag) << c.where.v;
        EXPECT_EQ(plugin.getParameter(c.tag), before >= 0.5f ? 0.0f : 1.0f) << c.where.v;
    }
    // The oversampling factor follows the switch: 8 with HighQ and 4 with LowQ.
    EXPECT_EQ(plugin.getOversamplingFactor(), plugin.getParameter(kParamHighQuality) >= 0.5f ? 8 : 4);
    dispatch(effEditClose);
}

// The Channel button recalls seven knobs through the plug-in, and each of them moves; Mix PLS
// stays where it was.
TEST_F(UlvrenEditor, SwitchingChannelMovesTheMemoryKnobs)
{
    plugin.setParameter(kParamMix, 0.9f);
    plugin.setParameter(kParamChannel, 1.0f);
    float value = 0.1f;
    for (VstInt32 index : {kParamInput, kParamDrive, kParamLow, kParamMid, kParamHigh, kParamContour, kParamVolume}) {
        plugin.setParameter(index, value);
        value += 0.1f;
    }
    // Back in channel 0, whose memory was never touched, so every memory knob shows 0.5.
    plugin.setParameter(kParamChannel, 0.0f);
    ASSERT_EQ(dispatch(effEditOpen), 1);
    for (VstInt32 index : {kParamInput, kParamDrive, kParamLow, kParamMid, kParamHigh, kParamContour, kParamVolume})
        ASSERT_FLOAT_EQ(gui()->controlForTag(index)->getValue(), 0.5f);

    // Inside the Channel placement at 99, 107; the recall must reach the already open knobs.
    click(CPoint(110, 115)); // the Channel button
    EXPECT_EQ(plugin.getParameter(kParamChannel), 1.0f);
    value = 0.1f;
    for (VstInt32 index : {kParamInput, kParamDrive, kParamLow, kParamMid, kParamHigh, kParamContour, kParamVolume}) {
        EXPECT_FLOAT_EQ(gui()->controlForTag(index)->getValue(), value) << index;
        value += 0.1f;
    }
    // Mix PLS is not part of a channel's memory, so the recall leaves it at 0.9.
    EXPECT_FLOAT_EQ(gui()->controlForTag(kParamMix)->getValue(), 0.9f);
    click(CPoint(160, 118)); // the KVT Boost lamp
    EXPECT_EQ(plugin.getParameter(kParamBoost), 1.0f);
    dispatch(effEditClose);
}

TEST_F(UlvrenEditor, UpdatesReachTheControlsOnlyWhileOpenAndOnlyForTheirTags)
{
    plugin.setParameter(kParamHigh, 0.3f);
    ASSERT_EQ(gui()->controlForTag(kParamHigh), nullptr);
    ASSERT_EQ(dispatch(effEditOpen), 1);
    EXPECT_FLOAT_EQ(gui()->controlForTag(kParamHigh)->getValue(), 0.3f);
    // Tags 12 and -1 lie outside the twelve parameters. Neither these updates nor a control tagged
    // 12 may reach a control or the host.
    gui()->setParameter(12, 1.0f);
    gui()->setParameter(-1, 1.0f);
    COnOffButton stray(CRect(0, 0, 1, 1), gui(), 12);
    stray.setValue(1.0f);
    gui()->valueChanged(nullptr, &stray);
    EXPECT_TRUE(automated.empty());
    for (VstIntPtr mode : {0, 1, 7}) {
        // Reset first, so the check sees a fresh write: every mode asked for, even 7, is answered
        // with 1 and ends as kLinearMode.
        AEffGUIEditor::knobMode = 0;
        EXPECT_EQ(dispatch(effSetEditKnobMode, 0, mode), 1);
        EXPECT_EQ(AEffGUIEditor::knobMode, kLinearMode);
    }
    dispatch(effEditClose);
    // Closing drops the controls. A value set afterwards must not touch them.
    EXPECT_EQ(gui()->controlForTag(kParamHigh), nullptr);
    plugin.setParameter(kParamHigh, 0.1f);
}

// Run under the leak checker: every open builds a new frame, controls and control pictures,
// and every close frees them.
TEST_F(UlvrenEditor, OpeningAndClosingRepeatedlyLeavesNothingBehind)
{
    // Each round builds and frees the frame; every 50th round also idles, so the drawing path is
    // freed too.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(dispatch(effEditOpen), 1);
        if (i % 50 == 0)
            dispatch(effEditIdle);
        dispatch(effEditClose);
    }
    dispatch(effEditOpen); // a close the host forgot: the plug-in's destruction frees the frame
}
