#include "sd_editor.h"

#include "cab_params.h"
#include "drelk.h"
#include "fitted_text.h"

#include <algorithm>
#include <cstring>

namespace drelk {
namespace {

// Picture resources of the editor.
enum PictureId {
    kLoadPicture = 1,
    kPreviousPicture = 2,
    kNextPicture = 3,
    kKnobPicture = 4,
    kChannelPicture = 5,
    kOnOffPicture = 6,
    kBypassLeftPicture = 7,
    kPhaseLeftPicture = 8,
    kBypassRightPicture = 9,
    kPhaseRightPicture = 10,
    kLinkPicture = 11, // 11, 12, 13: one per pair
    kFolderRightPicture = 14,
    kFileListPicture = 15,
    kValueLabelPicture = 16,
    kFolderLeftPicture = 20,
    kSoloPicture = 22,
    kBlendPicture = 23,
};
constexpr int kPictureIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 22, 23};
constexpr int kPictureSlots = 24;

constexpr long kKnobFrames = 201;
constexpr CCoord kKnobFrameHeight = 40;
constexpr CCoord kKickFrameHeight = 17;
constexpr long kSwitchStyle = 0;
constexpr long kLabelStyle = 0;
constexpr long kListStyle = k3DIn | kCheckStyle;
constexpr const char* kLatencyEntries[] = {"64", "128", "256", "512"};
constexpr int kLatencyChoices = 4;

// Slot 1's rectangles; slot k lies in column k mod 2 and row k div 2 and moves by
// (kColumnStep c, kRowStep r), the Enable buttons by their own column step.
constexpr int kColumnStep = 475;
constexpr int kBypassColumnStep = 63;
constexpr int kRowStep = 123;

const CRect kLoadRect(20, 122, 37, 139);
const CRect kSoloRect(20, 141, 37, 158);
const CRect kPreviousRect(39, 141, 56, 158);
const CRect kNextRect(335, 141, 352, 158);
const CRect kFolderLabelRect(40, 122, 352, 139);
const CRect kFileListRect(58, 141, 333, 158);
const CRect kBypassRect(362, 115, 420, 158);
const CRect kChannelRect(23, 178, 50, 205);
const CRect kPhaseRect(68, 174, 90, 209);
const CRect kDelayKnobRect(109, 171, 149, 211);
const CRect kHighpassKnobRect(162, 171, 202, 211);
const CRect kLowpassKnobRect(215, 171, 255, 211);
const CRect kPanKnobRect(266, 171, 306, 211);
const CRect kVolumeKnobRect(312, 171, 352, 211);
// Each value label is as wide as its longest text and apart from its neighbours, each under
// its control; the knobs stand as far apart as their labels need.
const CRect kChannelLabelRect(18, 210, 54, 223);
const CRect kPhaseLabelRect(58, 210, 100, 223);
const CRect kDelayLabelRect(104, 210, 154, 223);
const CRect kHighpassLabelRect(159, 210, 205, 223);
const CRect kLowpassLabelRect(210, 210, 260, 223);
const CRect kPanLabelRect(265, 210, 307, 223);
const CRect kVolumeLabelRect(312, 210, 352, 223);
// Pixels kept clear between a field's text and each of its edges.
constexpr int kFieldTextMargin = 3;

const CRect kOnOffRect(743, 26, 767, 58);
const CRect kOnOffLabelRect(735, 61, 775, 76);
const CRect kLinkRects[3] = {CRect(394, 171, 451, 205), CRect(394, 294, 451, 328), CRect(394, 417, 451, 451)};
const CRect kBlendRects[2] = {CRect(362, 209, 379, 226), CRect(466, 209, 483, 226)};
const CRect kOutputKnobRect(686, 21, 726, 61);
const CRect kOutputLabelRect(686, 61, 726, 76);
const CRect kLatencyListRect(639, 27, 669, 52);
const CRect kLatencyLabelRect(633, 61, 678, 76);

CRect inSlot(const CRect& r, int k, int columnStep = kColumnStep)
{
    CRect moved = r;
    moved.offset((k % 2) * columnStep, (k / 2) * kRowStep);
    return moved;
}

int quarterOf(float value)
{
    return value < 0.25f ? 0 : value < 0.5f ? 1 : value < 0.75f ? 2 : 3;
}

bool isParameterTag(long tag) { return tag >= 0 && tag < kNumParams; }

void copyText(char* dst, size_t bytes, const std::string& text)
{
    const size_t n = std::min(text.size(), bytes - 1);
    std::memcpy(dst, text.data(), n);
    dst[n] = 0;
}

// A folder text from the plug-in, read no further than our copy holds.
size_t boundedLength(const char* text) { return text ? fieldLength(text, SDEditor::kTextBytes - 1) : 0; }

int fieldTextWidth(const CRect& field) { return field.width() - 2 * kFieldTextMargin; }

// A file list whose closed face ends a name too long for it with "...": the entries keep the
// whole names, which the plug-in reads back.
class ImpulseList : public COptionMenu {
public:
    using COptionMenu::COptionMenu;

    void draw(CDrawContext* context) override
    {
        drawBackdrop(context);
        const char* name = entryText(getCurrent());
        drawLine(context, fitKeepingStart(name ? name : "", fieldTextWidth(size)).c_str());
        setDirty(false);
    }
};

} // namespace

std::string SDEditor::folderLabelFor(const char* folder) { return fittedFolderLabel(folder, fieldTextWidth(kFolderLabelRect)); }

SDEditor::SDEditor(AudioEffect* owner) : PluginEditor(owner)
{
    background = new CBitmap(kBackgroundBitmapId);
    rect.left = 0;
    rect.top = 0;
    rect.right = static_cast<short>(background->getWidth());
    rect.bottom = static_cast<short>(background->getHeight());
}

SDEditor::~SDEditor()
{
    // A host may destroy the plug-in with the editor open.
    close();
    releaseParkedFrame();
    if (background)
        background->forget();
}

bool SDEditor::onEditorThread() const { return editorThread.load() == std::this_thread::get_id(); }

bool SDEditor::open(void* parentWindow)
{
    AEffGUIEditor::open(parentWindow);
    if (frame)
        close();
    if (dialogsRunning.load() == 0)
        releaseParkedFrame();
    editorThread.store(std::this_thread::get_id());

    CFrame* building = new CFrame(CRect(0, 0, background->getWidth(), background->getHeight()), parentWindow, this);
    building->setBackground(background);

    CBitmap* pictures[kPictureSlots] = {};
    for (int id : kPictureIds)
        pictures[id] = new CBitmap(id);

    auto knob = [&](const CRect& r, int tag) {
        auto* k = new CAnimKnob(r, this, tag, kKnobFrames, kKnobFrameHeight, pictures[kKnobPicture], CPoint(0, 0));
        k->setValue(effect->getParameter(tag));
        building->addView(k);
        controlByTag[tag] = k;
        return k;
    };
    auto toggle = [&](const CRect& r, int tag, int picture) {
        auto* b = new COnOffButton(r, this, tag, pictures[picture], kSwitchStyle);
        b->setValue(effect->getParameter(tag));
        building->addView(b);
        controlByTag[tag] = b;
        return b;
    };
    auto kick = [&](const CRect& r, int tag, int picture) {
        auto* b = new CKickButton(r, this, tag, kKickFrameHeight, pictures[picture], CPoint(0, 0));
        building->addView(b);
        controlByTag[tag] = b;
        return b;
    };
    auto valueLabel = [&](const CRect& r, int index) {
        effect->getParameterDisplay(index, displayText);
        auto* l = new CTextLabel(r, displayText, pictures[kValueLabelPicture], kLabelStyle);
        l->setFont(kNormalFontSmaller);
        l->setFontColor(kWhiteCColor);
        building->addView(l);
        labelByIndex[index] = l;
        return l;
    };

    onOffButton = toggle(kOnOffRect, kOnOff, kOnOffPicture);
    onOffLabel = valueLabel(kOnOffLabelRect, kOnOff);

    // The files the slots play: a stored list position may name another file once the
    // folder has changed, and a recall while the editor was closed re-derived none.
    char playing[6][kFileNameBytes];
    {
        // The plug-in answers with setCabFolders and setCabIndices; a chunk being loaded on
        // another thread holds this lock while it rewrites the folders.
        ChangeGuard guard(effect->changeLock());
        effect->setParameter(kNotifyFolders, 0.0f);
        const CabProgramRecord& r = static_cast<Drelk*>(effect)->currentRecord();
        for (int k = 0; k < 6; ++k)
            copyBounded(playing[k], r.fileName[k], kFileNameBytes);
    }
    char folders[6][kTextBytes];
    {
        std::lock_guard<std::mutex> guard(listsLock);
        listsOpen = true;
        for (int k = 0; k < 6; ++k) {
            lists[k].clear();
            std::memcpy(folders[k], folderCopy[k], kTextBytes);
            lists[k].label = folders[k];
        }
    }

    auto slotGroup = [&](int k) {
        const int column = k % 2;
        loadButton[k] = kick(inSlot(kLoadRect, k), kLoadButton + k, kLoadPicture);
        soloButton[k] = toggle(inSlot(kSoloRect, k), kSolo + k, kSoloPicture);
        previousButton[k] = kick(inSlot(kPreviousRect, k), kPreviousCab + k, kPreviousPicture);
        previousButton[k]->setMouseEnabled(false);
        nextButton[k] = kick(inSlot(kNextRect, k), kNextCab + k, kNextPicture);
        nextButton[k]->setMouseEnabled(false);
        folderLabel[k] = new CTextLabel(inSlot(kFolderLabelRect, k), folders[k],
                                        pictures[column ? kFolderRightPicture : kFolderLeftPicture], kLabelStyle);
        folderLabel[k]->setFont(kNormalFontSmaller);
        folderLabel[k]->setFontColor(kWhiteCColor);
        folderLabel[k]->setHoriAlign(kLeftText);
        building->addView(folderLabel[k]);
        fileList[k] = new ImpulseList(inSlot(kFileListRect, k), this, kFileList + k, pictures[kFileListPicture],
                                      nullptr, kListStyle);
        fileList[k]->setFont(kNormalFontSmaller);
        fileList[k]->setFontColor(kWhiteCColor);
        fileList[k]->setHoriAlign(kLeftText);
        fileList[k]->setMouseEnabled(false);
        controlByTag[kFileList + k] = fileList[k];
        if (boundedLength(folders[k]) > kShortestUsableName) {
            fillCabList(kFileList + k, folders[k]);
            int shownIndex = -1;
            selectCabByName(kFileList + k, playing[k], &shownIndex);
        }
        bypassButton[k] = toggle(inSlot(kBypassRect, k, kBypassColumnStep), kBypassCab + k,
                                 column ? kBypassRightPicture : kBypassLeftPicture);
        channelButton[k] = toggle(inSlot(kChannelRect, k), kChannelCab + k, kChannelPicture);
        phaseButton[k] = toggle(inSlot(kPhaseRect, k), kPhase + k,
                                column ? kPhaseRightPicture : kPhaseLeftPicture);
        delayKnob[k] = knob(inSlot(kDelayKnobRect, k), kDelay + k);
        highpassKnob[k] = knob(inSlot(kHighpassKnobRect, k), kFreqHp + k);
        lowpassKnob[k] = knob(inSlot(kLowpassKnobRect, k), kFreqLp + k);
        panKnob[k] = knob(inSlot(kPanKnobRect, k), kPan + k);
        volumeKnob[k] = knob(inSlot(kVolumeKnobRect, k), kVolume + k);
        channelLabel[k] = valueLabel(inSlot(kChannelLabelRect, k), kChannelCab + k);
        phaseLabel[k] = valueLabel(inSlot(kPhaseLabelRect, k), kPhase + k);
        delayLabel[k] = valueLabel(inSlot(kDelayLabelRect, k), kDelay + k);
        highpassLabel[k] = valueLabel(inSlot(kHighpassLabelRect, k), kFreqHp + k);
        lowpassLabel[k] = valueLabel(inSlot(kLowpassLabelRect, k), kFreqLp + k);
        panLabel[k] = valueLabel(inSlot(kPanLabelRect, k), kPan + k);
        volumeLabel[k] = valueLabel(inSlot(kVolumeLabelRect, k), kVolume + k);
    };

    linkButton[0] = toggle(kLinkRects[0], kLinkIr, kLinkPicture);
    blendButton[0] = toggle(kBlendRects[0], kBlendIr, kBlendPicture);
    slotGroup(0);
    blendButton[1] = toggle(kBlendRects[1], kBlendIr + 1, kBlendPicture);
    slotGroup(1);
    linkButton[1] = toggle(kLinkRects[1], kLinkIr + 1, kLinkPicture + 1);
    slotGroup(2);
    slotGroup(3);
    linkButton[2] = toggle(kLinkRects[2], kLinkIr + 2, kLinkPicture + 2);
    slotGroup(4);
    slotGroup(5);
    outputKnob = knob(kOutputKnobRect, kOutput);
    outputLabel = valueLabel(kOutputLabelRect, kOutput);

    for (COptionMenu* list : fileList)
        building->addView(list);

    latencyList = new COptionMenu(kLatencyListRect, this, kLatency, nullptr, nullptr, kListStyle);
    latencyList->setFont(kNormalFontSmaller);
    latencyList->setFontColor(kBlackCColor);
    latencyList->setBackColor(kWhiteCColor);
    latencyList->setFrameColor(kBlackCColor);
    latencyList->setHoriAlign(kCenterText);
    for (const char* entry : kLatencyEntries)
        latencyList->addEntry(entry);
    latencyList->setCurrent(quarterOf(effect->getParameter(kLatency)));
    {
        std::lock_guard<std::mutex> guard(listsLock);
        latencyEntry = latencyList->getCurrent();
    }
    building->addView(latencyList);
    controlByTag[kLatency] = latencyList;
    latencyLabel = valueLabel(kLatencyLabelRect, kLatency);

    for (CBitmap* picture : pictures)
        if (picture)
            picture->forget();

    {
        EditorLock guard = lockControls();
        frame = building;
    }
    // The lists filled while building, and any that another thread changed meanwhile.
    slotsToShow.fetch_or((1u << 6) - 1);
    applyPendingSlots();
    return true;
}

void SDEditor::close()
{
    {
        std::lock_guard<std::mutex> guard(listsLock);
        listsOpen = false;
        latencyEntry = -1;
        for (SlotListState& list : lists)
            list.clear();
    }
    if (dialogsRunning.load() == 0) {
        PluginEditor::close();
        return;
    }
    // Closed from inside the load dialog (a host handling its window messages): the button
    // that opened it is still on the stack, so the frame goes at the next idle or open.
    CFrame* closing;
    {
        EditorLock guard = lockControls();
        closing = frame;
        frame = nullptr;
        forgetControls();
    }
    // The first frame withdrawn during the dialog is the one whose button opened it; one
    // opened and closed again meanwhile is not in use.
    if (parkedFrame)
        delete closing;
    else
        parkedFrame = closing;
}

void SDEditor::forgetControls()
{
    onOffButton = nullptr;
    outputKnob = nullptr;
    latencyList = nullptr;
    outputLabel = latencyLabel = onOffLabel = nullptr;
    std::fill(std::begin(linkButton), std::end(linkButton), nullptr);
    std::fill(std::begin(blendButton), std::end(blendButton), nullptr);
    std::fill(std::begin(controlByTag), std::end(controlByTag), nullptr);
    std::fill(std::begin(labelByIndex), std::end(labelByIndex), nullptr);
    for (int k = 0; k < 6; ++k) {
        channelButton[k] = phaseButton[k] = soloButton[k] = bypassButton[k] = nullptr;
        panKnob[k] = lowpassKnob[k] = highpassKnob[k] = delayKnob[k] = volumeKnob[k] = nullptr;
        loadButton[k] = previousButton[k] = nextButton[k] = nullptr;
        fileList[k] = nullptr;
        folderLabel[k] = volumeLabel[k] = panLabel[k] = highpassLabel[k] = lowpassLabel[k] = delayLabel[k] =
            channelLabel[k] = phaseLabel[k] = nullptr;
    }
}

void SDEditor::releaseParkedFrame()
{
    CFrame* parked = parkedFrame;
    parkedFrame = nullptr;
    delete parked;
}

void SDEditor::idle()
{
    // The host's interface thread, also for a host that idles from another thread than the
    // one that opened the editor: what waits for the editor's thread is shown here.
    editorThread.store(std::this_thread::get_id());
    if (dialogsRunning.load() == 0)
        releaseParkedFrame();
    applyPendingSlots();
    AEffGUIEditor::idle();
}

CControl* SDEditor::controlForTag(int tag) const
{
    return frame && isParameterTag(tag) ? controlByTag[tag] : nullptr;
}

CTextLabel* SDEditor::labelForIndex(int index) const
{
    return frame && isParameterTag(index) ? labelByIndex[index] : nullptr;
}

void SDEditor::setLabelFromDisplay(CTextLabel* label, int index)
{
    if (!label)
        return;
    effect->getParameterDisplay(index, displayText);
    label->setText(displayText);
}

void SDEditor::setParameter(VstInt32 index, float)
{
    if (!isParameterTag(index))
        return;
    // Controls and label texts change only on the editor's thread.
    if (!onEditorThread()) {
        deferParameter(index);
        return;
    }
    if (!frame)
        return;
    // The lists and the step and load buttons hold no value; the latency list follows only
    // the user.
    const bool listOrCommand = (index >= kFileList && index < kChannelCab) || index == kLatency;
    if (!listOrCommand)
        if (CControl* control = controlForTag(index))
            control->setValue(effect->getParameter(index));
    setLabelFromDisplay(labelForIndex(index), index);
}

void SDEditor::valueChanged(CDrawContext*, CControl* control)
{
    if (!control || !isParameterTag(control->getTag()))
        return;
    const int tag = static_cast<int>(control->getTag());
    {
        // The lists' state follows the user's pick before the plug-in reads it.
        std::lock_guard<std::mutex> guard(listsLock);
        // By the entry's text: another thread may have refilled the list since it was shown,
        // and the same position there names another file.
        if (listsOpen && tag >= kFileList && tag < kPreviousCab) {
            const auto* list = static_cast<COptionMenu*>(control);
            lists[tag - kFileList].current = lists[tag - kFileList].indexOf(list->entryText(list->getCurrent()));
        }
        if (listsOpen && tag == kLatency)
            latencyEntry = static_cast<COptionMenu*>(control)->getCurrent();
    }
    const bool loadPress = tag >= kLoadButton && tag < kFreqHp && control->getValue() > 0.5f;
    if (loadPress)
        loadGestureSlot = tag - kLoadButton + 1;
    control->remember();
    effect->setParameterAutomated(tag, control->getValue());
    loadGestureSlot = 0;
    control->setDirty(true);
    control->forget();
}

int SDEditor::latencyIndex(float value)
{
    int choice = quarterOf(value);
    {
        std::lock_guard<std::mutex> guard(listsLock);
        if (listsOpen)
            choice = static_cast<int>(latencyEntry);
    }
    if (onEditorThread())
        setLabelFromDisplay(frame ? latencyLabel : nullptr, kLatency);
    else
        deferParameter(kLatency);
    return choice;
}

void SDEditor::showSlot(int slot)
{
    slotsToShow.fetch_or(1u << slot);
    if (onEditorThread() && frame)
        applyPendingSlots();
}

void SDEditor::applyPendingSlots()
{
    if (!frame)
        return;
    const unsigned pending = slotsToShow.exchange(0);
    for (int k = 0; k < 6; ++k)
        if (pending & (1u << k))
            applySlot(k);
}

void SDEditor::applySlot(int k)
{
    SlotListState shown;
    {
        std::lock_guard<std::mutex> guard(listsLock);
        shown = lists[k];
    }
    COptionMenu* list = fileList[k];
    if (!list)
        return;
    list->removeAllEntry();
    for (const std::string& entry : shown.entries)
        list->addEntry(entry.c_str());
    list->setCurrent(shown.current);
    list->setMouseEnabled(shown.enabled);
    previousButton[k]->setMouseEnabled(shown.enabled);
    nextButton[k]->setMouseEnabled(shown.enabled);
    folderLabel[k]->setText(shown.label.c_str());
    list->setDirty();
    frame->setDirty();
}

void SDEditor::fillCabList(int tag, const char* folder)
{
    const int k = tag - kFileList;
    if (!changeList(k, false, [](SlotListState&) {}))
        return;
    // The folder is searched without the lock: a slow disk must not hold up the editor.
    std::vector<std::string> names = listImpulseFolder(folder);
    const std::string label = folderLabelFor(folder);
    changeList(k, true, [&](SlotListState& list) {
        list.entries = std::move(names);
        const long wanted = listIndexCopy[k];
        list.current = wanted >= 0 && wanted < static_cast<long>(list.entries.size()) ? wanted : -1;
        list.enabled = true;
        list.label = label;
        copyText(folderLabelText[k], kTextBytes, label);
    });
}

void SDEditor::clearCabList(int tag)
{
    changeList(tag - kFileList, true, [](SlotListState& list) { list.clear(); });
}

void SDEditor::selectCabByName(int tag, const char* fileName, int* listIndex)
{
    changeList(tag - kFileList, true, [&](SlotListState& list) {
        const long i = list.indexOf(fileName);
        if (listIndex)
            *listIndex = static_cast<int>(i);
        // A name not in the list leaves the current entry as it was.
        if (i >= 0)
            list.current = i;
    });
}

void SDEditor::readCabSelection(int slot, int* listIndex, char* fileName)
{
    if (!fileName)
        return;
    changeList(slot - 1, false, [&](SlotListState& list) {
        if (list.current >= 0 && list.current < static_cast<long>(list.entries.size()))
            copyText(fileName, kListNameBytes, list.entries[static_cast<size_t>(list.current)]);
        if (listIndex)
            *listIndex = static_cast<int>(list.indexOf(fileName));
    });
}

void SDEditor::stepCab(int slot, char* fileName, int* listIndex, int step)
{
    if (!fileName)
        return;
    changeList(slot - 1, true, [&](SlotListState& list) {
        const long n = static_cast<long>(list.entries.size());
        // Wraps at both ends; on an empty list next gives 0 and previous -1, and no entry.
        long j = list.current + step;
        if (j >= n)
            j = 0;
        if (j < 0)
            j = n - 1;
        if (j >= 0 && j < n)
            list.current = j;
        if (list.current >= 0 && list.current < n)
            copyText(fileName, kListNameBytes, list.entries[static_cast<size_t>(list.current)]);
        if (listIndex)
            *listIndex = static_cast<int>(j);
    });
}

void SDEditor::nextCab(int slot, char* fileName, int* listIndex) { stepCab(slot, fileName, listIndex, 1); }

void SDEditor::previousCab(int slot, char* fileName, int* listIndex) { stepCab(slot, fileName, listIndex, -1); }

void SDEditor::setCabFolders(const char* const folders[6])
{
    std::lock_guard<std::mutex> guard(listsLock);
    for (int k = 0; k < 6; ++k) {
        const size_t length = boundedLength(folders[k]);
        // A slot without a folder keeps the last one shown.
        if (length > kShortestUsableName) {
            std::memcpy(folderCopy[k], folders[k], length);
            folderCopy[k][length] = 0;
        }
    }
}

void SDEditor::setCabIndices(const int indices[6])
{
    std::lock_guard<std::mutex> guard(listsLock);
    for (int k = 0; k < 6; ++k)
        listIndexCopy[k] = indices[k];
}

bool SDEditor::isLoadGesture(int slot)
{
    if (!onEditorThread() || loadGestureSlot != slot)
        return false;
    // One press, one dialog: a host that sends the value back from inside its automation
    // report reaches here again for the same press.
    loadGestureSlot = 0;
    return true;
}

bool SDEditor::runFileDialog(const char* initialFolder, const char* initialFile, char* returnPath,
                             int returnPathBytes)
{
    if (!returnPath || returnPathBytes <= 0)
        return false;
    VstFileType waveType("Wave File", "WAVE", "wav", "wav", "audio/wav", "audio/x-wav");
    VstFileSelect request;
    request.command = kVstFileLoad;
    request.type = kVstFileType;
    copyText(request.title, sizeof(request.title), "Test for open file selector");
    request.nbFileTypes = 1;
    request.fileTypes = &waveType;
    char initial[kTextBytes] = {};
    if (initialFolder) {
        copyText(initial, sizeof(initial), std::string(initialFolder, boundedLength(initialFolder)));
        request.initialPath = initial;
    }
    char file[kListNameBytes] = {};
    if (initialFolder && initialFile) {
        copyText(file, sizeof(file), std::string(initialFile, fieldLength(initialFile, sizeof(file) - 1)));
        request.initialFile = file;
    }
    char chosen[CFileSelector::kReturnPathSize] = {};
    request.returnPath = chosen;
    request.sizeReturnPath = CFileSelector::kReturnPathSize;

    // The host's own top window only: never another program's, which the foreground window
    // taken at construction may be.
    HWND top = static_cast<Drelk*>(effect)->topLevelWindow();
    if (!mirox_os::windowOfThisProcess(top))
        top = systemWindow ? GetAncestor(static_cast<HWND>(systemWindow), GA_ROOT) : nullptr;
    if (!mirox_os::windowOfThisProcess(top))
        top = nullptr;
    if (top)
        EnableWindow(top, FALSE);
    dialogsRunning.fetch_add(1);
    const long chose = chooseFile(request);
    dialogsRunning.fetch_sub(1);
    if (top)
        EnableWindow(top, TRUE);
    if (!chose)
        return false;
    chosen[sizeof(chosen) - 1] = 0;
    copyText(returnPath, static_cast<size_t>(returnPathBytes), chosen);
    return true;
}

long SDEditor::chooseFile(VstFileSelect& request)
{
    if (fileChooser)
        return fileChooser(request);
    // Built without an effect: always the system's own dialog, never the host's.
    CFileSelector selector(nullptr);
    selector.setParentWindow(systemWindow);
    return selector.run(&request);
}

} // namespace drelk
