// The editor's six impulse file lists as data, apart from the controls that show them: the
// folder listing, the folder label rule and the list state each slot shows. The controls
// exist only on the editor's thread while it is open; this state can be asked and changed from
// whatever thread the plug-in's setParameter runs on.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace drelk {

// The platform's path separator, which folders end with and the label rule walks.
#if defined(_WIN32)
constexpr char kFolderSeparator = '\\';
#else
constexpr char kFolderSeparator = '/';
#endif

// The ".wav" files of a folder (any letter case), without directories and without names a
// program could not store (over 63 characters), sorted as the open-file dialog sorts them
// (letter case ignored), the first 1024 of them. A folder that cannot be searched, too long for the search pattern or
// not ending with a separator lists nothing.
std::vector<std::string> listImpulseFolder(const char* folder);

// The folder as its label shows it in a field of width pixels (measured by textWidth): whole
// when it fits, else "..." and the most folders from its end that fit, cut before a
// separator; when even the last folder does not fit, "..." and as many of its last
// characters as fit. The end of a folder tells it from its neighbours.
std::string fittedFolderLabel(const char* folder, int width);

// What one slot's list shows: its entries, the current one (-1 for none), whether it and the
// slot's step buttons take the mouse, and the folder label's text.
struct SlotListState {
    std::vector<std::string> entries;
    long current = -1;
    bool enabled = false;
    std::string label;

    long indexOf(const char* text) const;
    void clear();
};

} // namespace drelk
