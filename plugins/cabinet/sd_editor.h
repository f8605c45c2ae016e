// The cabinet's skinned editor: six slot groups of file controls, switches, five knobs and seven
// value labels each, the link and blend switches between the slots, and the Output knob, the
// On/Off switch and the latency list at the top right. Every control's tag is the parameter it
// stands for.
//
// Threads: the host's interface thread (the editor's thread) opens, closes and idles the
// editor and delivers the user's gestures. The plug-in reaches the editor from whatever thread
// calls its setParameter. Off the editor's thread the editor touches no control: value and
// label updates wait for the next idle, and the file lists' operations work on the lists'
// state (impulse_lists.h), which the next idle shows.
#pragma once

#include "cab_editor_link.h"
#include "cab_params.h"
#include "impulse_lists.h"
#include "plugin_editor.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace drelk {

class SDEditor : public PluginEditor, public CabEditorLink {
public:
    explicit SDEditor(AudioEffect* effect);
    ~SDEditor() override;

    bool open(void* parentWindow) override;
    // The shared close, except while the load dialog runs (see releaseParkedFrame).
    void close() override;
    void idle() override;
    // Shows getParameter(index) on the index's control and its display text on its label;
    // value is not used.
    void setParameter(VstInt32 index, float value) override;
    void valueChanged(CDrawContext* context, CControl* control) override;

    // CabEditorLink: the file lists, the latency list and the load dialog.
    int latencyIndex(float value) override;
    void fillCabList(int tag, const char* folder) override;
    void selectCabByName(int tag, const char* fileName, int* listIndex) override;
    void clearCabList(int tag) override;
    void readCabSelection(int slot, int* listIndex, char* fileName) override;
    void previousCab(int slot, char* fileName, int* listIndex) override;
    void nextCab(int slot, char* fileName, int* listIndex) override;
    void setCabFolders(const char* const folders[6]) override;
    void setCabIndices(const int indices[6]) override;
    bool isLoadGesture(int slot) override;
    bool runFileDialog(const char* initialFolder, const char* initialFile, char* returnPath,
                       int returnPathBytes) override;

    // The folder label's text for a folder: fitted to the label's field.
    static std::string folderLabelFor(const char* folder);
    // The control of a parameter index while open, else null (tests and tools).
    CControl* controlForTag(int tag) const;
    // The value label showing an index, while open.
    CTextLabel* labelForIndex(int index) const;
    CTextLabel* folderLabelOf(int slot) const { return frame ? folderLabel[slot] : nullptr; }
    COptionMenu* fileListOf(int slot) const { return frame ? fileList[slot] : nullptr; }
    CKickButton* previousButtonOf(int slot) const { return frame ? previousButton[slot] : nullptr; }
    CKickButton* nextButtonOf(int slot) const { return frame ? nextButton[slot] : nullptr; }
    COptionMenu* latencyMenu() const { return frame ? latencyList : nullptr; }
    const char* folderCopyOf(int slot) const { return folderCopy[slot]; }
    int listIndexCopyOf(int slot) const { return listIndexCopy[slot]; }

    static constexpr int kTextBytes = 1024;

    // Stands in for the open-file dialog (tests): 1 with a chosen path in the request's
    // returnPath, 0 for a cancel. Empty: the system's own dialog.
    using FileChooser = std::function<long(VstFileSelect&)>;
    void setFileChooser(FileChooser chooser) { fileChooser = std::move(chooser); }

protected:
    void forgetControls() override;

private:
    long chooseFile(VstFileSelect& request);
    bool onEditorThread() const;
    // Shows a slot's list state on its controls now when on the editor's thread, else at the
    // next idle.
    void showSlot(int slot);
    void applySlot(int slot);
    void applyPendingSlots();
    void setLabelFromDisplay(CTextLabel* label, int index);
    void stepCab(int slot, char* fileName, int* listIndex, int step);
    // Runs change on slot k's list state under its lock while the lists are open, then shows
    // the slot when asked to; false (nothing run) for a slot outside 0..5 or while closed.
    template <typename Change> bool changeList(int k, bool show, Change change)
    {
        if (k < 0 || k >= 6)
            return false;
        {
            std::lock_guard<std::mutex> guard(listsLock);
            if (!listsOpen)
                return false;
            change(lists[k]);
        }
        if (show)
            showSlot(k);
        return true;
    }
    // The frame a close withdrew while a dialog ran: deleted once the dialog has returned.
    void releaseParkedFrame();

    COnOffButton* onOffButton = nullptr;
    COnOffButton* linkButton[3] = {};
    COnOffButton* blendButton[2] = {};
    COnOffButton* channelButton[6] = {};
    COnOffButton* phaseButton[6] = {};
    COnOffButton* soloButton[6] = {};
    CAnimKnob* panKnob[6] = {};
    CAnimKnob* lowpassKnob[6] = {};
    CAnimKnob* highpassKnob[6] = {};
    CAnimKnob* delayKnob[6] = {};
    CKickButton* loadButton[6] = {};
    CKickButton* previousButton[6] = {};
    CKickButton* nextButton[6] = {};
    COnOffButton* bypassButton[6] = {};
    CAnimKnob* outputKnob = nullptr;
    CAnimKnob* volumeKnob[6] = {};
    COptionMenu* fileList[6] = {};
    COptionMenu* latencyList = nullptr;
    CTextLabel* folderLabel[6] = {};
    CTextLabel* volumeLabel[6] = {};
    CTextLabel* panLabel[6] = {};
    CTextLabel* highpassLabel[6] = {};
    CTextLabel* lowpassLabel[6] = {};
    CTextLabel* delayLabel[6] = {};
    CTextLabel* channelLabel[6] = {};
    CTextLabel* phaseLabel[6] = {};
    CTextLabel* outputLabel = nullptr;
    CTextLabel* latencyLabel = nullptr;
    CTextLabel* onOffLabel = nullptr;
    CBitmap* background = nullptr;
    // The same controls and value labels by parameter index, while open.
    CControl* controlByTag[kNumParams] = {};
    CTextLabel* labelByIndex[kNumParams] = {};

    char folderCopy[6][kTextBytes] = {};
    char folderLabelText[6][kTextBytes] = {};
    int listIndexCopy[6] = {};
    char displayText[64] = {};

    // The lists' state, guarded by listsLock (a leaf: nothing else is locked under it).
    // listsOpen is true while the frame is open; the operations act on the lists only then.
    mutable std::mutex listsLock;
    SlotListState lists[6];
    bool listsOpen = false;
    long latencyEntry = -1;
    std::atomic<unsigned> slotsToShow{0};

    std::atomic<std::thread::id> editorThread{};
    // The slot (1..6) whose load button is being pressed on the editor's thread, else 0.
    int loadGestureSlot = 0;
    std::atomic<int> dialogsRunning{0};
    CFrame* parkedFrame = nullptr;
    FileChooser fileChooser;
};

} // namespace drelk
