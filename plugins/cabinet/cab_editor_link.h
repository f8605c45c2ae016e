// What the cabinet asks of its editor besides following parameter values. The editor
// implements it and registers itself with Drelk::attachEditorLink; until then (and always
// during construction) every editor call of the plug-in is skipped.
#pragma once

namespace drelk {

class CabEditorLink {
public:
    virtual ~CabEditorLink() = default;

    // The control of the index follows getParameter(index); the value itself is not read.
    virtual void setParameter(int index, float value) = 0;
    // The latency menu's chosen entry 0..3, or -1 when it has none.
    virtual int latencyIndex(float value) = 0;

    // File lists, by the list's tag (50 + slot - 1) or by slot number 1..6. Names are copied
    // into buffers of at least kListNameBytes; the editor leaves out of its lists names that
    // a program could not store.
    virtual void fillCabList(int tag, const char* folder) = 0;
    virtual void selectCabByName(int tag, const char* fileName, int* listIndex) = 0;
    virtual void clearCabList(int tag) = 0;
    virtual void readCabSelection(int slot, int* listIndex, char* fileName) = 0;
    virtual void previousCab(int slot, char* fileName, int* listIndex) = 0;
    virtual void nextCab(int slot, char* fileName, int* listIndex) = 0;
    virtual void setCabFolders(const char* const folders[6]) = 0;
    virtual void setCabIndices(const int indices[6]) = 0;

    // True only while the editor's own load button of the slot is being pressed on the
    // editor's thread, and once per press: automation of the load indexes must never open a
    // modal dialog.
    virtual bool isLoadGesture(int slot) = 0;
    // Runs the open-file dialog (disabling the host window around it), in initialFolder with
    // initialFile chosen when there are; true with the chosen path in returnPath
    // (returnPathBytes long) when a file was chosen.
    virtual bool runFileDialog(const char* initialFolder, const char* initialFile, char* returnPath,
                               int returnPathBytes) = 0;
};

constexpr int kListNameBytes = 260;

} // namespace drelk
