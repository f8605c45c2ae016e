// The Zolvend's editor on the real plug-in, offscreen: pictures, the pilot lamp that follows
// Power, the oversampling menu in both directions, and open/close against other threads.
#include "sd_editor.h"
#include "zolvend_test_support.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace zolvend;
using zolvendtest::automated;

constexpr int kPanelWidth = 261;
constexpr int kPanelHeight = 377;
// The middle of the lamp's jewel, where no other control lies.
const CPoint kJewel(134, 60);

Image readPng(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return decodePng(bytes.data(), bytes.size());
}

struct EditorFixture : ::testing::Test {
    std::unique_ptr<Zolven> fx = zolvendtest::makeZolvend();
    SDEditor* gui() { return static_cast<SDEditor*>(fx->getEditor()); }
    CFrame* frame() { return gui()->getFrame(); }
    void SetUp() override
    {
        unsetenv(kOffscreenVariable);
        automated.clear();
    }
    // Opens without a window; every redraw goes to `path` when one is given.
    void open(const std::string& path = "")
    {
        if (!path.empty())
            setenv(kOffscreenVariable, path.c_str(), 1);
        ASSERT_TRUE(gui()->open(nullptr));
        unsetenv(kOffscreenVariable);
    }
    int lampCount()
    {
        int n = 0;
        for (long i = 0; i < frame()->getNbViews(); ++i)
            n += frame()->getView(i) == gui()->pilotLamp() ? 1 : 0;
        return n;
    }
    void click(CPoint p)
    {
        frame()->mouseDown(p);
        frame()->mouseUp(p);
    }
};

using ZolvendEditor = EditorFixture;

TEST_F(ZolvendEditor, PicturesHaveTheirFixedSizes)
{
    struct Size {
        int id, width, height;
    };
    // 5 to 8: spares of the layouts of 1 to 4 that no control uses, carried all the same.
    for (const Size& s : {Size{128, 261, 377}, Size{1, 80, 8080}, Size{2, 46, 92}, Size{3, 80, 80}, Size{4, 80, 80},
                          Size{5, 80, 8080}, Size{6, 46, 92}, Size{7, 80, 80}, Size{8, 80, 80}}) {
        const auto image = loadResourceImage(s.id);
        ASSERT_TRUE(image) << s.id;
        EXPECT_EQ(image->width, s.width) << s.id;
        EXPECT_EQ(image->height, s.height) << s.id;
    }
    ERect* r = nullptr;
    ASSERT_TRUE(gui()->getRect(&r));
    EXPECT_EQ(r->right, kPanelWidth);
    EXPECT_EQ(r->bottom, kPanelHeight);
}

TEST_F(ZolvendEditor, OffscreenRenderShowsTheLampOnlyWithPowerOn)
{
    const auto background = loadResourceImage(128);
    const auto lamp = loadResourceImage(3);
    ASSERT_EQ(lamp->at(40, 22) >> 24, 0xFFu) << "the jewel's middle is opaque";
    for (float power : {0.0f, 1.0f}) {
        const std::string path = ::testing::TempDir() + "zolvend_editor_render.png";
        std::remove(path.c_str());
        fx->setParameter(kParamPower, power);
        open(path);
        gui()->idle();
        const Image shot = readPng(path);
        std::remove(path.c_str());
        ASSERT_EQ(shot.width, kPanelWidth);
        ASSERT_EQ(shot.height, kPanelHeight);
        if (power == 0.0f)
            EXPECT_EQ(shot.at(kJewel.h, kJewel.v), background->at(kJewel.h, kJewel.v));
        else
            EXPECT_EQ(shot.at(kJewel.h, kJewel.v), lamp->at(40, 22));
        EXPECT_EQ(gui()->lampShown(), power == 1.0f);
        gui()->close();
    }
}

TEST_F(ZolvendEditor, LampFollowsPowerAndNeverDoubles)
{
    fx->setParameter(kParamPower, 0.0f);
    open();
    EXPECT_EQ(lampCount(), 0);
    fx->setParameter(kParamPower, 1.0f);
    fx->setParameter(kParamPower, 1.0f);
    EXPECT_EQ(lampCount(), 1);
    EXPECT_EQ(gui()->pilotLamp()->getValue(), 0.0f);
    EXPECT_EQ(gui()->controlForTag(kParamPower)->getValue(), 1.0f);
    fx->setParameter(kParamPower, 0.0f);
    EXPECT_EQ(lampCount(), 0);
    // Clicking Power on the panel shows the lamp at once and tells the host.
    click(CPoint(134, 318));
    EXPECT_TRUE(fx->isPowerOn());
    EXPECT_EQ(lampCount(), 1);
    ASSERT_EQ(automated.size(), 1u);
    EXPECT_EQ(automated[0].index, kParamPower);
    EXPECT_EQ(automated[0].value, 1.0f);
    // The lamp takes no click.
    automated.clear();
    click(kJewel);
    EXPECT_TRUE(automated.empty());
    EXPECT_TRUE(fx->isPowerOn());
    gui()->close();
}

TEST_F(ZolvendEditor, LampChangesAskedForElsewhereWaitForIdle)
{
    fx->setParameter(kParamPower, 0.0f);
    open();
    std::thread([&] { fx->setParameter(kParamPower, 1.0f); }).join();
    EXPECT_EQ(lampCount(), 0);
    gui()->idle();
    EXPECT_EQ(lampCount(), 1);
    std::thread([&] { fx->setParameter(kParamPower, 0.0f); }).join();
    EXPECT_EQ(lampCount(), 1);
    gui()->idle();
    EXPECT_EQ(lampCount(), 0);
    gui()->close();
}

TEST_F(ZolvendEditor, MenuOpensOnTheStoredFactor)
{
    struct Case {
        float value;
        long entry;
    };
    for (const Case& c : {Case{0.5f, 1}, Case{0.29f, 0}, Case{0.61f, 2}, Case{0.6f, 1}}) {
        fx->setParameter(kParamOversampling, c.value);
        open();
        COptionMenu* menu = gui()->oversamplingMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getCurrent(), c.entry) << c.value;
        ASSERT_EQ(menu->getNbEntries(), 3);
        EXPECT_STREQ(menu->entryText(0), "2x");
        EXPECT_STREQ(menu->entryText(1), "4x");
        EXPECT_STREQ(menu->entryText(2), "8x");
        gui()->close();
    }
}

TEST_F(ZolvendEditor, ChoosingInThePopUpSetsTheFactorAndTheHostHearsIt)
{
    open();
    const float sent[3] = {0.0f, 0.5f, 1.0f};
    const int factors[3] = {2, 4, 8};
    for (int entry : {2, 1, 0, 2}) {
        automated.clear();
        click(CPoint(204, 16));
        CView* popup = frame()->getModalView();
        ASSERT_NE(popup, nullptr);
        const CRect area = popup->getViewSize();
        const int rowHeight = area.height() / 3;
        click(CPoint(area.left + 4, area.top + rowHeight * entry + rowHeight / 2));
        EXPECT_EQ(frame()->getModalView(), nullptr);
        EXPECT_EQ(gui()->oversamplingMenu()->getCurrent(), entry);
        ASSERT_EQ(automated.size(), 1u);
        EXPECT_EQ(automated[0].index, kParamOversampling);
        EXPECT_EQ(automated[0].value, sent[entry]);
        EXPECT_EQ(fx->requestedOversamplingFactor(), factors[entry]);
        EXPECT_EQ(fx->getParameter(kParamOversampling), sent[entry]);
    }
    // The host automating the setting while the menu shows 8x: the menu decides.
    fx->setParameter(kParamOversampling, 0.0f);
    EXPECT_EQ(gui()->oversamplingMenu()->getCurrent(), 2);
    EXPECT_EQ(fx->requestedOversamplingFactor(), 8);
    EXPECT_EQ(fx->getParameter(kParamOversampling), 1.0f);
    gui()->close();
    // Closed, the thresholds decide again.
    fx->setParameter(kParamOversampling, 0.0f);
    EXPECT_EQ(fx->requestedOversamplingFactor(), 2);
}

TEST_F(ZolvendEditor, KnobsShowWhatThePluginStored)
{
    open();
    fx->setParameter(kParamGain, 0.25f);
    fx->setParameter(kParamTone, 0.75f);
    fx->setParameter(kParamVolume, 1.0f);
    fx->setParameter(kParamStereo, 1.0f);
    for (VstInt32 tag : {kParamGain, kParamTone, kParamVolume, kParamStereo})
        EXPECT_EQ(gui()->controlForTag(tag)->getValue(), fx->getParameter(tag)) << tag;
    gui()->setParameter(9, 1.0f);
    gui()->setParameter(-1, 1.0f);
    gui()->close();
    EXPECT_EQ(gui()->controlForTag(kParamGain), nullptr);
}

// Open and close a thousand times while another thread switches Power (and so asks for the
// lamp) as fast as it can: no control is used after it is freed, the lamp is released exactly
// once whichever way each close finds it, and the last state shows.
TEST_F(ZolvendEditor, OpenCloseCyclesWithPowerSwitchedElsewhere)
{
    std::atomic<bool> stop{false};
    std::thread automation([&] {
        for (int k = 0; !stop.load(); ++k)
            fx->setParameter(kParamPower, k % 2 == 0 ? 1.0f : 0.0f);
    });
    for (int cycle = 0; cycle < 1000; ++cycle) {
        open();
        gui()->idle();
        if (cycle % 3 == 0)
            fx->setParameter(kParamPower, 1.0f);
        gui()->idle();
        gui()->close();
    }
    stop.store(true);
    automation.join();
    fx->setParameter(kParamPower, 0.0f);
    open();
    EXPECT_FALSE(gui()->lampShown());
    gui()->close();
}

} // namespace
