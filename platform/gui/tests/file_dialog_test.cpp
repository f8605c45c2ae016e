// The open-file dialog's behaviour without a window: listing, keys, typed paths, limits,
// scrolling and what it does with awkward names. The X11 side is in file_dialog_x11_test.cpp.
#include "file_dialog_model.h"
#include "file_dialog_view.h"
#include "file_dialog_tree.h"
#include "file_selector.h"
#include "native_window.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace guitest;
using file_dialog::displayName;
using file_dialog::fitText;
using file_dialog::normalisePath;

namespace {

// Flattens the rows into names with "/" after each folder, so a single vector comparison checks
// order, names and kinds together; the way up shows as "../" in the expectations below.
std::vector<std::string> rowNames(const FileDialogModel& m)
{
    std::vector<std::string> names;
    for (const auto& r : m.rows())
        names.push_back(r.name + (r.isFolder ? "/" : ""));
    return names;
}

// Each test gets a fresh tree with HOME pointed at its home/ folder until the test ends. Members
// are built in declaration order, so the tree exists before its path is handed to ScopedHome.
struct FileDialogFixture : ::testing::Test {
    TempTree tree;
    ScopedHome home{tree.path("home/")};

    // The shared tree: cabs/ holds sub/ (with inner.wav), a.wav, b.wav and notes.txt, and home/
    // holds mine.wav. Tests add to it as they need.
    FileDialogFixture()
    {
        tree.folder("home");
        tree.folder("cabs/sub");
        tree.file("cabs/a.wav");
        tree.file("cabs/b.wav");
        tree.file("cabs/sub/inner.wav");
        tree.file("cabs/notes.txt");
        tree.file("home/mine.wav");
    }

    // Only files ending in .wav are to be listed; every other field of the request keeps its
    // default.
    FileDialogRequest request(const std::string& start)
    {
        FileDialogRequest r;
        r.startFolder = start;
        r.extension = ".wav";
        return r;
    }
};

} // namespace

// The expectations show what is left out: hidden entries (.git, .hidden.wav), the dangling link,
// and files not ending in .wav in some case (notes.txt, d.wav.bak, "wav"). Links are listed as
// what they point to. Names differing only in case keep "B.wav" before "b.wav".
TEST_F(FileDialogFixture, ListsFoldersFirstThenTheWavFilesEachSortedIgnoringCase)
{
    tree.folder("mix/Zeta");
    tree.folder("mix/alpha");
    tree.folder("mix/.git");
    tree.folder("mix/x.wav"); // a folder, whatever its name says
    for (const char* name : {"b.wav", "A.WAV", "c.Wav", "B.wav", "notes.txt", "d.wav.bak", "wav", ".hidden.wav"})
        tree.file(std::string("mix/") + name);
    // Link targets are relative to the link's own folder, so "alpha" resolves to mix/alpha and
    // "missing.wav" to nothing.
    tree.link("alpha", "mix/link-to-alpha");
    tree.link("b.wav", "mix/link-to-b.wav");
    tree.link("missing.wav", "mix/dangling.wav");

    FileDialogModel m(request(tree.path("mix/")));
    const std::vector<std::string> expected = {"../",   "alpha/", "link-to-alpha/", "x.wav/", "Zeta/",
                                               "A.WAV", "B.wav",  "b.wav",          "c.Wav",  "link-to-b.wav"};
    EXPECT_EQ(rowNames(m), expected);
    EXPECT_TRUE(m.rows()[0].isParent);
    EXPECT_EQ(m.selection(), 1) << "starts on the first entry, not on the way up";
}

// A start name that is in the folder becomes the selection. A name that is absent falls back to
// row 1, which here is sub, the first entry after the way up.
TEST_F(FileDialogFixture, OpensWithTheStartNameChosenWhenTheFolderHoldsIt)
{
    FileDialogRequest r = request(tree.path("cabs/"));
    r.startName = "b.wav";
    FileDialogModel chosen(r);
    ASSERT_GE(chosen.selection(), 0);
    EXPECT_EQ(chosen.rows()[size_t(chosen.selection())].name, "b.wav");
    r.startName = "gone.wav";
    FileDialogModel missing(r);
    EXPECT_EQ(missing.rows()[size_t(missing.selection())].name, "sub") << "the first entry, as without a name";
}

TEST_F(FileDialogFixture, ArrowsAndEnterChooseAFileAndBackspaceGoesUpToTheFolderWeCameFrom)
{
    tree.folder("cabs/amps");
    FileDialogModel m(request(tree.path("cabs/")));
    EXPECT_EQ(m.folder(), tree.path("cabs/"));
    ASSERT_EQ(rowNames(m), (std::vector<std::string>{"../", "amps/", "sub/", "a.wav", "b.wav"}));

    m.key(DialogKey::Down);
    m.key(DialogKey::Enter); // into sub
    EXPECT_EQ(m.folder(), tree.path("cabs/sub/"));
    EXPECT_EQ(m.rows()[static_cast<size_t>(m.selection())].name, "inner.wav");
    m.key(DialogKey::Backspace);
    EXPECT_EQ(m.folder(), tree.path("cabs/"));
    EXPECT_EQ(m.rows()[static_cast<size_t>(m.selection())].name, "sub");

    m.key(DialogKey::Down);
    m.key(DialogKey::Down);
    m.key(DialogKey::Down); // stops at the last row
    EXPECT_EQ(m.selection(), 4);
    m.key(DialogKey::Enter);
    EXPECT_EQ(m.outcome(), FileDialogModel::Outcome::Chosen);
    EXPECT_EQ(m.chosenPath(), tree.path("cabs/b.wav"));
}

// Home selects row 0, the way up, and Enter on it opens cabs/. There row 1 is sub, since cabs/ has
// no amps in this test. In sub/ row 1 is inner.wav, so select leaves the dialog open while
// activate chooses the file.
TEST_F(FileDialogFixture, EnterOnTheWayUpAndActivatingRowsNavigate)
{
    FileDialogModel m(request(tree.path("cabs/sub/")));
    m.key(DialogKey::Home);
    m.key(DialogKey::Enter);
    EXPECT_EQ(m.folder(), tree.path("cabs/"));
    m.activate(1); // sub, as a double click does
    EXPECT_EQ(m.folder(), tree.path("cabs/sub/"));
    m.select(1);
    EXPECT_EQ(m.outcome(), FileDialogModel::Outcome::Open) << "a single click only highlights";
    m.activate(1);
    EXPECT_EQ(m.chosenPath(), tree.path("cabs/sub/inner.wav"));
}

// At "/" no way-up row is listed, so row 0 is a real entry and Backspace has nowhere to go.
TEST_F(FileDialogFixture, BackspaceAtTheRootStaysThere)
{
    FileDialogModel m(request("/"));
    EXPECT_EQ(m.folder(), "/");
    ASSERT_FALSE(m.rows().empty());
    EXPECT_FALSE(m.rows()[0].isParent);
    m.key(DialogKey::Backspace);
    EXPECT_EQ(m.folder(), "/");
    EXPECT_EQ(m.outcome(), FileDialogModel::Outcome::Open);
}

// Typed text is resolved against the shown folder unless it is absolute or starts with "~". A
// folder is opened and the text cleared, a .wav file is chosen, and anything else is refused with
// a status message and the text kept.
TEST_F(FileDialogFixture, TypedPathsOpenFoldersOrChooseFiles)
{
    struct Case {
        std::string typed;
        std::string chosen; // empty: stays open
        std::string folder; // the folder shown afterwards when it stays open
        bool refused;       // a message tells why nothing happened
    };
    const std::string cabs = tree.path("cabs/");
    const std::vector<Case> cases = {
        {"a.wav", tree.path("cabs/a.wav"), "", false},
        {"sub/inner.wav", tree.path("cabs/sub/inner.wav"), "", false},
        {"sub/../b.wav", tree.path("cabs/b.wav"), "", false},
        {tree.path("cabs/sub/inner.wav"), tree.path("cabs/sub/inner.wav"), "", false},
        {"~/mine.wav", tree.path("home/mine.wav"), "", false},
        {"sub", "", tree.path("cabs/sub/"), false},
        {"..", "", tree.path(""), false},
        {"~", "", tree.path("home/"), false},
        {"missing.wav", "", cabs, true},
        {"notes.txt", "", cabs, true},
    };
    for (const auto& c : cases) {
        // A fresh model per case, so no typed text or folder carries over from the case before.
        FileDialogModel m(request(cabs));
        m.type(c.typed);
        EXPECT_EQ(m.typedText(), c.typed);
        m.key(DialogKey::Enter);
        if (!c.chosen.empty()) {
            EXPECT_EQ(m.outcome(), FileDialogModel::Outcome::Chosen) << c.typed;
            EXPECT_EQ(m.chosenPath(), c.chosen) << c.typed;
            continue;
        }
        EXPECT_EQ(m.outcome(), FileDialogModel::Outcome::Open) << c.typed;
        EXPECT_EQ(m.folder(), c.folder) << c.typed;
        EXPECT_EQ(!m.status().empty(), c.refused) << c.typed << ": " << m.status();
        EXPECT_EQ(m.typedText().empty(), !c.refused) << "a refused path stays for correcting: " << c.typed;
    }
}

// Typed text highlights the first row whose name starts with it, ignoring case: "B" finds b.wav at
// row 4. After "x" the text matches no row, so the highlight stays and Enter does nothing. Two
// Backspaces empty the text, then "vint" finds Vintage/ at row 2 and Enter opens it.
TEST_F(FileDialogFixture, ANameBeingTypedHighlightsItsFirstMatchWhichEnterOpens)
{
    tree.folder("cabs/Vintage");
    FileDialogModel m(request(tree.path("cabs/")));
    ASSERT_EQ(rowNames(m), (std::vector<std::string>{"../", "sub/", "Vintage/", "a.wav", "b.wav"}));
    m.type("B");
    EXPECT_EQ(m.selection(), 4);
    m.type("x"); // matches nothing: the highlight stays
    EXPECT_EQ(m.selection(), 4);
    m.key(DialogKey::Enter);
    EXPECT_EQ(m.outcome(), FileDialogModel::Outcome::Open) << "\"bx\" names nothing";
    m.key(DialogKey::Backspace);
    m.key(DialogKey::Backspace);
    m.type("vint");
    EXPECT_EQ(m.selection(), 2);
    m.key(DialogKey::Enter);
    EXPECT_EQ(m.folder(), tree.path("cabs/Vintage/"));

    // Enter acts on the highlighted match even when the typed text is only a prefix: "a" chooses
    // a.wav.
    FileDialogModel exact(request(tree.path("cabs/")));
    exact.type("a");
    exact.key(DialogKey::Enter);
    EXPECT_EQ(exact.chosenPath(), tree.path("cabs/a.wav"));
}

TEST_F(FileDialogFixture, BackspaceTakesBackTypedCharactersWholeBeforeItGoesUp)
{
    FileDialogModel m(request(tree.path("cabs/")));
    m.type("ab\xC3\xA9"); // "abé": the last character is two bytes
    m.type("\t\x7F");    // control characters type nothing
    EXPECT_EQ(m.typedText(), "ab\xC3\xA9");
    // One Backspace takes both bytes of the last character, leaving "ab".
    m.key(DialogKey::Backspace);
    EXPECT_EQ(m.typedText(), "ab");
    // These two take "b" and then "a". The folder is unchanged while typed text remains.
    m.key(DialogKey::Backspace);
    m.key(DialogKey::Backspace);
    EXPECT_EQ(m.typedText(), "");
    EXPECT_EQ(m.folder(), tree.path("cabs/"));
    // With no typed text, Backspace goes up from cabs/ to the tree's folder.
    m.key(DialogKey::Backspace);
    EXPECT_EQ(m.folder(), tree.path(""));
}

// Escape cancels even while the typed text names a real file, and no path is reported.
TEST_F(FileDialogFixture, EscapeAndCancelChooseNothing)
{
    FileDialogModel m(request(tree.path("cabs/")));
    m.type("a.wav");
    m.key(DialogKey::Escape);
    EXPECT_EQ(m.outcome(), FileDialogModel::Outcome::Cancelled);
    EXPECT_EQ(m.chosenPath(), "");
}

// A start that is missing, names a file, uses a drive letter with backslashes, or is relative
// falls back to home with a "Cannot open" message. An empty start goes to home with no message.
TEST_F(FileDialogFixture, AStartFolderThatCannotBeReadStartsAtHomeAndSaysSo)
{
    tree.file("plain.wav");
    for (const std::string& start : {tree.path("nowhere/"), tree.path("plain.wav"), std::string("C:\\IR\\Cabs\\"),
                                    std::string("relative/folder/")}) {
        FileDialogModel m(request(start));
        EXPECT_EQ(m.folder(), tree.path("home/")) << start;
        EXPECT_NE(m.status().find("Cannot open"), std::string::npos) << start;
    }
    FileDialogModel none(request(""));
    EXPECT_EQ(none.folder(), tree.path("home/"));
    EXPECT_EQ(none.status(), "") << "no start folder is no fault";
}

TEST_F(FileDialogFixture, WithoutAUsableHomeItStartsAtTheRoot)
{
    // HOME now names a folder that does not exist, and the start folder is missing too, so the
    // model ends at "/". This ScopedHome is undone before the fixture's own.
    ScopedHome gone(tree.path("no-home/"));
    FileDialogModel m(request(tree.path("nowhere/")));
    EXPECT_EQ(m.folder(), "/");
}

// A folder with no permissions cannot be listed, so activating it keeps the current folder and
// reports "Cannot open". Restoring 0700 lets the folder be used again. TempTree's destructor also
// unlocks folders before removing them.
TEST_F(FileDialogFixture, AFolderThatCannotBeOpenedIsRefusedInPlace)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    tree.folder("cabs/locked");
    chmod(tree.path("cabs/locked").c_str(), 0);
    FileDialogModel m(request(tree.path("cabs/")));
    // Rows are ../, locked/, sub/, ..., since "locked" sorts before "sub".
    m.activate(1); // "locked" sorts first
    EXPECT_EQ(m.folder(), tree.path("cabs/"));
    EXPECT_NE(m.status().find("Cannot open"), std::string::npos);
    chmod(tree.path("cabs/locked").c_str(), 0700);
}

// A 63-character name is chosen and a 64-character one is refused with "Name too long". A
// maxPathLength one short of a.wav's full path refuses that file with "Path too long". Each
// over-long choice leaves the dialog open rather than returning a cut-down path.
TEST_F(FileDialogFixture, ChoicesTooLongToStoreAreRefusedNotShortened)
{
    const std::string longest(59, 'n'); // + ".wav" = 63 characters, the most a program stores
    tree.file("cabs/" + longest + ".wav");
    tree.file("cabs/" + longest + "x.wav");
    FileDialogModel fits(request(tree.path("cabs/")));
    fits.type(longest + ".wav");
    fits.key(DialogKey::Enter);
    EXPECT_EQ(fits.chosenPath(), tree.path("cabs/" + longest + ".wav"));

    FileDialogModel tooLong(request(tree.path("cabs/")));
    tooLong.type(longest + "x.wav");
    tooLong.key(DialogKey::Enter);
    EXPECT_EQ(tooLong.outcome(), FileDialogModel::Outcome::Open);
    EXPECT_NE(tooLong.status().find("Name too long"), std::string::npos);

    FileDialogRequest shortPaths = request(tree.path("cabs/"));
    shortPaths.maxPathLength = tree.path("cabs/a.wav").size() - 1;
    FileDialogModel pathTooLong(shortPaths);
    pathTooLong.type("a.wav");
    pathTooLong.key(DialogKey::Enter);
    EXPECT_EQ(pathTooLong.outcome(), FileDialogModel::Outcome::Open);
    EXPECT_NE(pathTooLong.status().find("Path too long"), std::string::npos);
}

// 500 files plus the way up make 501 rows in a view of 20. End selects 500 with the view at 481
// (501 - 20). PageUp moves 19 rows to 481, which is still in view. The next PageUp reaches 462,
// which lies above the view, so the view starts there. scrollTo(0.5) gives (481 + 1) / 2 = 241.
// Scrolls past either end stop at 0 or 481.
TEST_F(FileDialogFixture, ManyFilesScrollWithTheHighlightAndTheWheel)
{
    const int count = 500;
    for (int i = 0; i < count; ++i) {
        char name[32];
        // Three digits keep the text order equal to the numeric order.
        std::snprintf(name, sizeof(name), "many/ir%03d.wav", i);
        tree.file(name);
    }
    FileDialogModel m(request(tree.path("many/")));
    const int rows = count + 1; // with the way up
    ASSERT_EQ(static_cast<int>(m.rows().size()), rows);
    m.setVisibleRows(20);
    EXPECT_EQ(m.firstVisible(), 0);

    m.key(DialogKey::End);
    EXPECT_EQ(m.selection(), rows - 1);
    EXPECT_EQ(m.firstVisible(), rows - 20);
    m.key(DialogKey::PageUp);
    EXPECT_EQ(m.selection(), rows - 1 - 19);
    EXPECT_EQ(m.firstVisible(), rows - 20);
    m.key(DialogKey::PageUp);
    EXPECT_EQ(m.selection(), rows - 1 - 38);
    EXPECT_EQ(m.firstVisible(), m.selection());

    m.key(DialogKey::Home);
    EXPECT_EQ(m.firstVisible(), 0);
    m.scroll(3);
    EXPECT_EQ(m.firstVisible(), 3);
    EXPECT_EQ(m.selection(), 0) << "the wheel moves the view only";
    m.scroll(-10);
    EXPECT_EQ(m.firstVisible(), 0);
    m.scrollTo(1.0);
    EXPECT_EQ(m.firstVisible(), rows - 20);
    m.scrollTo(0.5);
    EXPECT_EQ(m.firstVisible(), (rows - 20 + 1) / 2);
    m.scroll(100000);
    EXPECT_EQ(m.firstVisible(), rows - 20);

    // With more visible rows than rows, the only possible first row is 0.
    m.setVisibleRows(600); // a window taller than the list
    EXPECT_EQ(m.firstVisible(), 0);
}

// One step down from the bottom row of the view scrolls the view with it, for a single Down
// and a whole PageDown, at the top of the list and after the wheel has moved the view, and
// on views so short that a page is one row.
TEST_F(FileDialogFixture, OneStepDownFromTheViewsBottomRowKeepsTheHighlightInView)
{
    // Sixty files plus the way up make 61 rows, enough for every view size and wheel offset below.
    for (int i = 0; i < 60; ++i)
        tree.file("many/ir" + std::to_string(100 + i) + ".wav");
    // A one-row view makes a page a single row. The wheel offset of 7 starts the view away from
    // the top of the list.
    for (const int shown : {1, 2, 20})
        for (const int wheel : {0, 7})
            for (const DialogKey key : {DialogKey::Down, DialogKey::PageDown}) {
                FileDialogModel m(request(tree.path("many/")));
                m.setVisibleRows(shown);
                m.scroll(wheel);
                // The last row the view shows, which the step down must move past while the view
                // follows.
                const int bottom = m.firstVisible() + shown - 1;
                m.select(bottom);
                ASSERT_EQ(m.selection(), bottom);
                m.key(key);
                SCOPED_TRACE("rows " + std::to_string(shown) + ", wheel " + std::to_string(wheel) +
                             (key == DialogKey::Down ? ", Down" : ", PageDown"));
                EXPECT_GT(m.selection(), bottom);
                EXPECT_GE(m.selection(), m.firstVisible());
                EXPECT_LT(m.selection(), m.firstVisible() + m.visibleRows());
            }
}

// The same as the window sees it: the model learns its page from the layout, and after a
// step down from the bottom row the highlight is drawn whole inside the list, where a click
// finds that very row. Window sizes whose list height is no whole number of rows included.
TEST_F(FileDialogFixture, TheHighlightSteppedDownFromTheBottomRowIsDrawnWholeInsideTheList)
{
    for (int i = 0; i < 60; ++i)
        tree.file("many/ir" + std::to_string(100 + i) + ".wav");
    constexpr uint32_t kHighlightPixel = 0xFF3C5AA0; // the highlight colour as the canvas stores it
    // The default size, the minimum size, and 400x333, whose list height is no whole number of
    // rows.
    for (const auto& size : {std::pair{kFileDialogWidth, kFileDialogHeight},
                             std::pair{kFileDialogMinWidth, kFileDialogMinHeight}, std::pair{400, 333}})
        for (const DialogKey key : {DialogKey::Down, DialogKey::PageDown}) {
            SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second) +
                         (key == DialogKey::Down ? ", Down" : ", PageDown"));
            FileDialogModel m(request(tree.path("many/")));
            Canvas canvas(size.first, size.second);
            const FileDialogLayout layout = layoutFileDialog(canvas.width(), canvas.height());
            m.setVisibleRows(layout.visibleRows());
            // Starts on the bottom row of the view that the layout allows.
            m.select(m.firstVisible() + m.visibleRows() - 1);
            m.key(key);
            // Lays the dialog out again from the same canvas size, so the drawing uses the same
            // layout the model's page came from.
            drawFileDialog(m, layoutFileDialog(canvas.width(), canvas.height()), canvas);

            // The highlight's band down the row's first column, inside the list's frame.
            const int x = layout.list.left + 1;
            int top = -1, bottom = -1;
            // Scans one column for the highlight colour. top is the first matching y and bottom is
            // one past the last, so a single band is assumed.
            for (int y = 0; y < canvas.height(); ++y)
                if (canvas.pixels().at(x, y) == kHighlightPixel) {
                    if (top < 0)
                        top = y;
                    bottom = y + 1;
                }
            ASSERT_GE(top, 0) << "no highlighted row drawn";
            // The band must be a whole row tall and lie strictly inside the list's frame lines.
            EXPECT_EQ(bottom - top, layout.rowHeight);
            EXPECT_GT(top, layout.list.top);
            EXPECT_LT(bottom, layout.list.bottom);
            // A point 4 pixels in from the column, at the band's middle height, has to hit the
            // highlighted row itself.
            const FileDialogHit hit = hitFileDialog(m, layout, CPoint(x + 4, (top + bottom) / 2));
            EXPECT_EQ(hit.kind, FileDialogHit::Row);
            EXPECT_EQ(hit.row, m.selection());
        }
}

// Bytes FF FE form no UTF-8. The row keeps the raw name, and Enter on row 1 returns a path with
// the same bytes.
TEST_F(FileDialogFixture, NamesThatAreNoUtf8AreListedAndChosenByTheirOwnBytes)
{
    const std::string odd = "amp\xFF\xFE.wav";
    tree.file("odd/" + odd);
    FileDialogModel m(request(tree.path("odd/")));
    ASSERT_EQ(m.rows().size(), 2u);
    EXPECT_EQ(m.rows()[1].name, odd);
    m.key(DialogKey::Enter);
    EXPECT_EQ(m.chosenPath(), tree.path("odd/" + odd));
}

// Each valid character becomes one mark however many bytes it takes. Each byte that is not part of
// a valid character, such as a cut-short, overlong or surrogate sequence, becomes one "?". Control
// characters become "?" as well.
TEST(FileDialogText, NamesAreShownInPrintableAsciiOneMarkPerCharacter)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain name.wav", "plain name.wav"},
        {"caf\xC3\xA9.wav", "caf?.wav"},                   // two-byte character
        {"\xE2\x82\xAC" "5", "?5"},                         // three bytes
        {"\xF0\x9F\x8E\xB8" "riff", "?riff"},               // four bytes
        {"\xFF\xFE.wav", "??.wav"},                         // bytes that start no character
        {"\xE2\x82", "??"},                                 // a character cut short
        {"\xC0\xAF", "??"},                                 // an overlong "/"
        {"\xED\xA0\x80", "???"},                            // a surrogate
        {"tab\there\x1B", "tab?here?"},                     // control characters
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(displayName(name), shown) << name;
}

// The width counts the three dots. With false the start is kept: "a-long-" plus "..." makes 10.
// With true the end is kept: "..." plus "pulses/". A width below 3 leaves only as many dots as
// fit.
TEST(FileDialogText, LongTextsAreCutWithAnEllipsisAtTheEndThatMattersLess)
{
    EXPECT_EQ(fitText("short", 5, false), "short");
    EXPECT_EQ(fitText("a-long-file-name.wav", 10, false), "a-long-...");
    EXPECT_EQ(fitText("/home/user/impulses/", 10, true), "...pulses/");
    EXPECT_EQ(fitText("abcdef", 2, false), "..");
}

// Purely textual: "//" and "." collapse, ".." removes the previous part and never climbs above
// "/". The flag decides whether the result ends in "/".
TEST(FileDialogText, PathsAreNormalisedAsText)
{
    const std::tuple<std::string, bool, std::string> cases[] = {
        {"/", true, "/"},
        {"/a/b/", true, "/a/b/"},
        {"/a//b/./c", false, "/a/b/c"},
        {"/a/b/../c/", true, "/a/c/"},
        {"/../..", true, "/"},
        {"/a/b/..", false, "/a"},
    };
    for (const auto& [path, asFolder, expected] : cases)
        EXPECT_EQ(normalisePath(path, asFolder), expected) << path;
}

// With the offscreen variable removed, run still returns 0 at once when DISPLAY names a server
// that is not there or is unset. The return buffer and the file name stay as they were. The
// ScopedEnvs are undone in reverse order.
TEST(FileSelectorWithoutDisplay, CancelsAtOnce)
{
    VstFileType wave("Wave File", "WAVE", "wav", "wav", "audio/wav", "audio/x-wav");
    char returnPath[CFileSelector::kReturnPathSize] = "unchanged";
    VstFileSelect request;
    request.nbFileTypes = 1;
    request.fileTypes = &wave;
    request.returnPath = returnPath;
    CFileSelector selector(nullptr);
    ScopedEnv windowed(kOffscreenVariable, nullptr);
    ScopedEnv nowhere("DISPLAY", ":9999"); // no server there
    EXPECT_EQ(selector.run(&request), 0);
    ScopedEnv none("DISPLAY", nullptr);
    EXPECT_EQ(selector.run(&request), 0);
    EXPECT_STREQ(returnPath, "unchanged");
    EXPECT_STREQ(selector.getFileName(), "");
}
