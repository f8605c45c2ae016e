#include "impulse_lists.h"

#include "cab_program.h"
#include "fitted_text.h"
#include "folder_listing.h"
#include "text_metrics.h"
#include "win32_compat.h"

#include <algorithm>
#include <cstring>

namespace drelk {
namespace {

constexpr char kWavPattern[] = "*.wav";
constexpr size_t kPatternBytes = 1024;
// Longest folder whose search pattern still fits its buffer.
constexpr size_t kLongestSearchedFolder = kPatternBytes - sizeof(kWavPattern);
// A program's file name field holds 63 characters and its terminator.
constexpr size_t kLongestStorableName = 63;
constexpr size_t kLongestFolderText = 1023;
// A list holds at most this many entries; further files of a folder are not offered.
constexpr size_t kMostEntries = 1024;

bool isFolderSeparator(char c)
{
#if defined(_WIN32)
    return c == '\\' || c == '/';
#else
    return c == kFolderSeparator;
#endif
}

} // namespace

std::vector<std::string> listImpulseFolder(const char* folder)
{
    std::vector<std::string> names;
    const size_t length = folder ? fieldLength(folder, kPatternBytes) : 0;
    if (length == 0 || length > kLongestSearchedFolder)
        return names;
    // The slot's path is the folder text followed by the name: without its final separator
    // the listed files would be loaded as other, missing ones.
    if (!isFolderSeparator(folder[length - 1]))
        return names;
    char pattern[kPatternBytes];
    std::memcpy(pattern, folder, length);
    std::memcpy(pattern + length, kWavPattern, sizeof(kWavPattern));
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        found.cFileName[MAX_PATH - 1] = 0;
        // A directory named like a file cannot be played; picked, it would silence the slot.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if (std::strlen(found.cFileName) > kLongestStorableName)
            continue;
        names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The platform's order differs (byte order here, the file system's on Windows); the list
    // and the dialog show one order.
    std::sort(names.begin(), names.end(), mirox_os::nameBefore);
    if (names.size() > kMostEntries)
        names.resize(kMostEntries);
    return names;
}

std::string fittedFolderLabel(const char* folder, int width)
{
    const std::string text(folder ? folder : "", folder ? fieldLength(folder, kLongestFolderText) : 0);
    if (textWidth(text.c_str()) <= width)
        return text;
    // The first separator whose tail fits keeps the most folders; the final separator alone
    // would name none.
    for (size_t at = 0; at + 1 < text.size(); ++at)
        if (isFolderSeparator(text[at])) {
            const std::string shown = kEllipsis + text.substr(at);
            if (textWidth(shown.c_str()) <= width)
                return shown;
        }
    return fitKeepingEnd(text, width);
}

long SlotListState::indexOf(const char* text) const
{
    if (!text)
        return -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == text)
            return static_cast<long>(i);
    return -1;
}

void SlotListState::clear()
{
    entries.clear();
    current = -1;
    enabled = false;
    label.clear();
}

} // namespace drelk
