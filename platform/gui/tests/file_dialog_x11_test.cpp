// The open-file dialog in a real X11 window, driven through CFileSelector as the cabinet's
// load button runs it, with synthetic keys and clicks sent to the dialog's own window.
#include "file_dialog_driver.h"
#include "file_dialog_tree.h"
#include "file_dialog_view.h"
#include "file_selector.h"
#include "native_window.h"

#include <cstdlib>
#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, Status) clash with its names.
#include "x11_support.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace guitest;

namespace {

// Removing the offscreen variable lets the selector open a real window. returnPath starts as
// "unchanged" so that any write is visible. initialPath stays empty until startIn fills it.
struct X11FileDialogFixture : ::testing::Test {
    TempTree tree;
    ScopedHome home{tree.path("home/")};
    ScopedEnv windowed{kOffscreenVariable, nullptr};
    VstFileType wave{"Wave File", "WAVE", "wav", "wav", "audio/wav", "audio/x-wav"};
    char initialPath[CFileSelector::kReturnPathSize] = {};
    char returnPath[CFileSelector::kReturnPathSize] = "unchanged";
    VstFileSelect request;
    CFileSelector selector{nullptr};

    void SetUp() override
    {
        // Skips the test when no display can be opened; the tree is then never built.
        Display* probe = openX11Display();
        if (!probe)
            GTEST_SKIP() << "no X display";
        XCloseDisplay(probe);
        tree.file("home/mine.wav");
        tree.folder("cabs/amps");
        tree.file("cabs/sub/inner.wav");
        tree.file("cabs/a.wav");
        tree.file("cabs/b.wav");
        tree.file("cabs/notes.txt");
        // The request as the cabinet's load button fills it (with a title of its own per run).
        request.nbFileTypes = 1;
        request.fileTypes = &wave;
        request.returnPath = returnPath;
    }

    void startIn(const std::string& folder)
    {
        // snprintf cuts a folder longer than the buffer and always ends it with a null.
        std::snprintf(initialPath, sizeof(initialPath), "%s", folder.c_str());
        request.initialPath = initialPath;
    }

    // Runs the dialog while the script drives it; the selector's answer.
    long runWith(FileDialogDriver::Script script)
    {
        // A title of its own per run, so the driver finds only this run's window.
        const std::string title = FileDialogDriver::uniqueTitle();
        std::snprintf(request.title, sizeof(request.title), "%s", title.c_str());
        // Built before run, as the driver requires. run blocks until the dialog closes, and finish
        // then waits for the driver's thread.
        FileDialogDriver driver(title, std::move(script));
        const long answer = selector.run(&request);
        EXPECT_TRUE(driver.finish()) << driver.failure();
        return answer;
    }
};

} // namespace

using X11FileDialog = X11FileDialogFixture;

TEST_F(X11FileDialog, StartsInTheSlotFolderAndChoosesAFileByKeys)
{
    startIn(tree.path("cabs/")); // rows: .. amps/ sub/ a.wav b.wav, "amps" highlighted
    EXPECT_EQ(runWith([](FileDialogDriver& d) {
                  // Starting on amps (row 1), three Downs reach b.wav (row 4). An answer of 1
                  // means a file was chosen.
                  d.key(XK_Down);
                  d.key(XK_Down);
                  d.key(XK_Down);
                  d.key(XK_Return);
              }),
              1);
    EXPECT_STREQ(returnPath, tree.path("cabs/b.wav").c_str());
    EXPECT_STREQ(selector.getFileName(), "b.wav");
}

TEST_F(X11FileDialog, GoesIntoAFolderAndBackUpWithBackspace)
{
    startIn(tree.path("cabs/"));
    EXPECT_EQ(runWith([](FileDialogDriver& d) {
                  d.key(XK_Down);
                  d.key(XK_Return);    // into sub/
                  d.key(XK_BackSpace); // back, sub/ highlighted
                  d.key(XK_Down);      // a.wav
                  d.key(XK_Return);
              }),
              1);
    EXPECT_STREQ(returnPath, tree.path("cabs/a.wav").c_str());
    EXPECT_STREQ(selector.getFileName(), "a.wav");
}

TEST_F(X11FileDialog, ChoosesATypedPath)
{
    startIn(tree.path("cabs/"));
    EXPECT_EQ(runWith([](FileDialogDriver& d) {
                  d.type("sub/inner.wav");
                  d.key(XK_Return);
              }),
              1);
    EXPECT_STREQ(returnPath, tree.path("cabs/sub/inner.wav").c_str());
    EXPECT_STREQ(selector.getFileName(), "inner.wav");
}

// The reported name is everything after the last "/", so the backslash stays in it.
TEST_F(X11FileDialog, TheChosenNameIsThePathsTailAfterItsLastSlash)
{
    tree.file("odd/back\\slash.wav"); // a backslash is part of a Linux name
    startIn(tree.path("odd/"));
    EXPECT_EQ(runWith([](FileDialogDriver& d) { d.key(XK_Return); }), 1);
    EXPECT_STREQ(returnPath, tree.path("odd/back\\slash.wav").c_str());
    EXPECT_STREQ(selector.getFileName(), "back\\slash.wav");
}

TEST_F(X11FileDialog, WithoutAFolderStartsAtHome)
{
    // With no start folder the dialog opens at home, whose only entry mine.wav is highlighted.
    EXPECT_EQ(runWith([](FileDialogDriver& d) { d.key(XK_Return); }), 1);
    EXPECT_STREQ(returnPath, tree.path("home/mine.wav").c_str());
}

TEST_F(X11FileDialog, EscapeCancels)
{
    startIn(tree.path("cabs/"));
    EXPECT_EQ(runWith([](FileDialogDriver& d) {
                  d.key(XK_Down);
                  d.key(XK_Escape);
              }),
              0);
    EXPECT_STREQ(returnPath, "unchanged");
    EXPECT_STREQ(selector.getFileName(), "");
}

TEST_F(X11FileDialog, ClosingTheWindowCancels)
{
    startIn(tree.path("cabs/"));
    EXPECT_EQ(runWith([](FileDialogDriver& d) { d.closeWindow(); }), 0);
    EXPECT_STREQ(returnPath, "unchanged");
}

TEST_F(X11FileDialog, ADoubleClickChoosesAndSingleClicksOnlyHighlight)
{
    startIn(tree.path("cabs/")); // rows: .. amps/ sub/ a.wav b.wav
    const FileDialogLayout layout = layoutFileDialog(kFileDialogWidth, kFileDialogHeight);
    // 20 pixels into the list and one pixel below its top frame line, then down to the middle of
    // the given row. Rows 3 and 4 are a.wav and b.wav.
    auto rowCentre = [&](int row) {
        return CPoint(layout.list.left + 20, layout.list.top + 1 + row * layout.rowHeight + layout.rowHeight / 2);
    };
    const CPoint a = rowCentre(3), b = rowCentre(4);
    EXPECT_EQ(runWith([&](FileDialogDriver& d) {
                  // Clicks 2000 ms apart on one row, then 100 ms apart on different rows: neither
                  // pair is a double click.
                  d.click(b.h, b.v, 1000);
                  d.click(b.h, b.v, 3000); // too late for a double click
                  d.click(a.h, a.v, 3100); // soon, but another row
                  d.key(XK_Escape);
              }),
              0);
    EXPECT_STREQ(returnPath, "unchanged");

    EXPECT_EQ(runWith([&](FileDialogDriver& d) {
                  // 250 ms apart on the same row counts as a double click and chooses b.wav.
                  d.click(b.h, b.v, 1000);
                  d.click(b.h, b.v, 1250);
              }),
              1);
    EXPECT_STREQ(returnPath, tree.path("cabs/b.wav").c_str());
}

TEST_F(X11FileDialog, StaysAboveTheHostsTopLevelWindow)
{
    Display* host = openX11Display();
    ASSERT_NE(host, nullptr);
    // A host top-level window with a child standing in for the editor's parent. XSync makes sure
    // both exist on the server before the dialog looks them up.
    const Window top = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 300, 200, 0, 0, 0);
    const Window editorParent = XCreateSimpleWindow(host, top, 10, 10, 100, 100, 0, 0, 0);
    XMapWindow(host, top);
    XMapWindow(host, editorParent);
    XSync(host, False);
    // The child is given as the parent, yet the test expects the dialog to be transient for the
    // top-level window above it.
    selector.setParentWindow(reinterpret_cast<void*>(static_cast<uintptr_t>(editorParent)));
    startIn(tree.path("cabs/"));

    Window owner = 0;
    std::string windowType;
    EXPECT_EQ(runWith([&](FileDialogDriver& d) {
                  // The driver's own connection, so these reads do not touch the dialog's
                  // connection.
                  Display* display = static_cast<Display*>(d.display());
                  XGetTransientForHint(display, d.window(), &owner);
                  Atom type = 0;
                  int format = 0;
                  unsigned long count = 0, after = 0;
                  unsigned char* value = nullptr;
                  // Reads one 32-bit item of the window type. The property and the atom name are
                  // both freed.
                  if (XGetWindowProperty(display, d.window(), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0,
                                         1, False, XA_ATOM, &type, &format, &count, &after, &value) == Success &&
                      value) {
                      if (count == 1)
                          if (char* name = XGetAtomName(display, *reinterpret_cast<Atom*>(value))) {
                              windowType = name;
                              XFree(name);
                          }
                      XFree(value);
                  }
                  d.key(XK_Escape);
              }),
              0);
    EXPECT_EQ(owner, top);
    EXPECT_EQ(windowType, "_NET_WM_WINDOW_TYPE_DIALOG");
    XDestroyWindow(host, top);
    XCloseDisplay(host);
}

TEST_F(X11FileDialog, TheHeadlessModeNeverOpensADialog)
{
    // Tools and tests that render editors without a window must never block on a dialog,
    // even where a display is at hand.
    ScopedEnv headless(kOffscreenVariable, "/dev/null");
    const std::string title = FileDialogDriver::uniqueTitle();
    std::snprintf(request.title, sizeof(request.title), "%s", title.c_str());
    // Waits only 1000 ms for a window, so finish returning false is the expected result.
    FileDialogDriver driver(title, [](FileDialogDriver& d) { d.closeWindow(); }, 1000);
    EXPECT_EQ(selector.run(&request), 0);
    EXPECT_FALSE(driver.finish()) << "a dialog window appeared";
    EXPECT_STREQ(returnPath, "unchanged");
}
