// The editor classes on the fixture: controls bound to its parameters, driven by the mouse and
// by the host, drawn offscreen and compared with a composition made here from the pictures.
#include "composition.h"
#include "igraphics.h"
#include "fixture_iplug.h"

#include <gtest/gtest.h>
#include "resource_table.h"
#include "test_resources.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace iplug_fixture;

namespace {

constexpr int kPanelWidth = 12;
constexpr int kPanelHeight = 5;
constexpr int kLampIdx = -76;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u;
constexpr int kStripFrames = 3;
constexpr int kFrame = 4; // the strip's frames are 4 x 4

// The fixture with a small panel: a knob on Gain at (0, 0), a switch on Mode at (4, 0), a lamp
// at (8, 0) and a 2 x 1 patch at (0, 3) that takes no mouse.
struct Panel {
    InProcessHost host;
    IGraphics* graphics = nullptr;
    Panel()
    {
        graphics = new IGraphicsWin(host.plug, kPanelWidth, kPanelHeight);
        graphics->AttachBackground(kBackgroundBitmapId, "background.bmp");
        IBitmap strip = graphics->LoadIBitmap(guitest::kStripId, "strip.png", kStripFrames);
        IBitmap alpha = graphics->LoadIBitmap(guitest::kAlphaId, "alpha.png");
        graphics->AttachControl(new IKnobMultiControl(host.plug, 0, 0, kGain, &strip));
        graphics->AttachControl(new ISwitchControl(host.plug, 4, 0, kMode, &strip));
        graphics->AttachControl(new IBitmapControl(host.plug, 8, 0, kLampIdx, &strip));
        graphics->AttachControl(new IBitmapControl(host.plug, 0, 3, kLampIdx - 1, &alpha));
        host.plug->AttachGraphics(graphics);
        InProcessHost::clearAutomations();
    }
};

uint32_t frameColour(int frame) { return frame == 0 ? kRed : frame == 1 ? kGreen : kBlue; }


// The panel as it must look for these frames of knob, switch and lamp.
uint32_t expectedPixel(int x, int y, int knobFrame, int switchFrame, int lampFrame)
{
    uint32_t p = kBlack;
    if (x < guitest::kBackgroundWidth && y < guitest::kBackgroundHeight)
        p = guitest::backgroundPixel(x, y);
    if (y < kFrame) {
        if (x < 4)
            p = frameColour(knobFrame);
        else if (x < 8)
            p = frameColour(switchFrame);
        else
            p = frameColour(lampFrame);
    }
    if (y == 3 && x == 0) // the patch: half-transparent white, then a clear pixel
        p = iplug_testing::over(p, 0x80FFFFFFu);
    return p;
}


TEST(IGraphicsPanel, OffscreenRenderMatchesAnIndependentComposition)
{
    const std::string path = "iplug_panel_" + std::to_string(getpid()) + ".png";
    setenv(kOffscreenVariable, path.c_str(), 1);
    Panel panel;
    ERect* rect = nullptr;
    ASSERT_EQ(panel.host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, kPanelWidth);
    EXPECT_EQ(rect->bottom - rect->top, kPanelHeight);
    EXPECT_TRUE(panel.host.effect->flags & effFlagsHasEditor);
    panel.graphics->SetParameterFromPlug(kLampIdx, 1.0, true);
    panel.host.dispatch(effEditOpen);
    panel.host.dispatch(effEditIdle);
    const std::vector<uint8_t> bytes = guitest::takeFile(path);
    unsetenv(kOffscreenVariable);
    const Image shot = decodePng(bytes.data(), bytes.size());
    ASSERT_EQ(shot.width, kPanelWidth);
    ASSERT_EQ(shot.height, kPanelHeight);
    // Gain 1.0 of 0..2 and Mode 1 of 0..2 are both half way: the middle frame; the lamp at 1 shows
    // its last frame.
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x)
            EXPECT_PRED2(iplug_testing::nearPixel, shot.at(x, y), expectedPixel(x, y, 1, 1, 2)) << x << "," << y;
    panel.host.dispatch(effEditClose);
}

TEST(IGraphicsPanel, KnobDragAndSwitchClickReachTheHostAndTheParameter)
{
    Panel panel;
    panel.host.dispatch(effEditOpen);
    IGraphics& g = *panel.graphics;
    // Up by half of gearing x frame height: half the range, from Gain 1.0 to 2.0.
    g.OnMouseDown(1, 3);
    g.OnMouseDrag(1, 3 - 2 * kFrame);
    g.OnMouseUp(1, 3 - 2 * kFrame);
    EXPECT_EQ(panel.host.plug->Gain(), 2.0);
    EXPECT_EQ(panel.host.parameter(kGain), 1.0f);
    // Dragging on past the end stays at the end.
    g.OnMouseDown(1, 3);
    g.OnMouseDrag(1, -40);
    g.OnMouseUp(1, -40);
    EXPECT_EQ(panel.host.plug->Gain(), 2.0);

    // The switch advances one state a click and wraps: Mode 1 -> 2 -> 0 -> 1.
    const float modes[] = {1.0f, 0.0f, 0.5f};
    for (float m : modes) {
        g.OnMouseDown(5, 1);
        g.OnMouseUp(5, 1);
        EXPECT_EQ(panel.host.parameter(kMode), m);
    }
    // Clicks on the lamp and on the patch reach nothing.
    g.OnMouseDown(9, 1);
    g.OnMouseUp(9, 1);
    g.OnMouseDown(0, 3);
    g.OnMouseUp(0, 3);

    const auto reports = InProcessHost::automations();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().index, kGain);
    EXPECT_EQ(reports.back().index, kMode);
    EXPECT_EQ(reports.back().value, 0.5f);
    int modeReports = 0;
    for (const auto& r : reports) {
        EXPECT_TRUE(r.index == kGain || r.index == kMode) << r.index;
        modeReports += r.index == kMode;
    }
    EXPECT_EQ(modeReports, 3);
    // And OnParamChange ran for each: the fixture logged Mode three times.
    int modeChanges = 0;
    for (const Event& e : eventsOf(*panel.host.plug))
        modeChanges += e.call == Call::ParamChange && e.value == kMode;
    EXPECT_EQ(modeChanges, 3);
}

TEST(IGraphicsPanel, AHostChangeRedrawsOnlyItsControl)
{
    Panel panel;
    panel.host.dispatch(effEditOpen);
    panel.host.dispatch(effEditIdle);
    panel.host.setParameter(kMode, 0.0f);
    panel.host.dispatch(effEditIdle);
    const auto& drawn = panel.graphics->LastDrawnAreas();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], panel.graphics->GetControl(1)->GetRECT());
    EXPECT_EQ(panel.graphics->GetCanvas().pixels().at(5, 1), kRed);
    // Nothing changed: nothing drawn.
    panel.host.dispatch(effEditIdle);
    EXPECT_TRUE(panel.graphics->LastDrawnAreas().empty());
    // A lamp follows only SetParameterFromPlug; a parameter never moves it.
    panel.graphics->SetParameterFromPlug(kLampIdx, 1.0, true);
    panel.host.dispatch(effEditIdle);
    EXPECT_EQ(panel.graphics->GetCanvas().pixels().at(9, 1), kBlue);
}

TEST(IGraphicsPanel, ValuesOutlastCloseAndReopen)
{
    Panel panel;
    panel.host.dispatch(effEditOpen);
    panel.graphics->OnMouseDown(5, 1);
    panel.graphics->OnMouseUp(5, 1);
    panel.host.dispatch(effEditClose);
    EXPECT_FALSE(panel.graphics->WindowIsOpen());
    panel.host.setParameter(kGain, 0.0f);
    panel.host.dispatch(effEditOpen);
    EXPECT_EQ(panel.graphics->GetControl(1)->GetValue(), 1.0);
    EXPECT_EQ(panel.graphics->GetControl(0)->GetValue(), 0.0);
    EXPECT_EQ(panel.graphics->GetCanvas().pixels().at(1, 1), kRed);
}

TEST(IGraphicsPanel, AMissingPictureDrawsNothingAndBreaksNothing)
{
    InProcessHost host;
    auto* graphics = new IGraphicsWin(host.plug, 4, 4);
    IBitmap missing = graphics->LoadIBitmap(guitest::kMissingId, "missing.png", 3);
    EXPECT_EQ(missing.W, 0);
    graphics->AttachBackground(guitest::kMissingId, "missing.png");
    graphics->AttachControl(new IKnobMultiControl(host.plug, 0, 0, kGain, &missing));
    host.plug->AttachGraphics(graphics);
    host.dispatch(effEditOpen);
    host.dispatch(effEditIdle);
    graphics->OnMouseDown(0, 0);
    graphics->OnMouseUp(0, 0);
    EXPECT_EQ(graphics->GetCanvas().pixels().at(0, 0), kBlack);
}

} // namespace
