#include "impulse_lists.h"

#include "cab_program.h"
#include "win32_compat.h"

#include <cstring>

namespace drelk {
namespace {

constexpr char kWavPattern[] = "*.wav";
constexpr size_t kPatternBytes = 1024;
// Longest folder whose search pattern still fits its buffer.
constexpr size_t kLongestSearchedFolder = kPatternBytes - sizeof(kWavPattern);
// A program's file name field holds 63 characters and its terminator.
constexpr size_t kLongestStorableName = 63;
constexpr size_t kLabelTailChars = 47;
constexpr size_t kLongestFolderText = 1023;
constexpr char kLabelEllipsis[] = "...";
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
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if (std::strlen(found.cFileName) > kLongestStorableName)
            continue;
        names.emplace_back(found.cFileName);
    } while (names.size() < kMostEntries && FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::string shortenedFolderLabel(const char* folder)
{
    const std::string text(folder ? folder : "", folder ? fieldLength(folder, kLongestFolderText) : 0);
    size_t at = text.find(kFolderSeparator);
    while (at != std::string::npos && text.size() - at - 1 > kLabelTailChars)
        at = text.find(kFolderSeparator, at + 1);
    // No separator leaves a short enough tail (a folder from a foreign chunk), or only the
    // final one does, after which "..." would name no folder: shown whole.
    if (at == std::string::npos || at + 1 == text.size())
        return text;
    return std::string(kLabelEllipsis) + text.substr(at);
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
