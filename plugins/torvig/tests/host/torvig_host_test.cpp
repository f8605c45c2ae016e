// The built Torvig module, loaded and driven as a host does, through the binary interface.
#include "guitar_phrase.h"
#include "plugin_loader.h"
#include "testing/host_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// After gtest: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xlib.h>

namespace {

using mirox::host::LoadedPlugin;
using mirox::host::LoadOptions;

constexpr const char* kPath = MIROX_TORVIG_PATH;
enum { kInput = 0, kChannel = 1, kRhythmLead = 2, kDrive = 3, kStack = 4, kLow = 5, kVolume = 10, kStereo = 11,
       kHighQ = 12 };

std::unique_ptr<LoadedPlugin> load(const LoadOptions& options = {})
{
    std::string error;
    auto plugin = LoadedPlugin::load(kPath, options, &error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

std::vector<float> render(LoadedPlugin& p, int blocks) { return mirox::testing::renderTestSignal(p, blocks); }

TEST(TorvigModule, IdentityThroughTheDispatcher)
{
    auto p = load();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->effectName(), "Vardel_Torvig_v1.01");
    EXPECT_EQ(p->productString(), "Vardel_Torvig_v1.01");
    EXPECT_EQ(p->vendorString(), "Mirox Plugins");
    EXPECT_EQ(p->vendorVersion(), 1000);
    EXPECT_EQ(p->uniqueIdText(), "TVRG");
    AEffect* e = p->effect();
    EXPECT_EQ(e->numPrograms, 10);
    EXPECT_EQ(e->numParams, 13);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_NE(e->flags & effFlagsHasEditor, 0);
    EXPECT_NE(e->flags & effFlagsProgramChunks, 0);
    EXPECT_EQ(p->parameterName(kRhythmLead), "Rhythm/Lead");
    EXPECT_EQ(p->parameterDisplay(kInput), "0.500000");
    EXPECT_EQ(p->parameterLabel(kInput), "");
    EXPECT_EQ(p->getChunk(false).size(), 1560u);
    EXPECT_EQ(p->getChunk(true).size(), 156u);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(p->programName(r), "Init");
    // An index past the bank: the layer's reply, nothing from the program array.
    EXPECT_EQ(p->queryText(effGetProgramNameIndexed, 10, -1).result, 0);
}

TEST(TorvigModule, AHostAnsweringVersionZeroGetsNoInstance)
{
    LoadOptions old;
    old.hostVersion = 0;
    std::string error;
    EXPECT_FALSE(LoadedPlugin::load(kPath, old, &error));
}

TEST(TorvigModule, ChunksOfTheWrongSizeAreRefused)
{
    auto p = load();
    ASSERT_TRUE(p);
    const std::vector<unsigned char> bank = p->getChunk(false);
    for (size_t size : {155u, 157u, 1559u, 1561u}) {
        std::vector<unsigned char> wrong(size, 0x41);
        EXPECT_EQ(p->setChunk(wrong, size < 1000), 0) << size;
        EXPECT_EQ(p->setChunk(wrong, size >= 1000), 0) << size;
    }
    EXPECT_EQ(p->getChunk(false), bank);
}

// Two programs, one in each channel, saved from one instance and restored into a fresh one:
// the same sound, bit for bit, in each.
TEST(TorvigModule, SavedBankRestoresTheSameSoundInEachChannel)
{
    auto first = load();
    ASSERT_TRUE(first);
    first->setSampleRate(48000.0f);
    for (int program = 0; program < 2; ++program) {
        first->setProgram(program);
        first->setParameter(kChannel, static_cast<float>(program));
        float value = 0.27f + 0.1f * program;
        for (int index : {0, 3, 5, 6, 7, 8, 9, 10}) {
            first->setParameter(index, value);
            value += 0.07f;
        }
        first->setParameter(kRhythmLead, 1.0f);
        first->setParameter(kStack, static_cast<float>(program));
        first->setParameter(kStereo, 1.0f);
        first->setParameter(kHighQ, static_cast<float>(program));
    }
    first->setProgram(0);
    const std::vector<unsigned char> bank = first->getChunk(false);
    first->resume();

    auto second = load();
    ASSERT_TRUE(second);
    second->setSampleRate(48000.0f);
    ASSERT_EQ(second->setChunk(bank, false), 1);
    second->resume();
    EXPECT_EQ(second->getChunk(false), bank);
    for (int program = 0; program < 2; ++program) {
        first->setProgram(program);
        second->setProgram(program);
        EXPECT_EQ(second->parameter(kChannel), static_cast<float>(program));
        const std::vector<float> expected = render(*first, 6);
        const std::vector<float> actual = render(*second, 6);
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_EQ(std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(float)), 0)
            << "channel " << program + 1;
        float peak = 0.0f;
        for (float v : actual)
            peak = std::fmax(peak, std::fabs(v));
        EXPECT_GT(peak, 1e-3f);
    }
    EXPECT_EQ(second->getChunk(false), first->getChunk(false));
}

// Plays `signal` on both inputs in blocks of 256; returns the peak of both outputs from sample
// `from` on, or infinity once a sample is not finite.
float playPeak(LoadedPlugin& p, const std::vector<float>& signal, size_t from)
{
    constexpr size_t kFrames = 256;
    std::vector<float> in(kFrames), out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    float peak = 0.0f;
    for (size_t start = 0; start < signal.size(); start += kFrames) {
        for (size_t i = 0; i < kFrames; ++i)
            in[i] = start + i < signal.size() ? signal[start + i] : 0.0f;
        p.process(inputs, outputs, kFrames);
        for (const std::vector<float>& o : out)
            for (size_t i = 0; i < kFrames; ++i)
                if (start + i >= from)
                    peak = std::isfinite(o[i]) ? std::fmax(peak, std::fabs(o[i])) : INFINITY;
    }
    return peak;
}

// Host rates from 4 to 384 kHz, both qualities, both channels: silence stays silence after the
// first second, and the phrase stays finite and below +40 dBFS. (At 4 kHz with LowQ the fixed
// 9 kHz low-pass lay above half the oversampled rate and ran silence to 1e35.)
TEST(TorvigModule, SilenceStaysSilentAndThePhraseBoundedAtOddRates)
{
    mirox::testing::forEachRateQualityChannel(
        {4000.0f, 4410.0f, 4500.0f, 4600.0f, 5000.0f, 6000.0f, 8000.0f, 11025.0f, 22050.0f, 32000.0f, 192000.0f,
         384000.0f},
        [] { return load(); }, {kChannel, kHighQ, kStereo},
        [](LoadedPlugin& p, float rate, const std::string& where) {
            const size_t second = static_cast<size_t>(rate);
            EXPECT_LT(playPeak(p, std::vector<float>(second + second / 10, 0.0f), second), 1e-5f) << where;
            std::vector<float> phrase = mirox::host::synthesiseGuitarPhrase(rate);
            phrase.resize(second * 3 / 10);
            EXPECT_LT(playPeak(p, phrase, 0), 100.0f) << where;
        });
}

// The editor in a real parent window (run under its own xvfb-run): a drag on a knob under the
// glass face and a click on the Channel button reach the host as automation.
TEST(TorvigModuleWindow, GesturesUnderTheGlassReachTheHost)
{
    unsetenv("MIROX_GUI_OFFSCREEN");
    Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
        GTEST_SKIP() << "no X display";
    auto p = load();
    ASSERT_TRUE(p);
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 650, 300, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    ASSERT_EQ(p->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))), 1);
    for (int i = 0; i < 5; ++i)
        p->dispatch(effEditIdle);
    Window root, up, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, parent, &root, &up, &children, &count);
    ASSERT_EQ(count, 1u);
    const Window child = children[0];
    XFree(children);

    auto send = [&](int type, int x, int y) {
        XEvent e = {};
        if (type == MotionNotify) {
            e.xmotion.type = type;
            e.xmotion.window = child;
            e.xmotion.x = x;
            e.xmotion.y = y;
            e.xmotion.state = Button1Mask;
            XSendEvent(display, child, False, PointerMotionMask | ButtonMotionMask, &e);
        } else {
            e.xbutton.type = type;
            e.xbutton.window = child;
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.button = Button1;
            e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            XSendEvent(display, child, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        }
        XSync(display, False);
    };
    auto settle = [&] {
        for (int i = 0; i < 10; ++i)
            p->dispatch(effEditIdle);
    };
    // Drive's knob at (196, 93); the face covers its rows 93 to 178. Up 50 pixels: +0.25.
    send(ButtonPress, 216, 120);
    send(MotionNotify, 216, 70);
    send(ButtonRelease, 216, 70);
    settle();
    auto automations = p->automations();
    ASSERT_FALSE(automations.empty());
    EXPECT_EQ(automations.back().index, kDrive);
    EXPECT_FLOAT_EQ(automations.back().value, 0.75f);
    EXPECT_FLOAT_EQ(p->parameter(kDrive), 0.75f);

    // The Channel button: channel 2's memory comes back, Drive at its default again.
    p->clearAutomations();
    send(ButtonPress, 70, 210);
    send(ButtonRelease, 70, 210);
    settle();
    automations = p->automations();
    ASSERT_FALSE(automations.empty());
    EXPECT_EQ(automations.front().index, kChannel);
    EXPECT_EQ(p->parameter(kChannel), 1.0f);
    EXPECT_EQ(p->parameter(kDrive), 0.5f);
    p->dispatch(effEditClose);
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

} // namespace
