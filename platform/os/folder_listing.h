// What the open-file dialog shows of a folder: its sub-folders and the files of one type.
// POSIX only; Windows has the system's own dialog.
#pragma once

#include <string>
#include <vector>

namespace mirox_os {

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

// True when name ends with extension (".wav"), letters compared in any case. An empty
// extension matches every name.
bool hasExtension(const char* name, const char* extension);
// True when name begins with start, letters compared in any case.
bool beginsIgnoringCase(const std::string& name, const std::string& start);

// The entries of folder: sub-folders first, then the files that have the extension, each group
// in name order with letter case ignored (ties in byte order, so the order is always the same).
// Hidden entries (names starting with ".") and entries whose target is missing (a dangling
// link) are left out; a link is listed as what it points to. False, with no entries, when the
// folder cannot be read.
bool listFolder(const std::string& folder, const char* extension, std::vector<FolderEntry>& entries);

// Name order with ASCII letter case ignored, ties in byte order: the dialog's and the
// cabinet's file lists' order, on every platform (name_order.cpp).
bool nameBefore(const std::string& a, const std::string& b);

} // namespace mirox_os
