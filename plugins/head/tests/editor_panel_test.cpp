// The head's editor on a stand-in plug-in of 15 parameters: layout and pictures, both
// directions of the value flow, the open/close life cycle and its thread safety.

#include "sd_editor.h"
#include "testing/panel_composition.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The size of the background picture (resource 128); effEditGetRect must report exactly this.
constexpr int kPanelWidth = 660;
constexpr int kPanelHeight = 250;
// StandIn pins this parameter to 0.5 whatever it is sent.
constexpr VstInt32 kDrive1 = 5;
constexpr VstInt32 kVolume = 12;
constexpr VstInt32 kMonoStereo = 13;
constexpr VstInt32 kLowQHighQ = 14;

struct Automation {
    VstInt32 index;
    float value;
};
// Every audioMasterAutomate the editor sends, in order; SetUp clears it for each test.
std::vector<Automation> automated;

// Answers the version query and records automation; every other opcode gets 0.
VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterAutomate)
        automated.push_back({index, opt});
    return 0;
}

// Makes lockControls public so a test can hold the editor busy from another thread.
class TestEditor : public head::SDEditor {
public:
    using SDEditor::SDEditor;
    using SDEditor::lockControls;
};

// Stores what it is given, except that Drive1 always reads 0.5 (as in the Clean voicing),
// and ends every setParameter with the editor's, as the head does.
class StandIn : public AudioEffectX {
public:
    // Ten programs and fifteen parameters, matching the head's control count.
    StandIn() : AudioEffectX(host, 10, 15)
    {
        editor = new TestEditor(this);
        for (auto& v : values)
            v.store(0.0f);
    }
    void setParameter(VstInt32 index, float value) override
    {
        if (index < 0 || index >= 15)
            return;
        values[index].store(index == kDrive1 ? 0.5f : value);
        // The editor gets the value as sent, not the stored one. The Drive1 test still expects the
        // control to end on the stored 0.5.
        if (editor)
            static_cast<AEffGUIEditor*>(editor)->setParameter(index, value);
    }
    float getParameter(VstInt32 index) override { return index >= 0 && index < 15 ? values[index].load() : 0.0f; }
    void processReplacing(float**, float**, VstInt32) override {}

    TestEditor* gui() { return static_cast<TestEditor*>(editor); }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
    {
        return cEffect.dispatcher(&cEffect, opcode, index, value, ptr, 0.0f);
    }

private:
    // Atomic because an automation thread writes here while the editor reads.
    std::atomic<float> values[15];
};

struct EditorFixture : ::testing::Test {
    StandIn plugin;
    void SetUp() override
    {
        // Only the render test sets the offscreen variable; clearing it here keeps the other tests
        // from drawing to a file.
        unsetenv(kOffscreenVariable);
        automated.clear();
    }
    // Press, drag and release as the window would deliver them.
    void click(CPoint p)
    {
        // Press and release at the same point, so knobs don't move and buttons toggle once.
        plugin.gui()->getFrame()->mouseDown(p);
        plugin.gui()->getFrame()->mouseUp(p);
    }
};

// The controls as the panel places them, in the order they are added.
using Placement = guitest::Placement;
// Fields are tag, picture id, left, top and frame count, in kLayout's order. composePanel draws
// them in this order, so overlaps come out as the editor stacks them.
const std::vector<Placement> kPlacements = {
    {0, 1, 33, 164, 63},   {1, 3, 77, 162, 2},    {2, 4, 143, 162, 2},   {3, 4, 143, 194, 2},
    {4, 2, 312, 186, 2},   {13, 5, 548, 140, 2},  {5, 1, 199, 164, 63},  {6, 1, 249, 164, 63},
    {10, 1, 328, 164, 63}, {7, 1, 379, 164, 63},  {8, 1, 428, 164, 63},  {9, 1, 477, 164, 63},
    {11, 1, 524, 164, 63}, {12, 1, 570, 164, 63}, {14, 5, 548, 120, 2},
};

} // namespace

using EditorPanel = EditorFixture;

TEST_F(EditorPanel, SizeComesFromTheBackgroundWithoutADisplay)
{
    ERect* r = nullptr;
    // Succeeds before any open and without a display, so the size must come from the background
    // picture itself.
    ASSERT_EQ(plugin.dispatch(effEditGetRect, 0, 0, &r), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->left, 0);
    EXPECT_EQ(r->top, 0);
    EXPECT_EQ(r->right, kPanelWidth);
    EXPECT_EQ(r->bottom, kPanelHeight);
    EXPECT_NE(plugin.getAeffect()->flags & effFlagsHasEditor, 0);
}

TEST_F(EditorPanel, PicturesHaveTheirFixedSizes)
{
    struct Size {
        int id, width, height;
    };
    // The knob strip (id 1) is 63 frames of 56 by 56; the two-state pictures are twice the height
    // of one state.
    for (const Size& s : {Size{128, 660, 250}, Size{1, 56, 3528}, Size{2, 8, 16}, Size{3, 35, 120},
                          Size{4, 12, 54}, Size{5, 50, 54}}) {
        const auto image = loadResourceImage(s.id);
        EXPECT_EQ(image->width, s.width) << s.id;
        EXPECT_EQ(image->height, s.height) << s.id;
    }
}

TEST_F(EditorPanel, OffscreenRenderShowsTheFrameOfEachValueAtEachControl)
{
    const std::string path = ::testing::TempDir() + "head_editor_render.png";
    std::remove(path.c_str());
    // Values spread over the range, switches mixed; a value beyond 1 shows the last frame.
    const float values[15] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.31f, 0.62f, 1.0f, 0.77f, 0.13f, 1.6f, 0.9f, 1.0f, 0.0f};
    for (VstInt32 i = 0; i < 15; ++i)
        plugin.setParameter(i, values[i]);
    // Set only around the open, so the editor draws into the PNG at the idle that follows.
    setenv(kOffscreenVariable, path.c_str(), 1);
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    plugin.dispatch(effEditIdle);
    unsetenv(kOffscreenVariable);
    const Image shot = guitest::readPng(path);
    std::remove(path.c_str());
    ASSERT_EQ(shot.width, kPanelWidth);
    ASSERT_EQ(shot.height, kPanelHeight);

    // The expected panel: the background, then each control's frame composited in order.
    const Image expected = guitest::composePanel(kPlacements, [this](int tag) { return plugin.getParameter(tag); });
    EXPECT_EQ(guitest::countMismatches(expected, shot), 0);

    // The check means something only if neighbouring knob frames differ.
    const auto knobs = loadResourceImage(1);
    // Frame n occupies the 56*56 pixels starting at n*56*56 in the stacked strip.
    const auto row = [&](int frame) {
        return std::vector<uint32_t>(knobs->pixels.begin() + frame * 56 * 56, knobs->pixels.begin() + (frame + 1) * 56 * 56);
    };
    EXPECT_NE(row(31), row(32));
    plugin.dispatch(effEditClose);
}

TEST_F(EditorPanel, AKnobDragSetsTheParameterAndReachesTheHost)
{
    plugin.setParameter(kVolume, 0.5f);
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    CFrame* frame = plugin.gui()->getFrame();
    ASSERT_NE(frame, nullptr);
    // Volume's knob spans 570..626 by 164..220, so (598, 192) is its centre. The drag moves 50
    // pixels up, at 200 pixels for the full range: 0.5 + 0.25 = 0.75.
    frame->mouseDown(CPoint(598, 192));
    frame->mouseMoved(CPoint(598, 167));
    frame->mouseMoved(CPoint(598, 142));
    frame->mouseUp(CPoint(598, 142));
    EXPECT_FLOAT_EQ(plugin.getParameter(kVolume), 0.75f);
    ASSERT_FALSE(automated.empty());
    EXPECT_EQ(automated.back().index, kVolume);
    EXPECT_FLOAT_EQ(automated.back().value, 0.75f);
    EXPECT_FLOAT_EQ(plugin.gui()->controlForTag(kVolume)->getValue(), 0.75f);
    plugin.dispatch(effEditClose);
}

TEST_F(EditorPanel, TheControlShowsWhatThePluginStoredNotWhatWasSent)
{
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    CFrame* frame = plugin.gui()->getFrame();
    // Centre of the Drive1 knob (199 + 28, 164 + 28).
    frame->mouseDown(CPoint(227, 192)); // Drive1
    frame->mouseMoved(CPoint(227, 100));
    frame->mouseUp(CPoint(227, 100));
    ASSERT_FALSE(automated.empty());
    // From 0, 92 pixels up: the gesture's own value went to the host.
    EXPECT_NEAR(automated.back().value, 0.46f, 1e-6f);
    // The host received the gesture's 0.46, but the control shows the stored 0.5.
    EXPECT_FLOAT_EQ(plugin.gui()->controlForTag(kDrive1)->getValue(), 0.5f);
    plugin.dispatch(effEditClose);
}

TEST_F(EditorPanel, AClickWhereTheTwoButtonsOverlapOperatesLowQHighQ)
{
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    struct Case {
        CPoint where;
        VstInt32 expectedTag;
    };
    // LowQ/HighQ (top 120) is 27 pixels high, covering rows 120..146. Mono/Stereo starts at row
    // 140, so rows 140..146 overlap and the later button wins there; row 147 belongs to
    // Mono/Stereo alone. x 549 is one pixel inside the shared left edge.
    const Case cases[] = {
        {CPoint(570, 140), kLowQHighQ}, {CPoint(570, 146), kLowQHighQ}, {CPoint(549, 143), kLowQHighQ},
        {CPoint(570, 147), kMonoStereo}, {CPoint(570, 125), kLowQHighQ},
    };
    for (const Case& c : cases) {
        automated.clear();
        const float before = plugin.getParameter(c.expectedTag);
        click(c.where);
        ASSERT_EQ(automated.size(), 1u) << c.where.v;
        EXPECT_EQ(automated[0].index, c.expectedTag) << c.where.v;
        // Each click flips the button: a value of 0.5 or more becomes 0, anything lower becomes 1.
        EXPECT_EQ(plugin.getParameter(c.expectedTag), before >= 0.5f ? 0.0f : 1.0f);
    }
    plugin.dispatch(effEditClose);
}

TEST_F(EditorPanel, TheChannelToggleAndTheButtonsSwitchTheirParameters)
{
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    // The Channel toggle is 60 pixels high from row 162. Row 210 is in the lower state (1) and row
    // 170 in the upper (0).
    click(CPoint(94, 210)); // lower half of the Channel toggle: Overdrive
    EXPECT_EQ(plugin.getParameter(1), 1.0f);
    click(CPoint(94, 170));
    EXPECT_EQ(plugin.getParameter(1), 0.0f);
    for (VstInt32 tag : {2, 3, 4}) {
        const Placement& p = *std::find_if(std::begin(kPlacements), std::end(kPlacements),
                                           [&](const Placement& q) { return q.tag == tag; });
        // Two pixels inside the top-left corner of each slide switch or lamp: one click from 0
        // must give 1.
        click(CPoint(p.left + 2, p.top + 2));
        EXPECT_EQ(plugin.getParameter(tag), 1.0f) << tag;
    }
    plugin.dispatch(effEditClose);
}

TEST_F(EditorPanel, HostValuesReachTheControlsOnlyWhileOpen)
{
    plugin.setParameter(7, 0.3f); // closed: nothing to update, nothing breaks
    // While closed there are no controls, so the update above only stored the value.
    ASSERT_EQ(plugin.gui()->controlForTag(7), nullptr);
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    EXPECT_FLOAT_EQ(plugin.gui()->controlForTag(7)->getValue(), 0.3f);
    plugin.setParameter(7, 0.8f);
    EXPECT_FLOAT_EQ(plugin.gui()->controlForTag(7)->getValue(), 0.8f);
    plugin.setParameter(9, 2.5f);
    EXPECT_FLOAT_EQ(plugin.gui()->controlForTag(9)->getValue(), 2.5f) << "stored as sent, drawn clamped";
    // Tags outside 0..14 must be ignored without touching any control.
    plugin.gui()->setParameter(15, 1.0f);
    plugin.gui()->setParameter(-1, 1.0f);
    plugin.dispatch(effEditClose);
    EXPECT_EQ(plugin.gui()->getFrame(), nullptr);
    EXPECT_EQ(plugin.gui()->controlForTag(7), nullptr);
    // An update after close reaches an editor with no frame and must do nothing.
    plugin.setParameter(7, 0.1f);
}

TEST_F(EditorPanel, ValueChangedIgnoresForeignTags)
{
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    // Tag 15 belongs to no panel control; valueChanged must send nothing to the host.
    COnOffButton stray(CRect(0, 0, 1, 1), plugin.gui(), 15);
    stray.setValue(1.0f);
    plugin.gui()->valueChanged(nullptr, &stray);
    EXPECT_TRUE(automated.empty());
    plugin.dispatch(effEditClose);
}

TEST_F(EditorPanel, KnobModeIsAlwaysLinear)
{
    for (VstIntPtr mode : {0, 1, 2, 7}) {
        // Reset each time, so the check shows that the dispatch itself set linear mode.
        AEffGUIEditor::knobMode = 0;
        EXPECT_EQ(plugin.dispatch(effSetEditKnobMode, 0, mode), 1);
        EXPECT_EQ(AEffGUIEditor::knobMode, kLinearMode);
    }
}

TEST_F(EditorPanel, OpeningAndClosingAThousandTimesLeavesNothingBehind)
{
    const int closed = CReferenceCounter::liveObjects();
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    // The frame, 15 controls and their 7 bitmaps (the nine knobs share one).
    EXPECT_EQ(CReferenceCounter::liveObjects() - closed, 1 + 15 + 7);
    plugin.dispatch(effEditClose);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
        // Some cycles draw before closing, so drawing also leaves nothing behind.
        if (i % 100 == 0)
            plugin.dispatch(effEditIdle);
        plugin.dispatch(effEditClose);
        ASSERT_EQ(CReferenceCounter::liveObjects(), closed) << "after close " << i;
    }
    // A close the host forgot: the plug-in's destruction frees the open frame.
    {
        // Destroyed while its editor is still open.
        StandIn forgetful;
        const int before = CReferenceCounter::liveObjects();
        forgetful.dispatch(effEditOpen, 0, 0, nullptr);
        EXPECT_GT(CReferenceCounter::liveObjects(), before);
    }
    EXPECT_EQ(CReferenceCounter::liveObjects(), closed);
}

TEST_F(EditorPanel, AnUpdateThatFindsTheEditorBusyIsShownAtTheNextIdle)
{
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        // Holds the editor's control lock until released, standing in for a busy editor.
        auto lock = plugin.gui()->lockControls();
        held = true;
        while (!release)
            std::this_thread::yield();
    });
    while (!held)
        std::this_thread::yield();
    plugin.setParameter(8, 0.9f); // does not wait for the holder
    // The update did not wait for the lock, so the control still shows its initial 0.
    EXPECT_FLOAT_EQ(plugin.gui()->controlForTag(8)->getValue(), 0.0f);
    release = true;
    holder.join();
    plugin.dispatch(effEditIdle);
    // The deferred value is applied at the next idle.
    EXPECT_FLOAT_EQ(plugin.gui()->controlForTag(8)->getValue(), 0.9f);
    plugin.dispatch(effEditClose);
}

TEST_F(EditorPanel, UpdatesFromAnotherThreadSurviveOpenAndClose)
{
    std::atomic<bool> stop{false};
    std::thread automation([&] {
        // Cycles through all fifteen tags with seven values from 0 to 1 while the editor opens and
        // closes.
        for (int i = 0; !stop; ++i)
            plugin.setParameter(i % 15, static_cast<float>(i % 7) / 6.0f);
    });
    for (int i = 0; i < 200; ++i) {
        plugin.dispatch(effEditOpen, 0, 0, nullptr);
        plugin.dispatch(effEditIdle);
        plugin.dispatch(effEditClose);
    }
    stop = true;
    automation.join();
    // Whatever interleaving happened, an open editor shows what the plug-in holds.
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, nullptr), 1);
    plugin.dispatch(effEditIdle);
    // Compared after the writer has stopped and one idle has passed, so every pending update is
    // in.
    for (VstInt32 tag = 0; tag < head::SDEditor::kControlCount; ++tag)
        EXPECT_EQ(plugin.gui()->controlForTag(tag)->getValue(), plugin.getParameter(tag)) << tag;
    plugin.dispatch(effEditClose);
}

// A real window under an X server (CI: xvfb-run), as a host embeds the editor.
TEST(EditorX11, OpensInTheHostWindowAndTakesClicks)
{
    unsetenv(kOffscreenVariable);
    // Needs a display named in DISPLAY; without one the test is skipped.
    Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
        GTEST_SKIP() << "no X display";
    automated.clear();
    StandIn plugin;
    const Window parent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kPanelWidth, kPanelHeight, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    // The host window's id is passed as the parent pointer, as a host embeds the editor.
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))), 1);
    for (int i = 0; i < 5; ++i)
        plugin.dispatch(effEditIdle);

    Window root, up, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, parent, &root, &up, &children, &count);
    // The editor must add exactly one child window, into which it draws.
    ASSERT_EQ(count, 1u);
    const Window child = children[0];
    XFree(children);
    XSync(display, False);
    XImage* shot = XGetImage(display, child, 0, 0, kPanelWidth, kPanelHeight, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    const Canvas& canvas = plugin.gui()->getFrame()->getCanvas();
    int mismatches = 0;
    // Samples every third pixel in both directions and compares only the low 24 bits, the colour.
    for (int y = 0; y < kPanelHeight; y += 3)
        for (int x = 0; x < kPanelWidth; x += 3)
            mismatches += (XGetPixel(shot, x, y) & 0xFFFFFF) != (canvas.pixels().at(x, y) & 0xFFFFFF);
    XDestroyImage(shot);
    EXPECT_EQ(mismatches, 0);

    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e = {};
        e.xbutton.type = type;
        e.xbutton.window = child;
        // Inside the overlap, so the click goes to LowQ/HighQ and turns it from 0 to 1.
        e.xbutton.x = 570;
        e.xbutton.y = 143;
        e.xbutton.button = Button1;
        XSendEvent(display, child, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    XSync(display, False);
    // Events arrive asynchronously, so idle up to twenty times until the click has produced
    // automation.
    for (int i = 0; i < 20 && automated.empty(); ++i)
        plugin.dispatch(effEditIdle);
    EXPECT_EQ(plugin.getParameter(kLowQHighQ), 1.0f);
    plugin.dispatch(effEditClose);
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

