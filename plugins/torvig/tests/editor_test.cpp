// The Torvig's editor on a stand-in plug-in of 13 parameters: pictures, layout under the
// glass face, both directions of the value flow and the open/close life cycle.

#include "sd_editor.h"
#include "torvig_pelvo.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The size reported through effEditGetRect and of the background picture 128; the render check
// also uses kPanelWidth as its row stride.
constexpr int kPanelWidth = 650;
constexpr int kPanelHeight = 300;
// The editor's tags run 0 to kParams - 1, the same count as SDEditor::kControlCount.
constexpr int kParams = 13;

struct Automation {
    VstInt32 index;
    float value;
};
// Global because host is a plain callback; the fixture's SetUp and the with-plugin test clear it
// before use.
std::vector<Automation> automated;

// Answers the version query with a nonzero number and records each automation's index and its
// value, which arrives in opt; every other opcode gets 0.
VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterAutomate)
        automated.push_back({index, opt});
    return 0;
}

// Stores what it is given and ends every setParameter with the editor's, as the Torvig does.
class StandIn : public AudioEffectX {
public:
    // Ten programs and kParams parameters; the editor is created here but opened only through
    // effEditOpen.
    StandIn() : AudioEffectX(host, 10, kParams)
    {
        editor = new torvig::SDEditor(this);
        for (auto& v : values)
            v.store(0.0f);
    }
    void setParameter(VstInt32 index, float value) override
    {
        // Out-of-range indices are not stored but still go to the editor, so tests can check that
        // it ignores tags such as 13.
        if (index >= 0 && index < kParams)
            values[index].store(value);
        if (editor)
            static_cast<AEffGUIEditor*>(editor)->setParameter(index, value);
    }
    float getParameter(VstInt32 index) override { return index >= 0 && index < kParams ? values[index].load() : 0.0f; }
    void processReplacing(float**, float**, VstInt32) override {}

    torvig::SDEditor* gui() { return static_cast<torvig::SDEditor*>(editor); }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
    {
        // Goes through the AEffect's dispatcher, the route a host uses, so editor opcodes take the
        // same path as in the module.
        return cEffect.dispatcher(&cEffect, opcode, index, value, ptr, 0.0f);
    }

private:
    // Atomic because the editor's setParameter may run on any thread and reads back through
    // getParameter.
    std::atomic<float> values[kParams];
};

struct EditorFixture : ::testing::Test {
    StandIn plugin;
    void SetUp() override
    {
        // Clears any offscreen target so each test's effEditOpen opens a normal editor.
        unsetenv(kOffscreenVariable);
        automated.clear();
    }
    void click(CPoint p)
    {
        plugin.gui()->getFrame()->mouseDown(p);
        plugin.gui()->getFrame()->mouseUp(p);
    }
};

// The views as the panel places them, in the order they are added.
struct Placement {
    // A tag of -1 is drawn with value 0, i.e. frame 0.
    VstInt32 tag; // -1: the glass face
    int pictureId;
    int left, top;
    // Frames stacked vertically in the picture: a frame is height / frames rows, e.g. picture 2
    // gives 14443 / 101 = 143 and the buttons 46 / 2 = 23.
    int frames;
};
// The render check composes in this order, so the face, last, lies over the knobs under it.
const Placement kPlacements[] = {
    {0, 1, 92, 187, 101},  {3, 2, 196, 93, 101}, {5, 2, 238, 93, 101}, {6, 2, 280, 93, 101},
    {7, 2, 322, 93, 101},  {8, 2, 364, 93, 101}, {9, 2, 406, 93, 101}, {10, 2, 448, 93, 101},
    {1, 3, 58, 203, 2},    {2, 4, 136, 203, 2},  {4, 5, 181, 203, 2},  {11, 6, 498, 203, 2},
    {12, 7, 550, 203, 2},  {-1, 8, 53, 65, 1},
};

Image readPng(const std::string& path)
{
    std::vector<uint8_t> bytes;
    // A missing file leaves bytes empty.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return decodePng(bytes.data(), bytes.size());
}

} // namespace

using TorvigEditor = EditorFixture;

TEST_F(TorvigEditor, PicturesHaveTheirFixedSizesAndTheFaceIsTranslucent)
{
    ERect* r = nullptr;
    ASSERT_EQ(plugin.dispatch(effEditGetRect, 0, 0, &r), 1);
    EXPECT_EQ(r->right, kPanelWidth);
    EXPECT_EQ(r->bottom, kPanelHeight);
    struct Size {
        int id, width, height;
    };
    for (const Size& s : {Size{128, 650, 300}, Size{1, 40, 4040}, Size{2, 40, 14443}, Size{3, 37, 46}, Size{4, 43, 46},
                          Size{5, 12, 46}, Size{6, 42, 46}, Size{7, 33, 46}, Size{8, 547, 114}}) {
        const auto image = loadResourceImage(s.id);
        ASSERT_TRUE(image) << s.id;
        EXPECT_EQ(image->width, s.width) << s.id;
        EXPECT_EQ(image->height, s.height) << s.id;
    }
    // Over the knob columns the face lets the knobs' upper rows show through.
    const auto face = loadResourceImage(8);
    // Panel point (216, 130) lies in Drive's knob at (196, 93); minus the face's origin (53, 65)
    // it becomes a point in the face picture, whose alpha must lie strictly between 0 and 255.
    const uint32_t overDrive = face->at(216 - 53, 130 - 65) >> 24;
    EXPECT_GT(overDrive, 0u);
    EXPECT_LT(overDrive, 255u);
    EXPECT_EQ(face->at(20, 100) >> 24, 255u);
}

TEST_F(TorvigEditor, OffscreenRenderMatchesAnIndependentComposition)
{
    const std::string path = ::testing::TempDir() + "torvig_editor_render.png";
    // Removing the file first keeps an earlier shot from passing.
    std::remove(path.c_str());
    const float values[kParams] = {0.3f, 1.0f, 0.0f, 0.77f, 1.0f, 0.0f, 0.5f, 0.13f, 1.0f, 0.62f, 0.91f, 1.0f, 0.0f};
    for (VstInt32 i = 0; i < kParams; ++i)
        plugin.setParameter(i, values[i]);
    // Set before effEditOpen so the editor draws into path on idle; unset right after so later
    // opens draw normally.
    setenv(kOffscreenVariable, path.c_str(), 1);
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    plugin.dispatch(effEditIdle);
    unsetenv(kOffscreenVariable);
    const Image shot = readPng(path);
    std::remove(path.c_str());
    ASSERT_EQ(shot.width, kPanelWidth);
    ASSERT_EQ(shot.height, kPanelHeight);

    // The expected picture: background first, then each strip's current frame blended over it.
    Image expected = *loadResourceImage(128);
    for (const Placement& p : kPlacements) {
        const auto strip = loadResourceImage(p.pictureId);
        const int h = strip->height / p.frames;
        const float v = p.tag < 0 ? 0.0f : std::min(std::max(plugin.getParameter(p.tag), 0.0f), 1.0f);
        // frame = round(v (frames - 1)): Drive at 0.77 shows frame 77 of 0..100, a button at 0.62
        // shows frame 1.
        const int frame = static_cast<int>(std::lround(v * (p.frames - 1)));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < strip->width; ++x) {
                uint32_t& d = expected.pixels[static_cast<size_t>(p.top + y) * kPanelWidth + p.left + x];
                d = blendOver(d, strip->at(x, frame * h + y));
            }
    }
    int mismatches = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
        mismatches += (expected.pixels[i] | 0xFF000000u) != shot.pixels[i];
    EXPECT_EQ(mismatches, 0);

    // The check means something only if neighbouring frames differ under the glass too.
    const auto tall = loadResourceImage(2);
    // The first 86 of a 143-row frame of 40-pixel rows: panel rows 93 to 178, the ones the face
    // (top 65, height 114) covers.
    auto upperRows = [&](int frame) {
        return std::vector<uint32_t>(tall->pixels.begin() + frame * 143 * 40,
                                     tall->pixels.begin() + (frame * 143 + 86) * 40);
    };
    EXPECT_NE(upperRows(0), upperRows(100));
    plugin.dispatch(effEditClose);
}

// The face lies over the upper rows of the tall knobs; a drag there still turns the knob.
TEST_F(TorvigEditor, ADragUnderTheGlassReachesTheKnobAndTheHost)
{
    plugin.setParameter(3, 0.5f);
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    CFrame* frame = plugin.gui()->getFrame();
    ASSERT_NE(plugin.gui()->face(), nullptr);
    // The press starts inside the face's rectangle, so it must pass through the face to the knob.
    EXPECT_TRUE(plugin.gui()->face()->getViewSize().pointInside(CPoint(216, 120)));
    frame->mouseDown(CPoint(216, 120));
    frame->mouseMoved(CPoint(216, 95));
    frame->mouseMoved(CPoint(216, 70));
    frame->mouseUp(CPoint(216, 70));
    // From 0.5, 50 pixels up adds 0.25 in linear mode.
    EXPECT_FLOAT_EQ(plugin.getParameter(3), 0.75f);
    ASSERT_FALSE(automated.empty());
    EXPECT_EQ(automated.back().index, 3);
    EXPECT_FLOAT_EQ(automated.back().value, 0.75f);
    // Where the face covers no control, a press does nothing.
    automated.clear();
    // (80, 100) lies inside the face but over no control.
    click(CPoint(80, 100));
    EXPECT_TRUE(automated.empty());
    plugin.dispatch(effEditClose);
}

TEST_F(TorvigEditor, ButtonsToggleTheirParameters)
{
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    for (const Placement& p : kPlacements) {
        if (p.frames != 2)
            continue;
        // Both points lie inside the 23-pixel-high button, so the second click toggles back to 0.
        click(CPoint(p.left + 2, p.top + 2));
        EXPECT_EQ(plugin.getParameter(p.tag), 1.0f) << p.tag;
        click(CPoint(p.left + 2, p.top + 20));
        EXPECT_EQ(plugin.getParameter(p.tag), 0.0f) << p.tag;
    }
    plugin.dispatch(effEditClose);
}

TEST_F(TorvigEditor, HostValuesReachTheirOwnControlsOnlyWhileOpen)
{
    plugin.setParameter(9, 0.3f); // closed: nothing to update, nothing breaks
    EXPECT_EQ(plugin.gui()->controlForTag(9), nullptr);
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    // Presence (9) stands left of Volume (10).
    CControl* presence = plugin.gui()->controlForTag(9);
    CControl* volume = plugin.gui()->controlForTag(10);
    EXPECT_EQ(presence->getViewSize().left, 406);
    EXPECT_EQ(volume->getViewSize().left, 448);
    // The value stored while closed shows once the editor opens.
    EXPECT_FLOAT_EQ(presence->getValue(), 0.3f);
    plugin.setParameter(9, 0.8f);
    EXPECT_FLOAT_EQ(presence->getValue(), 0.8f);
    EXPECT_FLOAT_EQ(volume->getValue(), 0.0f);
    // Tags 13 and -1, from the plug-in, the editor and a stray control, must reach no control and
    // send no automation.
    plugin.setParameter(13, 1.0f);
    plugin.gui()->setParameter(-1, 1.0f);
    COnOffButton stray(CRect(0, 0, 1, 1), plugin.gui(), 13);
    stray.setValue(1.0f);
    plugin.gui()->valueChanged(nullptr, &stray);
    EXPECT_TRUE(automated.empty());
    plugin.dispatch(effEditClose);
    EXPECT_EQ(plugin.gui()->controlForTag(9), nullptr);
    EXPECT_EQ(plugin.gui()->face(), nullptr);
}

TEST_F(TorvigEditor, KnobModeIsAlwaysLinearAndReopeningLeavesNothingBehind)
{
    for (VstIntPtr mode : {0, 1, 2}) {
        // Reset before each call so that finding kLinearMode afterwards shows the dispatcher set
        // it.
        AEffGUIEditor::knobMode = 0;
        EXPECT_EQ(plugin.dispatch(effSetEditKnobMode, 0, mode), 1);
        EXPECT_EQ(AEffGUIEditor::knobMode, kLinearMode);
    }
    // Repeated open and close must work each time; controlForTag and face return null between
    // cycles.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
        plugin.dispatch(effEditClose);
    }
    plugin.dispatch(effEditOpen, 0, 0, nullptr); // left open: the plug-in's destruction frees it
}

// With the Torvig itself: the Channel button recalls a memory, and every knob and the two
// memory switches follow it.
TEST(TorvigEditorWithPlugin, ChannelButtonMovesEveryMemoryControl)
{
    unsetenv(kOffscreenVariable);
    automated.clear();
    torvig::Pelvo fx(host);
    auto* gui = static_cast<torvig::SDEditor*>(fx.getEditor());
    AEffect* e = fx.getAeffect();
    ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    // Channel 2's memory gets its own values while channel 2 is active.
    fx.setParameter(torvig::kParamChannel, 1.0f);
    // Every tag but Channel, Stereo and High Quality. Switches 2 and 4 get 1, and each knob gets
    // 0.05 (tag + 1), e.g. tag 3 gets 0.2 and tag 10 gets 0.55.
    const VstInt32 memoryTags[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (VstInt32 tag : memoryTags)
        fx.setParameter(tag, tag == 2 || tag == 4 ? 1.0f : 0.05f * static_cast<float>(tag + 1));
    fx.setParameter(torvig::kParamChannel, 0.0f);
    for (VstInt32 tag : memoryTags)
        EXPECT_FLOAT_EQ(gui->controlForTag(tag)->getValue(), tag == 2 || tag == 4 ? 0.0f : 0.5f) << tag;

    CFrame* frame = gui->getFrame();
    // Inside the Channel button, which is placed at (58, 203) and is 37 by 23 pixels.
    CPoint press(70, 210);
    frame->mouseDown(press);
    frame->mouseUp(press);
    EXPECT_EQ(fx.getParameter(torvig::kParamChannel), 1.0f);
    for (VstInt32 tag : memoryTags) {
        const float expected = tag == 2 || tag == 4 ? 1.0f : 0.05f * static_cast<float>(tag + 1);
        EXPECT_FLOAT_EQ(gui->controlForTag(tag)->getValue(), expected) << tag;
        EXPECT_FLOAT_EQ(fx.getParameter(tag), expected) << tag;
    }
    ASSERT_FALSE(automated.empty());
    // The Channel change is automated before the recalled values.
    EXPECT_EQ(automated.front().index, torvig::kParamChannel);
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
}
