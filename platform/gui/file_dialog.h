// Our own modal open-file dialog for Linux, where no system dialog exists without a new
// dependency. CFileSelector runs it; it is drawn with this layer's canvas and font in a
// top-level window of its own.
#pragma once

#include <cstddef>
#include <string>

struct FileDialogRequest {
    std::string title;
    // Where the dialog starts; when empty, missing or unreadable it starts in the home folder,
    // failing that in "/".
    std::string startFolder;
    // The entry of the start folder chosen when the dialog opens; none when empty or absent.
    std::string startName;
    // The files listed besides folders, by name ending (".wav", any letter case); empty lists
    // every file.
    std::string extension;
    // The window the dialog belongs to (an X11 window id, e.g. the editor's parent); the dialog
    // stays above its top-level window. Null: a free-standing dialog.
    void* parentWindow = nullptr;
    // Longest path and file name the caller can store: a longer choice is refused in the
    // dialog with a message, never shortened (a shortened name names another file).
    size_t maxPathLength = 1023;
    size_t maxNameLength = 63;
};

// Modal: runs its own event loop on the calling thread until the user chooses a file (true,
// the full path in chosenPath) or cancels (false). Takes no lock and calls nothing of the
// plug-in meanwhile. Without a display (or in the headless mode of native_window.h) it
// reports a cancel at once.
bool runOpenFileDialog(const FileDialogRequest& request, std::string& chosenPath);
