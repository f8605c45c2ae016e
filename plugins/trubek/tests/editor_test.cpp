// The Trubek's panel: drawn offscreen and compared with a composition made here from the
// picture files and the layout; a knob drag and a switch click reach the host and the amp.
#include "composition.h"
#include "igraphics.h"
#include "trubek_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace trubek;

namespace {

const std::string kImages = TRUBEK_IMAGES_DIR;

// Reads the whole file into memory and hands the bytes to the PNG decoder as one buffer.
Image readPng(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return decodePng(bytes.data(), bytes.size());
}

// One control on the panel: the top-left corner where its frame is drawn, the picture strip
// holding its frames stacked vertically, how many frames the strip holds, and the value that picks
// the frame.
struct Placed {
    int x, y;
    const char* file;
    int frames;
    double value; // normalised, at the defaults
};

// The panel as laid out for the amplifier, at the parameters' defaults, in attaching order.
const Placed kDefaultPanel[] = {
    {71, 165, "channel.png", 3, 1.0},      {273, 161, "bright.png", 3, 1.0},
    {226, 193, "boostswitch.png", 2, 0.0}, {251, 193, "boostswitch.png", 2, 0.0},
    {541, 193, "boostswitch.png", 2, 0.0}, {114, 179, "knobs.png", 101, 0.5},
    {162, 179, "knobs.png", 101, 0.5},     {333, 179, "knobs.png", 101, 0.5},
    {381, 179, "knobs.png", 101, 0.5},     {429, 179, "knobs.png", 101, 0.5},
    {477, 179, "knobs.png", 101, 0.5},     {570, 179, "knobs.png", 101, 0.5},
    {618, 179, "knobs.png", 101, 0.5},     {729, 161, "bright.png", 3, 1.0},
    {668, 169, "twowayswitch.png", 2, 0.0},
};


// Makes the background opaque by compositing it over opaque black, then composites each control's
// current frame over it in table order, so a later control wins where two overlap. The frame
// height is the strip height divided by the frame count, and the frame is the value rounded onto
// the frames: a knob at 0.5 with 101 frames shows frame 50, and a three-frame switch at 1.0 shows
// frame 2.
Image composeDefaultPanel()
{
    Image panel = readPng(kImages + "/bmp00128VST.png");
    for (uint32_t& p : panel.pixels)
        p = iplug_testing::over(0xFF000000u, p);
    for (const Placed& c : kDefaultPanel) {
        const Image strip = readPng(kImages + "/" + c.file);
        const int frameHeight = strip.height / c.frames;
        const int frame = static_cast<int>(std::lround(c.value * (c.frames - 1)));
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < strip.width; ++x) {
                // Row-major pixel of the panel under the strip pixel (x, y) when the control sits
                // at (c.x, c.y).
                uint32_t& p = panel.pixels[static_cast<size_t>(c.y + y) * panel.width + c.x + x];
                p = iplug_testing::over(p, strip.at(x, frame * frameHeight + y));
            }
    }
    return panel;
}


TEST(TrubekEditor, OffscreenRenderMatchesTheLayoutComposedFromThePictures)
{
    // The process id in the name keeps concurrent runs from writing the same file.
    const std::string path = "trubek_editor_" + std::to_string(getpid()) + ".png";
    // The editor renders offscreen while this variable names a path, and the picture is read back
    // from that path after the idle call has drawn it.
    setenv(kOffscreenVariable, path.c_str(), 1);
    TrubekHost host;
    ERect* rect = nullptr;
    ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 800);
    EXPECT_EQ(rect->bottom - rect->top, 287);
    host.dispatch(effEditOpen);
    host.dispatch(effEditIdle);
    unsetenv(kOffscreenVariable);
    const Image shot = readPng(path);
    // Removing the file before the size assertions means a failed assertion cannot leave it
    // behind.
    std::remove(path.c_str());
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 287);
    const Image expected = composeDefaultPanel();
    // Every mismatching pixel is counted, but only the first five are reported so one failure
    // cannot flood the output.
    int wrong = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!iplug_testing::nearPixel(shot.at(x, y), expected.at(x, y)) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " " << shot.at(x, y) << " vs "
                              << expected.at(x, y);
    EXPECT_EQ(wrong, 0);
    host.dispatch(effEditClose);
}

TEST(TrubekEditor, KnobDragAndSwitchClickReachTheHostAndTheAmp)
{
    TrubekHost host;
    TrubekHost::clearAutomations();
    host.dispatch(effEditOpen);
    IGraphics& g = *host.plug->GetGUI();
    // Drive from 0.5 up by 100 pixels: gearing 4 x 50 pixels sweep the range, so to 1.
    g.OnMouseDown(197, 204);
    // Each 50-pixel step is reported to the host on its own, so the automations hold 0.75 and then
    // 1.0.
    g.OnMouseDrag(197, 154);
    g.OnMouseDrag(197, 104);
    g.OnMouseUp(197, 104);
    EXPECT_EQ(host.parameter(kDrive), 1.0f);
    // Host value 1.0 becomes 0.9993 through the drive taper.
    EXPECT_NEAR(host.plug->drive, 0.9993, 1e-12);
    // Boost off -> on, then Channel 2 -> 0 (wrapping).
    g.OnMouseDown(551, 210);
    g.OnMouseUp(551, 210);
    EXPECT_EQ(host.plug->boost, 1);
    // The channel switch at host value 1.0 wraps to 0, which the amplifier stores reversed as
    // index 2.
    g.OnMouseDown(98, 200);
    g.OnMouseUp(98, 200);
    EXPECT_EQ(host.plug->channelIndex, 2);
    const auto reports = TrubekHost::automations();
    // Four reports: two drag steps, one boost click and one channel click; releasing the mouse
    // adds none.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].index, kDrive);
    EXPECT_EQ(reports[0].value, 0.75f);
    EXPECT_EQ(reports[1].index, kDrive);
    EXPECT_EQ(reports[1].value, 1.0f);
    EXPECT_EQ(reports[2].index, kBoost);
    EXPECT_EQ(reports[2].value, 1.0f);
    EXPECT_EQ(reports[3].index, kChannel);
    EXPECT_EQ(reports[3].value, 0.0f);
}

TEST(TrubekEditor, OneOfTheSwitchesSharingAPictureRedrawsAlone)
{
    TrubekHost host;
    host.dispatch(effEditOpen);
    host.dispatch(effEditIdle);
    IGraphics& g = *host.plug->GetGUI();
    // Plexi is the second of three controls drawing the same switch picture, and only its own
    // rectangle, placed at 251,193 as in the layout table, is redrawn.
    host.setParameter(kPlexi, 1.0f);
    host.dispatch(effEditIdle);
    ASSERT_EQ(g.LastDrawnAreas().size(), 1u);
    EXPECT_EQ(g.LastDrawnAreas()[0], IRECT(251, 193, 272, 227));
    // Values survive a close and reopen; the host's changes meanwhile show.
    host.dispatch(effEditClose);
    // Set while the editor is closed; after reopening, one control shows this 0.0 and another
    // still shows the 1.0 Plexi set before closing.
    host.setParameter(kOversampling, 0.0f);
    host.dispatch(effEditOpen);
    EXPECT_EQ(g.GetControl(13)->GetValue(), 0.0);
    EXPECT_EQ(g.GetControl(3)->GetValue(), 1.0);
}

} // namespace
