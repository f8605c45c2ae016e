/*
 * Emulates the Win32 file-search calls on POSIX for one pattern shape only: a folder prefix
 * followed by "*.wav". FindFirstFileA reads the whole folder once, keeps the matching names, sorts
 * them and returns a heap FolderSearch as the HANDLE. FindFirstFileA and FindNextFileA both hand
 * out entries through fillEntry, which advances a cursor over the sorted names. FindClose deletes
 * the search, so each successful FindFirstFileA needs one FindClose.
 */
#if !defined(_WIN32)

#include "win32_compat.h"

#include "folder_listing.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr char kPatternSuffix[] = "*.wav";
constexpr char kExtension[] = ".wav";

// folder is the pattern minus its suffix, so folder + name is the entry's path; next indexes the
// name that fillEntry hands out next.
struct FolderSearch {
    std::string folder;
    std::vector<std::string> names;
    size_t next = 0;
};

bool fillEntry(FolderSearch* search, WIN32_FIND_DATAA* data)
{
    if (search->next >= search->names.size())
        return false;
    const std::string& name = search->names[search->next++];
    std::memset(data, 0, sizeof(*data));
    // The memset already zeroed the last byte, so the copied name stays terminated.
    std::strncpy(data->cFileName, name.c_str(), MAX_PATH - 1);
    struct stat info;
    const std::string full = search->folder + name;
    // A failed stat reports the entry as a normal file.
    data->dwFileAttributes =
        (stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    return true;
}

} // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    const size_t n = std::strlen(pattern);
    const size_t s = sizeof(kPatternSuffix) - 1;
    // Only the one pattern the plug-ins use: a folder followed by "*.wav".
    if (n < s || strcasecmp(pattern + n - s, kPatternSuffix) != 0)
        return INVALID_HANDLE_VALUE;
    auto* search = new FolderSearch;
    search->folder.assign(pattern, n - s);
    // An empty prefix ("*.wav" alone) lists the current directory.
    DIR* dir = opendir(search->folder.empty() ? "." : search->folder.c_str());
    if (!dir) {
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    while (const dirent* entry = readdir(dir)) {
        // Names too long for cFileName are skipped, not cut.
        if (std::strlen(entry->d_name) < MAX_PATH && mirox_os::hasExtension(entry->d_name, kExtension))
            search->names.emplace_back(entry->d_name);
    }
    closedir(dir);
    // Entries come out in name order rather than readdir's order.
    std::sort(search->names.begin(), search->names.end());
    if (!fillEntry(search, data)) {
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    return search;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data)
{
    if (!handle || handle == INVALID_HANDLE_VALUE || !data)
        return FALSE;
    return fillEntry(static_cast<FolderSearch*>(handle), data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<FolderSearch*>(handle);
    return TRUE;
}

namespace mirox_os {

// On this side no window counts as this process's.
bool windowOfThisProcess(HWND) { return false; }

} // namespace mirox_os

#endif
