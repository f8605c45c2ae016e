// The open-file dialog the cabinet's load buttons run. The records are laid out as we like:
// no host ever sees them, since the selector is built without an effect and never asks one.
#pragma once

#include "audioeffect.h"

enum { kVstFileLoad = 0, kVstFileSave, kVstMultipleFilesLoad, kVstDirectorySelect };
enum { kVstFileType = 0 };

struct VstFileType {
    VstFileType(const char* n = "", const char* mac = "", const char* dos = "", const char* unx = "",
                const char* mime1 = "", const char* mime2 = "");
    char name[128];
    char macType[8];
    char dosType[8];
    char unixType[8];
    char mimeType1[128];
    char mimeType2[128];
};

struct VstFileSelect {
    VstInt32 command = kVstFileLoad;
    VstInt32 type = kVstFileType;
    VstInt32 macCreator = 0;
    VstInt32 nbFileTypes = 0;
    VstFileType* fileTypes = nullptr;
    char title[1024] = {};
    char* initialPath = nullptr;
    // The file chosen when the dialog opens, a name in initialPath; null for none.
    const char* initialFile = nullptr;
    // The caller's buffer of kReturnPathSize bytes.
    char* returnPath = nullptr;
    VstInt32 sizeReturnPath = 0;
    char** returnMultiplePaths = nullptr;
    VstInt32 nbReturnPath = 0;
    VstIntPtr reserved = 0;
    char future[116] = {};
};

class CFileSelector {
public:
    explicit CFileSelector(AudioEffect* effect);
    ~CFileSelector();

    // The window the dialog belongs to (an HWND, or an X11 window id such as the editor's
    // parent): the dialog then stays above that window's top-level window. Optional.
    void setParentWindow(void* window) { parentWindow = window; }

    // Modal: shows the open-file dialog (the system's on Windows, our own in its own X11 window
    // on Linux, see file_dialog.h) and returns 1 with the chosen full path in returnPath, 0 on
    // cancel or failure. Lists the folders and the files of the first file type's extension,
    // starting in initialPath when it can be read, with initialFile chosen there. Runs on the calling thread and holds no
    // lock: call it from the editor's thread, for a user's gesture only.
    long run(VstFileSelect* request);
    // The chosen file's name without its folder: the tail of returnPath after its last separator.
    const char* getFileName() const { return fileName; }

    static constexpr int kReturnPathSize = 1024;
    static constexpr int kMaxFileName = 63;

private:
    // Stores a chosen path and its name; false for a name that is empty or too long to store.
    bool takeChoice(VstFileSelect* request, const char* path);

    AudioEffect* effect;
    void* parentWindow = nullptr;
    char fileName[kMaxFileName + 1] = {};
};
