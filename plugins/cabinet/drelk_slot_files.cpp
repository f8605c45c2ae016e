// The slot file commands: load button, file list, previous and next. All but the enable of
// the load button need the editor, whose lists and dialog they act through.
#include "drelk.h"

#include <cstring>

namespace drelk {
namespace {

constexpr float kPressed = 0.5f;

#if defined(_WIN32)
constexpr char kPathSeparators[] = "\\/";
#else
constexpr char kPathSeparators[] = "/";
#endif

size_t folderPartLength(const char* path)
{
    size_t folderLength = 0;
    for (size_t i = 0; path[i]; ++i)
        if (std::strchr(kPathSeparators, path[i]))
            folderLength = i + 1;
    return folderLength;
}

} // namespace

void Drelk::loadStoredFile(int slot, const char* folder, const char* fileName)
{
    char path[kPathBytes];
    // A path that does not fit is never shortened (it would name another file): the slot
    // is treated as a file that cannot be read.
    if (joinPath(folder, fieldLength(folder, kFolderBytes), fileName, fieldLength(fileName, kFileNameBytes), path))
        loadImpulse(slot, path);
    else
        loadImpulse(slot, nullptr);
}

void Drelk::loadSlotFromRecord(int targetSlot, const CabProgramRecord& record, int sourceSlot)
{
    loadStoredFile(targetSlot, record.folder[sourceSlot], record.fileName[sourceSlot]);
}

void Drelk::loadButton(int s, float value)
{
    CabEditorLink* link = activeEditor();
    // Only a press of the editor's own button opens the dialog; automation of these indexes
    // must never open a modal window on the host's thread.
    if (value > kPressed && link && link->isLoadGesture(s + 1)) {
        char initial[kFolderBytes];
        char initialName[kFileNameBytes];
        const char* initialFolder = nullptr;
        const char* initialFile = nullptr;
        if (fieldUsable(programs[curProgram].folder[s])) {
            copyBounded(initial, programs[curProgram].folder[s], kFolderBytes);
            initialFolder = initial;
            // The dialog opens on the file the slot plays.
            if (fieldUsable(programs[curProgram].fileName[s])) {
                copyBounded(initialName, programs[curProgram].fileName[s], kFileNameBytes);
                initialFile = initialName;
            }
        }
        char path[kPathBytes] = {0};
        if (link->runFileDialog(initialFolder, initialFile, path, kPathBytes)) {
            path[kPathBytes - 1] = 0;
            // The host may have changed programs while the user was choosing: the choice
            // belongs to the program in force now, the one whose slot will play it.
            CabProgramRecord& r = programs[curProgram];
            // The folder is the path up to its last separator and the name the rest, whatever
            // the dialog reports as the file's title.
            const size_t folderLength = folderPartLength(path);
            const char* name = path + folderLength;
            const size_t nameLength = std::strlen(name);
            if (nameLength > 0 && storeField(r.fileName[s], name, nameLength)) {
                storeField(r.folder[s], path, folderLength);
                loadImpulse(s + 1, path);
                const int p = s ^ 1;
                const bool linked = linkOn[s / 2] != 0;
                if (linked) {
                    loadImpulse(p + 1, path);
                    storeField(r.folder[p], path, folderLength);
                    storeField(r.fileName[p], name, nameLength);
                }
                setParameter(kNotifyFolders, 0.0f);
                if (CabEditorLink* open = activeEditor()) {
                    const int slots[2] = {s, p};
                    for (int k = 0; k < (linked ? 2 : 1); ++k) {
                        const int t = slots[k];
                        int listIndex = r.listIndex[t];
                        open->fillCabList(kFileList + t, r.folder[t]);
                        open->selectCabByName(kFileList + t, r.fileName[t], &listIndex);
                        r.listIndex[t] = listIndex;
                    }
                }
            }
        }
    }
    // Every call of a load index, press or release, chosen file or not, enables the slot.
    setParameter(kBypassCab + s, 1.0f);
}

bool Drelk::takeListEntry(int s, const char* name, int listIndex)
{
    CabProgramRecord& r = programs[curProgram];
    if (!storeField(r.fileName[s], name, std::strlen(name)))
        return false;
    r.listIndex[s] = listIndex;
    if (fieldUsable(r.folder[s])) {
        loadSlotFromRecord(s + 1, r, s);
        // A linked partner plays the same file.
        if (linkOn[s / 2])
            loadSlotFromRecord((s ^ 1) + 1, r, s);
    }
    return true;
}

void Drelk::fileListChosen(int s)
{
    CabEditorLink* link = activeEditor();
    if (!link)
        return;
    CabProgramRecord& r = programs[curProgram];
    // Without a current entry the list writes no name: the stored one stays.
    char name[kListNameBytes] = {0};
    copyBounded(name, r.fileName[s], kFileNameBytes);
    int listIndex = r.listIndex[s];
    link->readCabSelection(s + 1, &listIndex, name);
    name[kListNameBytes - 1] = 0;
    if (!takeListEntry(s, name, listIndex))
        return;
    if (linkOn[s / 2]) {
        const int p = s ^ 1;
        int partnerIndex = r.listIndex[p];
        link->selectCabByName(kFileList + p, r.fileName[s], &partnerIndex);
        r.listIndex[p] = partnerIndex;
    }
}

void Drelk::stepCab(int s, bool forward)
{
    CabEditorLink* link = activeEditor();
    if (!link)
        return;
    CabProgramRecord& r = programs[curProgram];
    auto step = [&](int slot, char* name, int* listIndex) {
        if (forward)
            link->nextCab(slot + 1, name, listIndex);
        else
            link->previousCab(slot + 1, name, listIndex);
        name[kListNameBytes - 1] = 0;
    };
    // Stepping an empty list writes no name: the stored one stays and is loaded again.
    char name[kListNameBytes] = {0};
    copyBounded(name, r.fileName[s], kFileNameBytes);
    int listIndex = r.listIndex[s];
    step(s, name, &listIndex);
    if (!takeListEntry(s, name, listIndex))
        return;
    if (linkOn[s / 2]) {
        const int p = s ^ 1;
        char partnerName[kListNameBytes] = {0};
        copyBounded(partnerName, r.fileName[p], kFileNameBytes);
        int partnerIndex = r.listIndex[p];
        step(p, partnerName, &partnerIndex);
        if (storeField(r.fileName[p], partnerName, std::strlen(partnerName)))
            r.listIndex[p] = partnerIndex;
    }
}

} // namespace drelk
