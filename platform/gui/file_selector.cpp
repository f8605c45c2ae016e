#include "file_selector.h"

#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#include <commdlg.h>
#else
#include "file_dialog.h"
#include <string>
#endif

namespace {

#if defined(_WIN32)
constexpr char kPathSeparators[] = "\\/";
#else
// A backslash is an ordinary character of a Linux file name.
constexpr char kPathSeparators[] = "/";
#endif

void copyField(char* dst, size_t size, const char* src)
{
    if (!src)
        src = "";
    const size_t n = std::min(std::strlen(src), size - 1);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

// The name part of a path, or null when it is empty or longer than our field: a shortened
// name would name another file.
const char* nameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (std::strchr(kPathSeparators, *p))
            name = p + 1;
    const size_t length = std::strlen(name);
    return length > 0 && length <= static_cast<size_t>(CFileSelector::kMaxFileName) ? name : nullptr;
}

} // namespace

VstFileType::VstFileType(const char* n, const char* mac, const char* dos, const char* unx, const char* mime1,
                         const char* mime2)
{
    copyField(name, sizeof(name), n);
    copyField(macType, sizeof(macType), mac);
    copyField(dosType, sizeof(dosType), dos);
    copyField(unixType, sizeof(unixType), unx);
    copyField(mimeType1, sizeof(mimeType1), mime1);
    copyField(mimeType2, sizeof(mimeType2), mime2);
}

CFileSelector::CFileSelector(AudioEffect* owner) : effect(owner) {}

CFileSelector::~CFileSelector() = default;

bool CFileSelector::takeChoice(VstFileSelect* request, const char* path)
{
    const char* name = nameOf(path);
    if (!name || std::strlen(path) >= static_cast<size_t>(kReturnPathSize))
        return false;
    copyField(request->returnPath, kReturnPathSize, path);
    copyField(fileName, sizeof(fileName), name);
    return true;
}

long CFileSelector::run(VstFileSelect* request)
{
    fileName[0] = 0;
    if (!request || !request->returnPath || request->command != kVstFileLoad)
        return 0;
#if defined(_WIN32)
    char path[kReturnPathSize] = {};
    // The dialog opens with the name in its file field, chosen in the list.
    if (request->initialFile)
        copyField(path, sizeof(path), request->initialFile);
    // The filter is "name\0*.ext\0\0" built from the first file type.
    char filter[300] = {};
    if (request->nbFileTypes > 0 && request->fileTypes) {
        const VstFileType& t = request->fileTypes[0];
        const size_t nameLength = std::strlen(t.name);
        std::memcpy(filter, t.name, nameLength);
        std::strcpy(filter + nameLength + 1, "*.");
        std::strcat(filter + nameLength + 1, t.dosType);
    }
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = static_cast<HWND>(parentWindow);
    ofn.lpstrFilter = filter[0] ? filter : nullptr;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof(path);
    ofn.lpstrTitle = request->title;
    ofn.lpstrInitialDir = request->initialPath;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&ofn))
        return 0;
    return takeChoice(request, path) ? 1 : 0;
#else
    FileDialogRequest dialog;
    dialog.title = request->title;
    if (request->initialPath)
        dialog.startFolder = request->initialPath;
    if (request->initialFile)
        dialog.startName = request->initialFile;
    // Like the Windows filter: the first file type decides what is listed.
    if (request->nbFileTypes > 0 && request->fileTypes && request->fileTypes[0].unixType[0])
        dialog.extension = std::string(".") + request->fileTypes[0].unixType;
    dialog.parentWindow = parentWindow;
    dialog.maxPathLength = kReturnPathSize - 1;
    dialog.maxNameLength = kMaxFileName;
    std::string path;
    if (!runOpenFileDialog(dialog, path))
        return 0;
    return takeChoice(request, path.c_str()) ? 1 : 0;
#endif
}
