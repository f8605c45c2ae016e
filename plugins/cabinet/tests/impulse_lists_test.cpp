// The impulse file lists: folder listing and labels, the load button, list picks and
// previous/next through the open editor, link partners, the three notifications, recall into
// a fresh instance, and list changes that arrive on another thread.
#include "editor_fixture.h"
#include "fitted_text.h"
#include "held_file.h"
#include "impulse_lists.h"
#include "text_metrics.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace drelk;
using namespace drelk_test;

namespace {

std::string repeat(char c, size_t n) { return std::string(n, c); }

// A record whose six slots name files of one folder, as a chunk would bring it; the list
// positions are those of the test folders, whose files are a.wav, b.wav and c.wav.
CabProgramRecord recordNaming(const std::string& folder, const char* const names[6])
{
    CabProgramRecord r;
    initProgramRecord(r);
    for (int s = 0; s < 6; ++s) {
        if (!names[s])
            continue;
        std::snprintf(r.folder[s], sizeof(r.folder[s]), "%s", folder.c_str());
        std::snprintf(r.fileName[s], sizeof(r.fileName[s]), "%s", names[s]);
        r.listIndex[s] = names[s][0] - 'a';
    }
    return r;
}

} // namespace

TEST(ImpulseFolder, ListsWavFilesSortedIgnoringCaseWithoutDirectoriesOrUnstorableNames)
{
    TempFolder dir;
    const std::string name63 = repeat('m', 59) + ".wav";
    const std::string name64 = repeat('n', 60) + ".wav";
    const std::string name70 = repeat('p', 66) + ".wav";
    for (const std::string& n : {std::string("b.WAV"), std::string("a.wav"), std::string("C.Wav"), std::string("LLL.wav"),
                                 std::string("D_UPPER.WAV"), std::string("a_lower.wav"), std::string("notes.txt"),
                                 std::string("d.wave"), name63, name64, name70})
        writeFile(dir.file(n), {0});
    mkdir(dir.file("x.wav").c_str(), 0700);
    // The order the open-file dialog shows them in.
    const std::vector<std::string> expected = {"a.wav", "a_lower.wav", "b.WAV", "C.Wav", "D_UPPER.WAV", "LLL.wav", name63};
    EXPECT_EQ(listImpulseFolder(dir.path().c_str()), expected);

    // A list holds the first 1024 files.
    TempFolder many;
    for (int i = 0; i < 1030; ++i) {
        char n[16];
        std::snprintf(n, sizeof(n), "%04d.wav", i);
        writeFile(many.file(n), {0});
    }
    const std::vector<std::string> first = listImpulseFolder(many.path().c_str());
    ASSERT_EQ(first.size(), 1024u);
    EXPECT_EQ(first.back(), "1023.wav");

    // Folders that give nothing: missing, not a folder, too long for the search pattern,
    // without the final separator (its files would be loaded as "folderName.wav").
    EXPECT_TRUE(listImpulseFolder((dir.path() + "missing/").c_str()).empty());
    const std::string unterminated = dir.path().substr(0, dir.path().size() - 1);
    EXPECT_TRUE(listImpulseFolder(unterminated.c_str()).empty()) << unterminated;
    EXPECT_TRUE(listImpulseFolder("").empty());
    std::string deep = dir.path();
    while (deep.size() <= 1018)
        deep += "d/";
    EXPECT_TRUE(listImpulseFolder(deep.c_str()).empty());
}

TEST(ImpulseFolder, LabelsKeepTheEndOfTheFolderWithinTheirWidth)
{
    const std::string sep(1, kFolderSeparator);
    const std::string folder = sep + "Audio Library" + sep + "Impulse Responses" + sep + "Vintage" + sep + "Closed Back" + sep;
    const std::string lastTwo = "..." + sep + "Vintage" + sep + "Closed Back" + sep;
    const std::string last = "..." + sep + "Closed Back" + sep;
    auto width = [](const std::string& text) { return textWidth(text.c_str()); };
    const struct {
        std::string folder;
        int width;
        std::string label;
    } cases[] = {
        {folder, width(folder), folder},
        // Cut before the separator that keeps the most folders that fit.
        {folder, width(folder) - 1, "..." + sep + "Impulse Responses" + sep + "Vintage" + sep + "Closed Back" + sep},
        {folder, width(lastTwo), lastTwo},
        {folder, width(lastTwo) - 1, last},
        // Not even the last folder fits: its last characters.
        {folder, width("...Back" + sep), "...Back" + sep},
        {"nothing-but-a-name", width("...a-name"), "...a-name"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fittedFolderLabel(c.folder.c_str(), c.width), c.label) << c.folder << " in " << c.width;

    // Every width: the label fits and ends as the folder does.
    for (int w = width("...Back" + sep); w < width(folder) + 8; ++w) {
        const std::string label = fittedFolderLabel(folder.c_str(), w);
        EXPECT_LE(width(label), w);
        const std::string shown = label.compare(0, 3, "...") == 0 ? label.substr(3) : label;
        EXPECT_GT(shown.size(), 1u) << w;
        EXPECT_EQ(folder.compare(folder.size() - shown.size(), shown.size(), shown), 0) << label;
    }
}

TEST(ImpulseFolder, TextsTooWideEndOrStartWithAnEllipsis)
{
    const std::string name = repeat('L', 59) + ".wav";
    const int w = textWidth("LLLLLLLL...");
    EXPECT_EQ(fitKeepingStart(name, w), "LLLLLLLL...");
    EXPECT_EQ(fitKeepingEnd(name, textWidth("...L.wav")), "...L.wav");
    EXPECT_EQ(fitKeepingStart("a.wav", textWidth("a.wav")), "a.wav");
    EXPECT_EQ(fitKeepingEnd("a.wav", textWidth("a.wav")), "a.wav");
}

class FileLists : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        pulseFile("a.wav", 1);
        pulseFile("b.wav", 2);
        pulseFile("c.wav", 3);
    }
    // Chooses a file for slot (1..6) through its load button.
    void loadThroughDialog(int slot, const std::string& name)
    {
        answerDialogWith(folder.file(name));
        click(gui()->controlForTag(kLoadButton + slot - 1));
    }
    std::string storedName(int slot) { return record().fileName[slot - 1]; }
    std::string storedFolder(int slot) { return record().folder[slot - 1]; }
    int storedIndex(int slot) { return record().listIndex[slot - 1]; }
};

TEST_F(FileLists, LoadButtonChoosesAFileAndFillsTheList)
{
    openEditor();
    answerDialogWith(""); // cancelled
    click(gui()->controlForTag(kLoadButton));
    EXPECT_EQ(storedName(1), "");
    EXPECT_TRUE(fx->slotIsEnabled(0)) << "the slot is enabled all the same";
    EXPECT_EQ(requests, std::vector<std::string>{"<none>"}) << "an empty slot's dialog has no folder";
    EXPECT_EQ(requestTitles[0], "Test for open file selector");

    loadThroughDialog(1, "b.wav");
    EXPECT_EQ(storedFolder(1), folder.path());
    EXPECT_EQ(storedName(1), "b.wav");
    EXPECT_EQ(storedIndex(1), 1);
    EXPECT_EQ(slotSpectrum(1), spectrumOf(folder.file("b.wav")));
    EXPECT_EQ(entries(0), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(current(0), "b.wav");
    EXPECT_TRUE(gui()->fileListOf(0)->getMouseEnabled());
    EXPECT_TRUE(gui()->nextButtonOf(0)->getMouseEnabled());
    EXPECT_EQ(gui()->folderLabelOf(0)->getText(), SDEditor::folderLabelFor(folder.path().c_str()));
    EXPECT_EQ(gui()->folderCopyOf(0), folder.path());

    loadThroughDialog(1, "c.wav");
    EXPECT_EQ(requests.back(), folder.path()) << "the next dialog starts in the slot's folder";
    EXPECT_EQ(requestFiles.back(), "b.wav") << "on the file the slot plays";
    EXPECT_EQ(requestFiles.front(), "<none>");

    // A chosen name too long for a program is a cancel: nothing stored or loaded.
    const std::string longName = repeat('q', 60) + ".wav";
    pulseFile(longName, 4);
    loadThroughDialog(1, longName);
    EXPECT_EQ(storedName(1), "c.wav");
    EXPECT_EQ(slotSpectrum(1), spectrumOf(folder.file("c.wav")));
}

TEST_F(FileLists, OnlyTheEditorsOwnButtonOpensTheDialog)
{
    openEditor();
    answerDialogWith(folder.file("a.wav"));
    fx->setParameter(kBypassCab + 2, 0.0f);
    fx->setParameter(kLoadButton + 2, 1.0f); // automation on the editor's thread
    std::thread automation([&] { fx->setParameter(kLoadButton + 3, 1.0f); });
    automation.join();
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(fx->slotIsEnabled(2));
    EXPECT_TRUE(fx->slotIsEnabled(3));
    EXPECT_EQ(storedName(3), "");
}

// A host that sends every automated value straight back, from inside the report.
VstIntPtr VSTCALLBACK echoingHost(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float value)
{
    if (opcode == audioMasterAutomate && e)
        e->setParameter(e, index, value);
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST_F(FileLists, APressOpensOneDialogAlsoForAHostThatEchoesAutomation)
{
    fx.reset(new Drelk(echoingHost));
    openEditor();
    answerDialogWith(folder.file("b.wav"));
    click(gui()->controlForTag(kLoadButton + 1));
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(storedName(2), "b.wav");
    EXPECT_TRUE(fx->slotIsEnabled(1));
}

TEST_F(FileLists, PickPreviousAndNextLoadTheEntryAndStoreIt)
{
    openEditor();
    loadThroughDialog(2, "a.wav");
    pick(1, 2);
    EXPECT_EQ(storedName(2), "c.wav");
    EXPECT_EQ(storedIndex(2), 2);
    EXPECT_EQ(slotSpectrum(2), spectrumOf(folder.file("c.wav")));

    const struct {
        int tag;
        const char* name;
        int index;
    } steps[] = {{kNextCab + 1, "a.wav", 0},     {kNextCab + 1, "b.wav", 1}, {kPreviousCab + 1, "a.wav", 0},
                 {kPreviousCab + 1, "c.wav", 2}, {kNextCab + 1, "a.wav", 0}};
    for (const auto& s : steps) {
        click(gui()->controlForTag(s.tag));
        EXPECT_EQ(storedName(2), s.name) << s.tag;
        EXPECT_EQ(storedIndex(2), s.index);
        EXPECT_EQ(current(1), s.name);
        EXPECT_EQ(slotSpectrum(2), spectrumOf(folder.file(s.name)));
    }
    EXPECT_EQ(storedFolder(2), folder.path());
}

TEST_F(FileLists, StepsOnAnEmptyListKeepTheStoredName)
{
    openEditor();
    loadThroughDialog(1, "a.wav");
    remove(folder.file("a.wav").c_str());
    remove(folder.file("b.wav").c_str());
    remove(folder.file("c.wav").c_str());
    fx->setParameter(kNotifySlotLoaded, 1.0f); // refilled from the now empty folder
    EXPECT_TRUE(gui()->fileListOf(0)->getMouseEnabled()) << "an empty folder still enables";
    EXPECT_EQ(gui()->fileListOf(0)->getNbEntries(), 0);
    fx->setParameter(kNextCab, 1.0f);
    EXPECT_EQ(storedName(1), "a.wav");
    EXPECT_EQ(storedIndex(1), 0);
    fx->setParameter(kPreviousCab, 1.0f);
    EXPECT_EQ(storedName(1), "a.wav");
    EXPECT_EQ(storedIndex(1), -1);
    fx->setParameter(kFileList, 0.0f);
    EXPECT_EQ(storedName(1), "a.wav");
}

TEST_F(FileLists, LinkPartnersFollow)
{
    openEditor();
    loadThroughDialog(2, "c.wav");
    loadThroughDialog(1, "a.wav");
    fx->setParameter(kLinkIr, 1.0f); // both now play slot 1's file and store it
    ASSERT_EQ(storedName(2), "a.wav");

    // A pick in slot 1: slot 2 plays it and its list shows it, its record keeps its own.
    click(gui()->controlForTag(kNextCab + 1)); // slot 2 steps alone to b.wav
    ASSERT_EQ(storedName(2), "b.wav");
    ASSERT_EQ(storedName(1), "b.wav") << "the linked partner plays the stepped file";
    pick(0, 2);
    EXPECT_EQ(storedName(1), "c.wav");
    EXPECT_EQ(slotSpectrum(2), spectrumOf(folder.file("c.wav")));
    EXPECT_EQ(current(1), "c.wav");
    EXPECT_EQ(storedName(2), "b.wav");
    EXPECT_EQ(storedIndex(2), 2);

    // Previous on slot 1: slot 2 loads the same file and its own list steps back as well.
    click(gui()->controlForTag(kPreviousCab));
    EXPECT_EQ(storedName(1), "b.wav");
    EXPECT_EQ(slotSpectrum(2), spectrumOf(folder.file("b.wav")));
    EXPECT_EQ(current(1), "b.wav");
    EXPECT_EQ(storedName(2), "b.wav");
    EXPECT_EQ(storedIndex(2), 1);

    // The load button with Link IR3&4: both slots store and list the file; only 3 is enabled.
    fx->setParameter(kLinkIr + 1, 1.0f);
    fx->setParameter(kBypassCab + 3, 0.0f);
    loadThroughDialog(3, "c.wav");
    for (int slot : {3, 4}) {
        EXPECT_EQ(storedName(slot), "c.wav");
        EXPECT_EQ(storedFolder(slot), folder.path());
        EXPECT_EQ(current(slot - 1), "c.wav");
        EXPECT_EQ(slotSpectrum(slot), spectrumOf(folder.file("c.wav")));
    }
    EXPECT_TRUE(fx->slotIsEnabled(2));
    EXPECT_FALSE(fx->slotIsEnabled(3));
}

TEST_F(FileLists, NotificationsRefillClearAndCopyFolders)
{
    const char* names[6] = {"a.wav", "b.wav", "c.wav", "a.wav", "b.wav", "c.wav"};
    CabProgramRecord r = recordNaming(folder.path(), names);
    ASSERT_EQ(fx->setChunk(&r, kProgramRecordBytes, true), 1);
    openEditor();
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(current(k), names[k]) << k;

    // Which slot 7777 refills: exactly halfway between two selects none.
    const struct {
        float value;
        int slot; // 0: none
    } cases[] = {{0.0f, 1}, {1.0f, 1},  {1.49f, 1}, {1.5f, 0}, {1.51f, 2}, {2.5f, 0}, {3.0f, 3},
                 {4.5f, 0}, {5.49f, 5}, {5.5f, 0},  {5.6f, 6}, {6.0f, 6},  {9.0f, 6}};
    for (const auto& c : cases) {
        for (int s = 1; s <= 6; ++s)
            fx->setParameter(kNotifySlotEmpty, float(s));
        for (int k = 0; k < 6; ++k)
            ASSERT_EQ(gui()->fileListOf(k)->getNbEntries(), 0);
        EXPECT_EQ(gui()->folderLabelOf(0)->getText(), std::string());
        EXPECT_FALSE(gui()->previousButtonOf(5)->getMouseEnabled());
        fx->setParameter(kNotifySlotLoaded, c.value);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(gui()->fileListOf(k)->getNbEntries(), k + 1 == c.slot ? 3 : 0) << c.value << " slot " << k + 1;
    }

    // 9999 copies folders longer than 2 characters and every list index.
    const char* none[6] = {};
    CabProgramRecord empty = recordNaming(folder.path(), none);
    empty.listIndex[2] = 7;
    ASSERT_EQ(fx->setChunk(&empty, kProgramRecordBytes, true), 1);
    EXPECT_EQ(gui()->folderCopyOf(2), folder.path()) << "kept from the earlier program";
    EXPECT_EQ(gui()->listIndexCopyOf(2), 7);
    EXPECT_EQ(gui()->fileListOf(2)->getNbEntries(), 0) << "a slot without a file is emptied";
}

TEST_F(FileLists, ListOperationsActOnlyWhileOpen)
{
    char name[kListNameBytes] = "kept";
    int index = 42;
    gui()->readCabSelection(1, &index, name);
    gui()->nextCab(1, name, &index);
    gui()->previousCab(1, name, &index);
    EXPECT_STREQ(name, "kept");
    EXPECT_EQ(index, 42);
    EXPECT_EQ(gui()->latencyIndex(0.75f), 3);
    EXPECT_EQ(gui()->latencyIndex(0.2f), 0);
    openEditor();
    gui()->latencyMenu()->setCurrent(2);
    gui()->valueChanged(nullptr, gui()->latencyMenu());
    EXPECT_EQ(gui()->latencyIndex(0.2f), 2) << "the list decides while it exists";
}

TEST_F(FileLists, ABankSavedWithFilesComesBackWithListsAndLabels)
{
    openEditor();
    loadThroughDialog(1, "b.wav");
    loadThroughDialog(4, "c.wav");
    loadThroughDialog(6, "a.wav");
    void* data = nullptr;
    const int size = fx->getChunk(&data, false);
    ASSERT_EQ(size, kBankBytes);
    const std::vector<char> bank(static_cast<char*>(data), static_cast<char*>(data) + size);
    struct Shown {
        std::vector<std::string> entries;
        std::string current, label;
        bool enabled;
    };
    std::vector<Shown> before;
    for (int k = 0; k < 6; ++k)
        before.push_back({entries(k), current(k), gui()->folderLabelOf(k)->getText(),
                          gui()->fileListOf(k)->getMouseEnabled()});

    // A fresh instance, its editor open, then the song's bank.
    fx.reset(new Drelk(testHost));
    openEditor();
    ASSERT_EQ(fx->setChunk(const_cast<char*>(bank.data()), size, false), 1);
    dispatch(effEditIdle);
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(entries(k), before[size_t(k)].entries) << k;
            EXPECT_EQ(current(k), before[size_t(k)].current) << k;
            EXPECT_EQ(gui()->folderLabelOf(k)->getText(), before[size_t(k)].label) << k;
            EXPECT_EQ(gui()->fileListOf(k)->getMouseEnabled(), before[size_t(k)].enabled) << k;
        }
        EXPECT_EQ(slotSpectrum(4), spectrumOf(folder.file("c.wav")));
        // And once more after closing and opening the editor.
        dispatch(effEditClose);
        openEditor();
    }
}

TEST_F(FileLists, AnEditorOpenedAfterARecallShowsTheFileThatPlays)
{
    // Saved when the folder held other files (or sorted them otherwise): slot 1's stored
    // position names another file than its stored name, and the recall comes while the editor
    // is closed.
    const char* names[6] = {"c.wav", "b.wav", nullptr, nullptr, nullptr, nullptr};
    CabProgramRecord r = recordNaming(folder.path(), names);
    r.listIndex[0] = 0;
    r.listIndex[1] = 7;
    ASSERT_EQ(fx->setChunk(&r, kProgramRecordBytes, true), 1);
    openEditor();
    EXPECT_EQ(current(0), "c.wav");
    EXPECT_EQ(current(1), "b.wav");
    click(gui()->nextButtonOf(0));
    EXPECT_EQ(storedName(1), "a.wav") << "next steps on from the file that played";
}

TEST_F(FileLists, ChangesFromAnotherThreadShowAtTheNextIdle)
{
    const char* names[6] = {"a.wav", nullptr, nullptr, nullptr, nullptr, nullptr};
    CabProgramRecord r = recordNaming(folder.path(), names);
    openEditor();
    std::thread host([&] {
        ASSERT_EQ(fx->setChunk(&r, kProgramRecordBytes, true), 1);
        fx->setParameter(kVolume + 2, 0.125f);
    });
    host.join();
    // Not yet on the controls: they belong to the editor's thread.
    EXPECT_EQ(gui()->fileListOf(0)->getNbEntries(), 0);
    EXPECT_FLOAT_EQ(gui()->controlForTag(kVolume + 2)->getValue(), 0.5f);
    dispatch(effEditIdle);
    EXPECT_EQ(current(0), "a.wav");
    EXPECT_EQ(gui()->folderLabelOf(0)->getText(), SDEditor::folderLabelFor(folder.path().c_str()));
    EXPECT_FLOAT_EQ(gui()->controlForTag(kVolume + 2)->getValue(), 0.125f);
    EXPECT_STREQ(gui()->labelForIndex(kVolume + 2)->getText(), "0.125");
}

TEST_F(FileLists, APickFromAListRefilledOnAnotherThreadLoadsNoOtherFile)
{
    const char* names[6] = {"a.wav", nullptr, nullptr, nullptr, nullptr, nullptr};
    CabProgramRecord r = recordNaming(folder.path(), names);
    openEditor();
    ASSERT_EQ(fx->setChunk(&r, kProgramRecordBytes, true), 1);
    ASSERT_EQ(current(0), "a.wav");
    // Another thread brings a program whose slot 1 lies in another folder; the list on the
    // screen still shows the old folder until the next idle, and the user picks from it.
    const std::string other = folder.path() + "other/";
    mkdir(other.c_str(), 0700);
    pulseFile("other/x.wav", 1);
    impulseFile("other/y.wav", {1.0, -0.9});
    const char* otherNames[6] = {"x.wav", nullptr, nullptr, nullptr, nullptr, nullptr};
    CabProgramRecord moved = recordNaming(other, otherNames);
    moved.listIndex[0] = 0;
    std::thread host([&] { ASSERT_EQ(fx->setChunk(&moved, kProgramRecordBytes, true), 1); });
    host.join();
    pick(0, 1); // "b.wav" on the screen
    EXPECT_NE(storedName(1), "y.wav") << "the second entry of a list the user never saw";
    EXPECT_EQ(slotSpectrum(1), spectrumOf(other + "x.wav")) << "the program's own file plays on";
    dispatch(effEditIdle);
    EXPECT_EQ(entries(0), (std::vector<std::string>{"x.wav", "y.wav"}));
}

TEST_F(FileLists, EditorOpensAndClosesWhileAnotherThreadLoads)
{
    const char* names[6] = {"a.wav", "b.wav", "c.wav", nullptr, "a.wav", nullptr};
    CabProgramRecord r = recordNaming(folder.path(), names);
    std::atomic<bool> stop{false};
    // The host's chunk calls (which reload every file and refill every list) and list
    // notifications on one thread, the editor's life on another.
    std::thread host([&] {
        AEffect* e = fx->getAeffect();
        for (int i = 0; !stop; ++i) {
            e->dispatcher(e, effSetChunk, 1, kProgramRecordBytes, &r, 0.0f);
            fx->setParameter(kNotifySlotEmpty, float(1 + i % 6));
        }
    });
    for (int i = 0; i < 200; ++i) {
        openEditor();
        dispatch(effEditIdle);
        dispatch(effEditClose);
    }
    stop = true;
    host.join();
    openEditor();
    fx->setChunk(&r, kProgramRecordBytes, true);
    EXPECT_EQ(current(2), "c.wav");
}

TEST_F(FileLists, AudioKeepsRunningWhileTheDialogIsOpenAndTheFileLoads)
{
    constexpr long kBlocks = 50;
    std::vector<double> impulse(4000);
    for (size_t i = 0; i < impulse.size(); ++i)
        impulse[i] = std::exp(-double(i) / 300.0) * std::sin(double(i) * 0.01);
    const std::string big = impulseFile("big.wav", impulse);
    openEditor();
    loadThroughDialog(1, "a.wav");

    mirox::testing::AudioThread audio(hostBlocks());
    // The user takes as long as the audio thread needs for its blocks, and the file's open
    // is held as long again.
    mirox::testing::BlockStretch whileOpen, whileRead;
    gui()->setFileChooser([&](VstFileSelect& request) -> long {
        whileOpen = audio.awaitBlocks(kBlocks);
        std::snprintf(request.returnPath, size_t(request.sizeReturnPath), "%s", big.c_str());
        return 1;
    });
    HeldFile held(big);
    ASSERT_TRUE(held.held());
    std::thread reader([&] {
        if (held.awaitOpener())
            whileRead = audio.awaitBlocks(kBlocks);
        held.release();
    });
    click(gui()->controlForTag(kLoadButton));
    reader.join();
    const mirox::testing::AudioReport report = audio.stop();
    EXPECT_EQ(storedName(1), "big.wav");
    // No block waited for the dialog or the read, and the slot kept sounding: no lock is held
    // while the dialog is open or the file is read.
    EXPECT_TRUE(whileOpen.complete);
    EXPECT_EQ(whileOpen.silent, 0);
    EXPECT_TRUE(whileRead.complete);
    EXPECT_EQ(whileRead.silent, 0);
    EXPECT_EQ(report.nonFiniteSamples, 0);
}

TEST_F(FileLists, AHostClosingTheEditorDuringTheDialogFreesNothingInUse)
{
    openEditor();
    // As a host that handles its window messages while the system's dialog is up.
    gui()->setFileChooser([&](VstFileSelect& request) -> long {
        dispatch(effEditClose);
        // And opened and closed once more before the dialog returns.
        dispatch(effEditOpen);
        dispatch(effEditClose);
        std::snprintf(request.returnPath, size_t(request.sizeReturnPath), "%s", folder.file("b.wav").c_str());
        return 1;
    });
    click(gui()->controlForTag(kLoadButton + 1));
    EXPECT_EQ(gui()->getFrame(), nullptr);
    EXPECT_EQ(storedName(2), "b.wav") << "the chosen file is still loaded and stored";
    EXPECT_EQ(slotSpectrum(2), spectrumOf(folder.file("b.wav")));
    dispatch(effEditIdle); // the withdrawn panel goes now
    openEditor();
    EXPECT_EQ(entries(1), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
}

TEST_F(FileLists, AProgramChangedDuringTheDialogGetsTheChosenFile)
{
    openEditor();
    // The host's automation thread switches programs while the user is choosing a file.
    gui()->setFileChooser([&](VstFileSelect& request) -> long {
        std::thread host([&] { dispatch(effSetProgram, 3); });
        host.join();
        std::snprintf(request.returnPath, size_t(request.sizeReturnPath), "%s", folder.file("b.wav").c_str());
        return 1;
    });
    click(gui()->controlForTag(kLoadButton));
    ASSERT_EQ(fx->getProgram(), 3);
    EXPECT_EQ(storedName(1), "b.wav") << "the program in force keeps what the slot plays";
    EXPECT_EQ(storedFolder(1), folder.path());
    EXPECT_EQ(slotSpectrum(1), spectrumOf(folder.file("b.wav")));
    dispatch(effSetProgram, 0);
    EXPECT_EQ(storedName(1), "") << "the program left during the dialog is untouched";
}

TEST_F(FileLists, AnEntryThatCannotBeReadLeavesTheSlotSilentAndKeepsTheName)
{
    openEditor();
    loadThroughDialog(1, "a.wav");
    const std::vector<double> silent(size_t(fx->currentFftSize()), 0.0);
    // b.wav vanishes after the listing; c.wav is not a WAV at all.
    remove(folder.file("b.wav").c_str());
    writeFile(folder.file("c.wav"), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    for (long entry : {1L, 2L}) {
        pick(0, entry);
        EXPECT_EQ(storedName(1), entry == 1 ? "b.wav" : "c.wav");
        EXPECT_EQ(storedIndex(1), entry);
        EXPECT_EQ(slotSpectrum(1), silent) << entry;
    }
    pick(0, 0);
    EXPECT_NE(slotSpectrum(1), silent);
}

TEST_F(FileLists, AHostThatIdlesFromAnotherThreadStillSeesChanges)
{
    openEditor();
    loadThroughDialog(1, "a.wav");
    std::thread other([&] {
        dispatch(effEditIdle);
        fx->setParameter(kVolume, 0.75f);
        fx->setParameter(kNextCab, 1.0f);
        dispatch(effEditIdle);
        EXPECT_FLOAT_EQ(gui()->controlForTag(kVolume)->getValue(), 0.75f);
        EXPECT_EQ(current(0), "b.wav");
    });
    other.join();
}
