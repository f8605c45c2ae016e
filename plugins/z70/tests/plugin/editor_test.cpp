// The editor built by the plug-in, rendered offscreen and compared with a composition made
// here from the committed pictures.
#include "iplug_effect.h"

#include "igraphics.h"
#include "image.h"
#include "native_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// Declared here so the test creates the plug-in through the same C entry a host calls, passing its
// own callback.
extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster);

namespace {

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    // Only the version query gets an answer (kVstVersion); every other request from the plug-in is
    // answered with 0.
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector rather
    // than an error.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

Image picture(const char* name)
{
    // Pictures are looked up under the Z70_IMAGES directory, the committed images the composition
    // is built from.
    const std::vector<uint8_t> bytes = readFile(std::string(Z70_IMAGES) + "/" + name);
    return decodePng(bytes.data(), bytes.size());
}

// Straight alpha over an opaque pixel, rounded.
uint32_t over(uint32_t dst, uint32_t src)
{
    // The source's top byte is its alpha; each colour byte (shifts 0, 8, 16) is blended and the
    // result is made opaque. Example: source alpha 0x80 gives a = 128/255, so a source byte 255
    // over 0 rounds to 128.
    const double a = (src >> 24) / 255.0;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::lround(s * a + d * (1.0 - a))) << shift;
    }
    return out;
}

bool near(uint32_t a, uint32_t b)
{
    // Each of the four bytes, alpha included, may differ by 1 to absorb rounding between the
    // editor's drawing and the blend here.
    for (int shift = 0; shift <= 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

// Composites one frame (frameSize high) of a strip with its top-left corner at (x, y).
void place(Image& panel, const Image& strip, int frame, int frameSize, int x, int y)
{
    for (int j = 0; j < frameSize; ++j)
        for (int i = 0; i < strip.width; ++i) {
            // Frame rows start at frame * frameSize in the strip: knob frame 25 of 50-pixel frames
            // begins at row 1250. Pixels past the panel's right or bottom edge are dropped.
            const int px = x + i, py = y + j;
            if (px < panel.width && py < panel.height)
                panel.pixels[py * panel.width + px] = over(panel.at(px, py), strip.at(i, frame * frameSize + j));
        }
}

TEST(Z70Editor, OffscreenRenderMatchesAnIndependentComposition)
{
    // The process id keeps concurrent runs from writing the same file.
    const std::string path = "z70_panel_" + std::to_string(getpid()) + ".png";
    // With this variable set, the test expects the editor's rendering as a PNG at this path once
    // the editor has opened and idled.
    setenv(kOffscreenVariable, path.c_str(), 1);
    AEffect* e = VSTPluginMain(&hostCallback);
    ASSERT_TRUE(e);
    auto dispatch = [e](VstInt32 op, void* ptr = nullptr) { return e->dispatcher(e, op, 0, 0, ptr, 0.0f); };
    dispatch(effOpen);
    // Knob values whose frames (value x 99, rounded) lie clear of a half step.
    struct Knob {
        int param;
        float value;
        int x;
        int frame;
    };
    const Knob knobs[] = {{z70::kInput, 0.0f, 39, 0},   {z70::kDrive, 1.0f, 121, 99}, {z70::kBass, 0.25f, 171, 25},
                          {z70::kLoMid, 0.1f, 221, 10}, {z70::kHiMid, 0.9f, 271, 89}, {z70::kHigh, 0.75f, 321, 74},
                          {z70::kOutput, 0.3f, 409, 30}};
    for (const Knob& k : knobs)
        e->setParameter(e, k.param, k.value);
    // Hi Quality is switched on and then off so the picture shows the switch following the last
    // write; Tone is never written and stays off.
    e->setParameter(e, z70::kGain, 1.0f);
    e->setParameter(e, z70::kStereo, 1.0f);
    e->setParameter(e, z70::kHiQuality, 1.0f);
    e->setParameter(e, z70::kHiQuality, 0.0f);
    ERect* rect = nullptr;
    // The editor's rectangle is asked for before the editor opens; 1 means the plug-in reported
    // one.
    ASSERT_EQ(dispatch(effEditGetRect, &rect), 1);
    dispatch(effEditOpen);
    dispatch(effEditIdle);
    const std::vector<uint8_t> bytes = readFile(path);
    // The file and the variable are cleared before decoding, so a failing assertion below leaves
    // neither behind for later tests.
    std::remove(path.c_str());
    unsetenv(kOffscreenVariable);
    const Image shot = decodePng(bytes.data(), bytes.size());
    ASSERT_EQ(shot.width, 600);
    ASSERT_EQ(shot.height, 170);

    Image expected = picture("bg_600x170.png");
    ASSERT_EQ(expected.width, 600);
    ASSERT_EQ(expected.height, 170);
    // The background is put over opaque black so any transparency in it is resolved as an opaque
    // rendering would show it.
    for (uint32_t& p : expected.pixels)
        p = over(0xFF000000u, p);
    const Image knob = picture("knob_z65_50x50_100fr.png");
    const Image toggle = picture("switch_toggle_32x32_2fr.png");
    const Image lamp = picture("led_red_16x16_2fr.png");
    // The strip heights fix the frame counts: 100 knob frames of 50 (5000), two toggle frames of
    // 32 (64) and two lamp frames of 16 (32).
    ASSERT_EQ(knob.height, 5000);
    ASSERT_EQ(toggle.height, 64);
    ASSERT_EQ(lamp.height, 32);
    for (const Knob& k : knobs)
        place(expected, knob, k.frame, 50, k.x, 95);
    // Gain on, Tone off, Stereo on, Hi Quality back off; lamps in the same states, later on top.
    place(expected, toggle, 1, 32, 89, 107);
    place(expected, toggle, 0, 32, 375, 107);
    place(expected, toggle, 1, 32, 456, 107);
    place(expected, toggle, 0, 32, 483, 107);
    place(expected, lamp, 1, 16, 97, 99);
    place(expected, lamp, 0, 16, 383, 99);
    place(expected, lamp, 1, 16, 464, 99);
    place(expected, lamp, 0, 16, 491, 99);

    // Every mismatch is counted but only the first five are reported, so a shifted layout does not
    // flood the log.
    int wrong = 0;
    for (int y = 0; y < 170; ++y)
        for (int x = 0; x < 600; ++x)
            if (!near(shot.at(x, y), expected.at(x, y)) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " got " << shot.at(x, y) << " expected "
                              << expected.at(x, y);
    EXPECT_EQ(wrong, 0);
    dispatch(effEditClose);
    dispatch(effClose);
}

TEST(Z70Editor, KnobDragAndSwitchClickReachTheAmp)
{
    AEffect* e = VSTPluginMain(&hostCallback);
    ASSERT_TRUE(e);
    auto* plug = dynamic_cast<z70::IPlugEffect*>(static_cast<AudioEffect*>(e->object));
    ASSERT_TRUE(plug);
    e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
    // The editor exists once the plug-in is open; its mouse handlers are called directly, with no
    // window.
    IGraphics* g = plug->GetGUI();
    // Drag the Drive knob up by a quarter of its full travel (4 x 50 pixels).
    g->OnMouseDown(146, 120);
    // The Drive knob's frame sits at x 121, y 95 and is 50 pixels square, so (146, 120) is its
    // centre and the drag goes 50 pixels up.
    g->OnMouseDrag(146, 70);
    g->OnMouseUp(146, 70);
    EXPECT_NEAR(e->getParameter(e, z70::kDrive), 0.75f, 0.01f);
    // The amp receives the Drive taper 1.8 v - 0.8: 0.75 gives 0.55.
    EXPECT_NEAR(plug->Channel(0).Drive.value, 1.8 * 0.75 - 0.8, 0.02);
    // A click on the Hi Quality switch below its lamp.
    g->OnMouseDown(499, 130);
    g->OnMouseUp(499, 130);
    EXPECT_EQ(e->getParameter(e, z70::kHiQuality), 1.0f);
    EXPECT_EQ(plug->Factor(), 4);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}

} // namespace
