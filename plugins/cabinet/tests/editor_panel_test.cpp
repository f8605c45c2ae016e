// The cabinet editor's panel: where every control lies and what it shows, drawn offscreen and
// compared with the pictures composed here, and the value flow in both directions.
#include "editor_fixture.h"
#include "text_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace drelk;
using namespace drelk_test;

namespace {

// The panel's size in pixels: the host must be told this size by effEditGetRect, the offscreen
// shot must have it, and background resource 128 is expected to be 850 by 520.
constexpr int kWidth = 850;
constexpr int kHeight = 520;

// Kind picks which editor lookup finds the view in viewOf. It also picks how the render test takes
// a frame from a picture strip, and which placements textArea leaves out of the pixel comparison.
enum class Kind { Knob, Switch, Kick, List, ValueLabel, FolderLabel };

// Slot 1's controls and labels as the panel lays them out; slot k moves by (step c, 123 r),
// c = k mod 2, r = k div 2. tag: the control's tag, or for a label the index it shows.
struct SlotPlacement {
    Kind kind;
    int tag;
    CRect rect;
    // Horizontal offset for the slots in the right column. It is 475 for most entries but 63 for
    // the tag-36 switch, so slot 2's copy of that switch lands at 425..483.
    int columnStep;
    // Background resource IDs for slots in the left column (even k) and the right column (odd k);
    // the folder label uses 20 on the left and 14 on the right.
    int pictureLeft, pictureRight;
};
const SlotPlacement kSlot[] = {
    {Kind::Kick, 18, CRect(20, 122, 37, 139), 475, 1, 1},
    {Kind::Switch, 74, CRect(20, 141, 37, 158), 475, 22, 22},
    {Kind::Kick, 56, CRect(39, 141, 56, 158), 475, 2, 2},
    {Kind::Kick, 62, CRect(335, 141, 352, 158), 475, 3, 3},
    {Kind::FolderLabel, -1, CRect(40, 122, 352, 139), 475, 20, 14},
    {Kind::Switch, 36, CRect(362, 115, 420, 158), 63, 7, 9},
    {Kind::Switch, 68, CRect(23, 178, 50, 205), 475, 5, 5},
    {Kind::Switch, 0, CRect(68, 174, 90, 209), 475, 8, 10},
    {Kind::Knob, 42, CRect(109, 171, 149, 211), 475, 4, 4},
    {Kind::Knob, 24, CRect(162, 171, 202, 211), 475, 4, 4},
    {Kind::Knob, 30, CRect(215, 171, 255, 211), 475, 4, 4},
    {Kind::Knob, 12, CRect(266, 171, 306, 211), 475, 4, 4},
    {Kind::Knob, 6, CRect(312, 171, 352, 211), 475, 4, 4},
    {Kind::ValueLabel, 68, CRect(18, 210, 54, 223), 475, 16, 16},
    {Kind::ValueLabel, 0, CRect(58, 210, 100, 223), 475, 16, 16},
    {Kind::ValueLabel, 42, CRect(104, 210, 154, 223), 475, 16, 16},
    {Kind::ValueLabel, 24, CRect(159, 210, 205, 223), 475, 16, 16},
    {Kind::ValueLabel, 30, CRect(210, 210, 260, 223), 475, 16, 16},
    {Kind::ValueLabel, 12, CRect(265, 210, 307, 223), 475, 16, 16},
    {Kind::ValueLabel, 6, CRect(312, 210, 352, 223), 475, 16, 16},
    {Kind::List, 50, CRect(58, 141, 333, 158), 475, 15, 15},
};

// The flat form used by the tests, with slot offsets, tags and the column's picture already
// applied.
struct Placement {
    Kind kind;
    int tag;
    CRect rect;
    int picture; // 0: none
};
// Controls outside the six slots. There are eleven of them, so the panel has 11 + 6 × 21 = 137
// placements in all. The tag-80 list has picture 0, so the render test skips it.
const Placement kSingles[] = {
    {Kind::Switch, 49, CRect(743, 26, 767, 58), 6},      {Kind::ValueLabel, 49, CRect(735, 61, 775, 76), 16},
    {Kind::Switch, 81, CRect(394, 171, 451, 205), 11},   {Kind::Switch, 82, CRect(394, 294, 451, 328), 12},
    {Kind::Switch, 83, CRect(394, 417, 451, 451), 13},   {Kind::Switch, 84, CRect(362, 209, 379, 226), 23},
    {Kind::Switch, 85, CRect(466, 209, 483, 226), 23},   {Kind::Knob, 48, CRect(686, 21, 726, 61), 4},
    {Kind::ValueLabel, 48, CRect(686, 61, 726, 76), 16}, {Kind::List, 80, CRect(639, 27, 669, 52), 0},
    {Kind::ValueLabel, 80, CRect(633, 61, 678, 76), 16},
};

// Puts the singles first, then slots 1 to 6 in order. The render test pastes pictures in this
// order within each pass.
std::vector<Placement> allPlacements()
{
    std::vector<Placement> all(std::begin(kSingles), std::end(kSingles));
    for (int k = 0; k < 6; ++k)
        for (const SlotPlacement& p : kSlot) {
            CRect r = p.rect;
            // k % 2 picks the column and k / 2 the row, 123 pixels apart: k = 5 gives column 1,
            // row 2, so the offset is (columnStep, 246).
            r.offset((k % 2) * p.columnStep, (k / 2) * 123);
            // A folder label's tag becomes -1 - k (slot 1 → -1, slot 6 → -6), so viewOf and the
            // render test can recover the slot from it. Every other tag is shifted by k.
            all.push_back({p.kind, p.tag < 0 ? -1 - k : p.tag + k, r, k % 2 ? p.pictureRight : p.pictureLeft});
        }
    return all;
}

// Value labels are looked up by parameter index, folder labels by 0-based slot (-1 - tag), and
// everything else by control tag.
CView* viewOf(SDEditor* gui, const Placement& p)
{
    if (p.kind == Kind::ValueLabel)
        return gui->labelForIndex(p.tag);
    if (p.kind == Kind::FolderLabel)
        return gui->folderLabelOf(-1 - p.tag);
    return gui->controlForTag(p.tag);
}

// Rectangles compared as (left, top, right, bottom).
std::vector<int> edges(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Reads the whole file one byte at a time. If the file cannot be opened, the buffer stays empty
// and decodePng gets a size of zero.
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

// Pixels where text may be drawn: inside labels and lists.
bool textArea(const std::vector<Placement>& all, int x, int y)
{
    // Scans all placements for every pixel. Text comes from font rendering, which the composed
    // picture does not reproduce, so these pixels are checked separately by counting ink.
    for (const Placement& p : all)
        if ((p.kind == Kind::ValueLabel || p.kind == Kind::FolderLabel || p.kind == Kind::List) &&
            p.rect.pointInside(CPoint(x, y)))
            return true;
    return false;
}

} // namespace

using EditorPanel = EditorTest;

TEST_F(EditorPanel, EveryControlLiesWhereThePanelPutsIt)
{
    ERect* r = nullptr;
    // The editor rectangle must be available before the editor is opened.
    ASSERT_EQ(dispatch(effEditGetRect, 0, &r), 1);
    EXPECT_EQ(r->right - r->left, kWidth);
    EXPECT_EQ(r->bottom - r->top, kHeight);
    openEditor();
    const std::vector<Placement> all = allPlacements();
    // The two counts together mean the frame holds exactly the placed views and no others.
    EXPECT_EQ(all.size(), 137u);
    EXPECT_EQ(gui()->getFrame()->getNbViews(), 137);
    for (const Placement& p : all) {
        CView* v = viewOf(gui(), p);
        ASSERT_NE(v, nullptr) << p.tag;
        EXPECT_EQ(edges(v->getViewSize()), edges(p.rect)) << p.tag;
        // A view without a background counts as picture 0, which is how Placement marks "no
        // picture".
        EXPECT_EQ(v->getBackground() ? v->getBackground()->getResourceID() : 0, p.picture) << p.tag;
        // Labels are looked up by index and hold no tag, so only controls get the tag check and
        // the cast.
        if (p.kind != Kind::ValueLabel && p.kind != Kind::FolderLabel) {
            EXPECT_EQ(static_cast<CControl*>(v)->getTag(), p.tag);
        }
    }
    // Three rectangles quoted for slot 6.
    EXPECT_EQ(edges(gui()->controlForTag(11)->getViewSize()), edges(CRect(787, 417, 827, 457)));
    // Tag 5 is the tag-0 switch in slot 6 (k = 5): (68+475, 174+246, 90+475, 209+246) = (543, 420,
    // 565, 455).
    EXPECT_EQ(edges(gui()->controlForTag(5)->getViewSize()), edges(CRect(543, 420, 565, 455)));
    // Tag 41 is the tag-36 switch in slot 6, which uses the 63-pixel column step: (362+63,
    // 115+246, 420+63, 158+246) = (425, 361, 483, 404).
    EXPECT_EQ(edges(gui()->controlForTag(41)->getViewSize()), edges(CRect(425, 361, 483, 404)));
}

TEST_F(EditorPanel, PicturesHaveTheirSizesAndTheTransparentOnesStayTransparent)
{
    struct Size {
        int id, width, height;
        bool transparent;
    };
    // The knob strip is 40 × 8040, which is 201 frames of 40 rows. That matches the render test's
    // frame index lround(v × 200), which runs from 0 to 200.
    const Size sizes[] = {{128, 850, 520, false}, {1, 17, 17, false},  {2, 17, 17, false},  {3, 17, 17, false},
                          {4, 40, 8040, false},   {5, 27, 54, false},  {6, 24, 64, false},  {7, 58, 86, false},
                          {8, 22, 70, false},     {9, 58, 86, false},  {10, 22, 70, false}, {11, 57, 68, false},
                          {12, 57, 68, false},    {13, 57, 68, false}, {14, 312, 17, false}, {15, 275, 17, true},
                          {16, 45, 15, true},     {20, 312, 17, false}, {22, 17, 34, false}, {23, 17, 34, false}};
    for (const Size& s : sizes) {
        const auto image = loadResourceImage(s.id);
        EXPECT_EQ(image->width, s.width) << s.id;
        EXPECT_EQ(image->height, s.height) << s.id;
        // A picture counts as clear when the top byte of every pixel, its alpha, is zero. Only
        // pictures 15 and 16 (list and value label backgrounds) are expected to be clear.
        const bool clear = std::all_of(image->pixels.begin(), image->pixels.end(), [](uint32_t p) { return (p >> 24) == 0; });
        EXPECT_EQ(clear, s.transparent) << s.id;
    }
    // Neighbouring knob frames differ, so a frame off by one is seen.
    const auto knob = loadResourceImage(4);
    // One knob frame is 40 × 40 = 1600 pixels, so this compares frame 100 with frame 101.
    EXPECT_FALSE(std::equal(knob->pixels.begin() + 100 * 1600, knob->pixels.begin() + 101 * 1600,
                            knob->pixels.begin() + 101 * 1600));
}

TEST_F(EditorPanel, OpensWithTheProgramsValuesTextsAndLists)
{
    struct Case {
        float latency;
        const char* entry;
    };
    // Each latency value must select its list entry: 0.75 gives 512, 0.6 gives 256, 0.3 gives 128,
    // and 0 gives 64.
    for (const Case& c : {Case{0.75f, "512"}, Case{0.6f, "256"}, Case{0.3f, "128"}, Case{0.0f, "64"}}) {
        fx->attachEditorLink(nullptr); // the value as sent, not the quarter
        fx->setParameter(kLatency, c.latency);
        // The link is restored before opening, so the editor hears later changes again.
        fx->attachEditorLink(gui());
        openEditor();
        COptionMenu* latency = gui()->latencyMenu();
        ASSERT_NE(latency, nullptr);
        EXPECT_STREQ(latency->entryText(latency->getCurrent()), c.entry) << c.latency;
        EXPECT_EQ(latency->getNbEntries(), 4);
        // Closing each round makes the next open build new views from the new value.
        dispatch(effEditClose);
    }
    fx->setParameter(kSolo + 2, 1.0f);
    fx->setParameter(kPan, 0.25f);
    openEditor();
    EXPECT_EQ(gui()->controlForTag(kSolo + 2)->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(gui()->controlForTag(kPan)->getValue(), 0.25f);
    // Slot 1's pan at 0.25 must read "50 %L".
    EXPECT_STREQ(gui()->labelForIndex(kPan)->getText(), "50 %L");
    EXPECT_STREQ(gui()->labelForIndex(kOnOff)->getText(), "ON");
    // No folder for slot 4: its list is empty and it and its step buttons take no click.
    EXPECT_EQ(gui()->fileListOf(3)->getNbEntries(), 0);
    EXPECT_FALSE(gui()->fileListOf(3)->getMouseEnabled());
    EXPECT_FALSE(gui()->previousButtonOf(3)->getMouseEnabled());
    EXPECT_FALSE(gui()->nextButtonOf(3)->getMouseEnabled());
}

TEST_F(EditorPanel, ControlsFollowThePluginNotTheValueSent)
{
    openEditor();
    const std::string panBefore = gui()->labelForIndex(kPan)->getText();
    gui()->setParameter(3, 0.9f); // the plug-in's Phase4 is still 0
    // The editor's setParameter takes the plug-in's own value rather than the 0.9 passed in, so
    // the switch stays at 0.
    EXPECT_EQ(gui()->controlForTag(3)->getValue(), 0.0f);
    // A host-side change reaches the open editor's control and label at once, with no idle call
    // between.
    fx->setParameter(kVolume + 1, 0.25f);
    EXPECT_FLOAT_EQ(gui()->controlForTag(kVolume + 1)->getValue(), 0.25f);
    EXPECT_STREQ(gui()->labelForIndex(kVolume + 1)->getText(), "0.250");
    fx->setParameter(kChannelCab + 5, 1.0f);
    EXPECT_STREQ(gui()->labelForIndex(kChannelCab + 5)->getText(), "RIGHT");

    // Latency changes only its label; list and notification indexes change no control.
    COptionMenu* latency = gui()->latencyMenu();
    // The list is moved to entry 2 first, so the check can tell whether a parameter change moves
    // it back.
    latency->setCurrent(2);
    gui()->setParameter(kLatency, 0.0f);
    EXPECT_EQ(latency->getCurrent(), 2);
    EXPECT_STREQ(gui()->labelForIndex(kLatency)->getText(), " 1.5 ms");
    // Indexes 52 and 7777, with the out-of-range value 3.0, must neither fill slot 3's list nor
    // touch any label.
    for (int index : {52, 7777}) {
        gui()->setParameter(index, 3.0f);
        EXPECT_EQ(gui()->fileListOf(2)->getNbEntries(), 0);
    }
    EXPECT_EQ(gui()->labelForIndex(kPan)->getText(), panBefore);
}

TEST_F(EditorPanel, EveryValueLabelHoldsItsLongestTextApartFromItsNeighbours)
{
    // Apart: at least this many pixels between neighbouring labels, and a pixel inside each edge.
    constexpr int kGap = 4;
    openEditor();
    std::vector<CRect> boxes;
    for (int index = 0; index < kNumParams; ++index) {
        CTextLabel* label = gui()->labelForIndex(index);
        if (!label)
            continue;
        const CRect box = label->getViewSize();
        boxes.push_back(box);
        // Every text the parameter shows from 0 to 1, at rates from the lowest to the highest.
        int widest = 0;
        std::string widestText;
        // The sample rate changes the displayed texts, so the widest text is searched at three
        // rates.
        for (float rate : {8000.0f, 44100.0f, 192000.0f}) {
            fx->setSampleRate(rate);
            // Steps 0 to 1000 give 1001 values from 0 to 1 in steps of 0.001.
            for (int step = 0; step <= 1000; ++step) {
                fx->setParameter(index, step / 1000.0f);
                char text[64] = {};
                fx->getParameterDisplay(index, text);
                if (textWidth(text) > widest) {
                    widest = textWidth(text);
                    widestText = text;
                }
            }
        }
        // Two pixels are kept back from the box width, which leaves one free pixel inside each
        // edge.
        EXPECT_LE(widest, box.width() - 2) << index << " \"" << widestText << "\"";
    }
    // Every ordered pair is checked, so each pair is tested twice. The self-skip compares
    // addresses, so two equal boxes from different labels would still be tested against each other
    // and fail.
    for (const CRect& a : boxes)
        for (const CRect& b : boxes) {
            if (&a == &b)
                continue;
            const bool apart = b.left >= a.right + kGap || a.left >= b.right + kGap || b.top >= a.bottom ||
                               a.top >= b.bottom;
            EXPECT_TRUE(apart) << a.left << "," << a.top << " and " << b.left << "," << b.top;
        }
}

TEST_F(EditorPanel, GesturesReachThePlugin)
{
    openEditor();
    click(gui()->controlForTag(kPhase + 1));
    // A click on slot 2's phase switch sets the parameter to 1, and its label reads "INVERT".
    EXPECT_EQ(fx->getParameter(kPhase + 1), 1.0f);
    EXPECT_STREQ(gui()->labelForIndex(kPhase + 1)->getText(), "INVERT");
    click(gui()->controlForTag(kLinkIr + 2));
    EXPECT_EQ(fx->getParameter(kLinkIr + 2), 1.0f);
    EXPECT_EQ(fx->getParameter(kPan + 5), 1.0f) << "the link set the pair up";
    EXPECT_FLOAT_EQ(gui()->controlForTag(kPan + 5)->getValue(), 1.0f);
    // A knob drag: 100 pixels up from 0.5 is half the range.
    CControl* knob = gui()->controlForTag(kVolume + 4);
    const CRect r = knob->getViewSize();
    CFrame* frame = gui()->getFrame();
    // The press is at the knob's centre (20, 20), and the move ends 50 pixels above it. By the
    // 100-pixel rule that is a quarter of the range: 0.5 + 0.25 = 0.75.
    frame->mouseDown(CPoint(r.left + 20, r.top + 20));
    frame->mouseMoved(CPoint(r.left + 20, r.top - 30));
    frame->mouseUp(CPoint(r.left + 20, r.top - 30));
    EXPECT_FLOAT_EQ(fx->getParameter(kVolume + 4), 0.75f);
    // The latency list decides the block size while it exists.
    gui()->latencyMenu()->choose(3, 4);
    EXPECT_EQ(fx->currentBlockSize(), 512);
    EXPECT_EQ(fx->getParameter(kLatency), 1.0f);
    fx->setParameter(kLatency, 0.1f); // a host value gives way to the list
    EXPECT_EQ(fx->currentBlockSize(), 512);
    // The label still follows the host's value, even though the block size does not.
    EXPECT_STREQ(gui()->labelForIndex(kLatency)->getText(), "11.6 ms");

    // Tag 86 belongs to no panel control, so the editor must drop this change and leave parameter
    // 86 at 0.
    COnOffButton stray(CRect(0, 0, 1, 1), gui(), 86);
    stray.setValue(1.0f);
    gui()->valueChanged(nullptr, &stray);
    EXPECT_EQ(fx->getParameter(86), 0.0f);
}

TEST_F(EditorPanel, ClosedEditorIgnoresEverything)
{
    // Before the first open there is no frame, so both calls must find nothing to update.
    fx->setParameter(kVolume, 0.3f);
    gui()->setParameter(kVolume, 0.3f);
    EXPECT_EQ(gui()->controlForTag(kVolume), nullptr);
    openEditor();
    dispatch(effEditClose);
    // After close the frame is gone, and every lookup must return null rather than a freed view.
    EXPECT_EQ(gui()->getFrame(), nullptr);
    EXPECT_EQ(gui()->controlForTag(kVolume), nullptr);
    EXPECT_EQ(gui()->fileListOf(0), nullptr);
    // These calls on a closed editor must run without touching the old views.
    fx->setParameter(kVolume, 0.4f);
    dispatch(effEditIdle);
}

TEST_F(EditorPanel, OffscreenRenderMatchesThePicturesComposedAtTheirPlaces)
{
    // A fresh editor, then one with files in three slots.
    for (int withFiles = 0; withFiles < 2; ++withFiles) {
        if (withFiles) {
            // Each slot's file is a pulse with a different delay. It is loaded through the dialog
            // by a click on that slot's load button, in an editor opened and closed just for that
            // load.
            for (int slot : {1, 4, 6}) {
                const std::string file = pulseFile("ir" + std::to_string(slot) + ".wav", slot);
                answerDialogWith(file);
                openEditor();
                click(gui()->controlForTag(kLoadButton + slot - 1));
                dispatch(effEditClose);
            }
            // Values chosen so that one knob in each of two slots and two switches show frames
            // other than the defaults.
            fx->setParameter(kVolume + 3, 0.37f);
            fx->setParameter(kFreqHp + 5, 0.81f);
            fx->setParameter(kPhase + 2, 1.0f);
            fx->setParameter(kBlendIr + 1, 1.0f);
        }
        const std::string path = ::testing::TempDir() + "cabinet_editor_render.png";
        // Removing any older file first means a render that writes nothing cannot pass by reading
        // an old shot.
        std::remove(path.c_str());
        // The variable is set only around this one open and idle. SetUp clears it, so the other
        // tests draw nothing to disk.
        setenv(kOffscreenVariable, path.c_str(), 1);
        openEditor();
        dispatch(effEditIdle);
        unsetenv(kOffscreenVariable);
        const Image shot = readPng(path);
        std::remove(path.c_str());
        ASSERT_EQ(shot.width, kWidth);
        ASSERT_EQ(shot.height, kHeight);

        const std::vector<Placement> all = allPlacements();
        // The expected picture starts from the background and gets each control's picture blended
        // over it.
        Image expected = *loadResourceImage(128);
        // Copies rows frame × frameHeight + y of the strip, clipped to both the frame height and
        // the target rectangle, and blends them over what is already there.
        auto paste = [&](const Image& strip, int frame, int frameHeight, const CRect& at) {
            for (int y = 0; y < frameHeight && y < at.height(); ++y)
                for (int x = 0; x < strip.width && x < at.width(); ++x) {
                    uint32_t& d = expected.pixels[size_t(at.top + y) * kWidth + size_t(at.left + x)];
                    d = blendOver(d, strip.at(x, frame * frameHeight + y));
                }
        };
        // In the order the panel adds them: everything but the lists, then the lists.
        for (int pass = 0; pass < 2; ++pass)
            for (const Placement& p : all) {
                // Pass 0 takes everything except lists and pass 1 takes only lists; placements
                // with picture 0 are skipped in both.
                if ((p.kind == Kind::List) != (pass == 1) || !p.picture)
                    continue;
                const Image& strip = *loadResourceImage(p.picture);
                // Value labels also look up their tag as a parameter, but they always use the
                // single frame 0.
                const float v = std::clamp(fx->getParameter(p.tag), 0.0f, 1.0f);
                // Knob frame: for example, v = 0.37 gives lround(74.0) = 74, which is strip rows
                // 2960 to 2999. A switch strip is split into two halves, and a value of 0.5 or
                // more takes the lower half.
                if (p.kind == Kind::Knob)
                    paste(strip, int(std::lround(v * 200)), 40, p.rect);
                else if (p.kind == Kind::Switch)
                    paste(strip, v >= 0.5f ? 1 : 0, strip.height / 2, p.rect);
                else
                    paste(strip, 0, strip.height, p.rect);
                // The lists' sunken style: a frame line in their (black) frame colour.
                if (p.kind == Kind::List)
                    for (int y = p.rect.top; y < p.rect.bottom; ++y)
                        for (int x = p.rect.left; x < p.rect.right; ++x)
                            if (y == p.rect.top || y == p.rect.bottom - 1 || x == p.rect.left || x == p.rect.right - 1)
                                expected.pixels[size_t(y) * kWidth + x] = 0xFF000000u;
            }
        // The expected pixel is forced opaque before comparing, because the composed alpha may be
        // lower than the shot's.
        int mismatches = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!textArea(all, x, y))
                    mismatches += (expected.pixels[size_t(y) * kWidth + x] | 0xFF000000u) != shot.pixels[size_t(y) * kWidth + x];
        // Any differing pixel outside the text areas fails the test, whether or not files are
        // loaded.
        EXPECT_EQ(mismatches, 0) << withFiles;

        // Text: the value labels always, folder labels and lists only for the slots with files.
        auto inked = [&](const CRect& r) {
            // Counts pixels in the rectangle where the shot differs from the composed picture.
            // More than 10 counts as drawn text.
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    n += (expected.pixels[size_t(y) * kWidth + x] | 0xFF000000u) != shot.pixels[size_t(y) * kWidth + x];
            return n;
        };
        for (const Placement& p : all) {
            // A folder label's tag -1 - k gives -tag = k + 1, the slot number. A slot list's tag
            // 50 + k gives tag - 49, the slot number. The tag-80 latency list and all other views
            // get 0.
            const int slot = p.kind == Kind::FolderLabel ? -p.tag : p.kind == Kind::List && p.tag < 80 ? p.tag - 49 : 0;
            const bool hasFile = slot == 1 || slot == 4 || slot == 6;
            if (p.kind == Kind::ValueLabel) {
                EXPECT_GT(inked(p.rect), 10) << p.tag;
            } else if (slot) {
                // Folder labels and file lists must show text exactly when their slot got a file.
                EXPECT_EQ(inked(p.rect) > 10, withFiles && hasFile) << slot;
            }
        }
        dispatch(effEditClose);
    }
}

TEST_F(EditorPanel, AThousandOpensAndClosesLeaveNothingBehind)
{
    // The returned path is not used. The file is expected at folder.file("a.wav"), which the next
    // line gives the dialog.
    pulseFile("a.wav", 1);
    answerDialogWith(folder.file("a.wav"));
    openEditor();
    // One loaded file means each reopen builds a filled slot list, not only empty ones.
    click(gui()->controlForTag(kLoadButton));
    dispatch(effEditClose);
    for (int i = 0; i < 1000; ++i) {
        openEditor();
        // An idle call at i = 0, 100, …, 900, ten in all, so idle runs on some of the new frames.
        if (i % 100 == 0)
            dispatch(effEditIdle);
        dispatch(effEditClose);
    }
    // A close the host forgot: destroying the plug-in frees the open frame.
    openEditor();
}

TEST_F(EditorPanel, KnobModeIsAlwaysLinear)
{
    for (VstIntPtr mode : {0, 1, 2, 7}) {
        // Resetting knobMode to 0 first means the check sees the value the dispatch wrote, not one
        // left over from the previous round.
        AEffGUIEditor::knobMode = 0;
        EXPECT_EQ(dispatch(effSetEditKnobMode, mode), 1);
        // Every mode the host asks for, including the unknown 7, must end up as linear, and every
        // call must return 1.
        EXPECT_EQ(AEffGUIEditor::knobMode, kLinearMode);
    }
}
