// The load button's real open-file dialog on an X server of the test's own: the editor open in
// an X11 parent window, the dialog driven with synthetic keys sent to its window, and the
// audio thread playing on meanwhile.
#include "editor_fixture.h"
#include "file_dialog_driver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// After gtest: Xlib's macros (None, Bool, Status) clash with its names.
#include "x11_support.h"
#include <X11/keysym.h>

using namespace drelk;
using namespace drelk_test;
using guitest::FileDialogDriver;

namespace {

constexpr const char* kDialogTitle = "Test for open file selector";
constexpr long kBlocksWhileTheDialogIsOpen = 50;

class CabinetDialogX11 : public EditorTest {
protected:
    void SetUp() override
    {
        display = openX11Display();
        if (!display)
            GTEST_SKIP() << "no X display";
        EditorTest::SetUp();
        pulseFile("a.wav", 1);
        pulseFile("b.wav", 2);
        pulseFile("c.wav", 3);
        // The dialog of an empty slot starts in the home folder.
        const char* home = std::getenv("HOME");
        savedHome = home ? home : "";
        setenv("HOME", folder.path().c_str(), 1);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 850, 520, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))), 1);
    }
    void TearDown() override
    {
        if (!display)
            return;
        dispatch(effEditClose);
        XDestroyWindow(display, parent);
        XCloseDisplay(display);
        setenv("HOME", savedHome.c_str(), 1);
    }
    // Presses slot's load button while the script drives the dialog that opens.
    void loadWith(int slot, FileDialogDriver::Script script)
    {
        FileDialogDriver driver(kDialogTitle, std::move(script));
        click(gui()->controlForTag(kLoadButton + slot - 1));
        EXPECT_TRUE(driver.finish()) << driver.failure();
    }
    std::string storedName(int slot) { return record().fileName[slot - 1]; }

    Display* display = nullptr;
    Window parent = 0;
    std::string savedHome;
};

} // namespace

TEST_F(CabinetDialogX11, ChoosesAFileByKeysAndStartsNextTimeInItsFolder)
{
    // An empty slot: the dialog starts at home (the test folder here), where b.wav is typed.
    loadWith(1, [](FileDialogDriver& d) {
        d.type("b.wav");
        d.key(XK_Return);
    });
    EXPECT_EQ(storedName(1), "b.wav");
    EXPECT_EQ(std::string(record().folder[0]), folder.path());
    EXPECT_EQ(slotSpectrum(1), spectrumOf(folder.file("b.wav")));
    EXPECT_EQ(current(0), "b.wav");
    EXPECT_TRUE(fx->slotIsEnabled(0));

    // The slot's folder now, on the slot's file: arrows from there, then Enter.
    setenv("HOME", "/", 1);
    loadWith(1, [](FileDialogDriver& d) {
        d.key(XK_Up);
        d.key(XK_Return);
    });
    EXPECT_EQ(storedName(1), "a.wav") << "b.wav highlighted first, Up moves to a.wav";
    loadWith(1, [](FileDialogDriver& d) {
        d.type("c");
        d.key(XK_Return);
    });
    EXPECT_EQ(storedName(1), "c.wav");
    EXPECT_EQ(current(0), "c.wav");
}

TEST_F(CabinetDialogX11, EscapeCancelsAndOnlyEnablesTheSlot)
{
    fx->setParameter(kBypassCab + 2, 0.0f);
    loadWith(3, [](FileDialogDriver& d) {
        d.key(XK_Down);
        d.key(XK_Escape);
    });
    EXPECT_EQ(storedName(3), "");
    EXPECT_EQ(gui()->fileListOf(2)->getNbEntries(), 0);
    EXPECT_TRUE(fx->slotIsEnabled(2));
}

TEST_F(CabinetDialogX11, AudioPlaysOnWhileTheDialogWaitsForTheUser)
{
    loadWith(1, [](FileDialogDriver& d) {
        d.type("a.wav");
        d.key(XK_Return);
    });
    ASSERT_EQ(storedName(1), "a.wav");
    mirox::testing::AudioThread audio(hostBlocks());
    // The user looks around while the audio thread runs blocks, then picks c.wav.
    mirox::testing::BlockStretch whileOpen;
    loadWith(1, [&](FileDialogDriver& d) {
        whileOpen = audio.awaitBlocks(kBlocksWhileTheDialogIsOpen);
        d.type("c.wav");
        d.key(XK_Return);
    });
    const mirox::testing::AudioReport report = audio.stop();
    EXPECT_EQ(storedName(1), "c.wav");
    // No lock is held while the dialog waits: every block ran, and the slot sounded in each.
    EXPECT_TRUE(whileOpen.complete);
    EXPECT_EQ(whileOpen.silent, 0);
    EXPECT_EQ(report.nonFiniteSamples, 0);
}
