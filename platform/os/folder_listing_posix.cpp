/*
 * Reads a folder with opendir and readdir, keeps its sub-folders and the regular files whose names
 * end in the extension, and sorts them with folders first and names in nameBefore order. Each
 * entry is checked with stat, which follows links, so a link is judged by its target and a
 * dangling one is dropped. Case folding touches only ASCII A to Z.
 */
#if !defined(_WIN32)

#include "folder_listing.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace mirox_os {
namespace {

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool hasExtension(const char* name, const char* extension)
{
    const size_t n = std::strlen(name);
    const size_t e = std::strlen(extension);
    if (n < e)
        return false;
    for (size_t i = 0; i < e; ++i)
        if (foldCase(name[n - e + i]) != foldCase(extension[i]))
            return false;
    return true;
}

bool beginsIgnoringCase(const std::string& name, const std::string& start)
{
    if (name.size() < start.size())
        return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (foldCase(name[i]) != foldCase(start[i]))
            return false;
    return true;
}

bool listFolder(const std::string& folder, const char* extension, std::vector<FolderEntry>& entries)
{
    entries.clear();
    // An empty folder name reads the current directory; full then stays empty, so each entry is
    // passed to stat by its bare name, relative to that same directory.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    std::string full = folder;
    if (!full.empty() && full.back() != '/')
        full += '/';
    // full keeps the folder prefix, and each entry's name is appended after base, so one string is
    // reused for every entry.
    const size_t base = full.size();
    while (const dirent* entry = readdir(dir)) {
        // This skips hidden names, and also the "." and ".." entries.
        if (entry->d_name[0] == '.')
            continue;
        full.resize(base);
        full += entry->d_name;
        struct stat info;
        if (stat(full.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            entries.push_back({entry->d_name, true});
        else if (S_ISREG(info.st_mode) && hasExtension(entry->d_name, extension))
            entries.push_back({entry->d_name, false});
    }
    closedir(dir);
    // Folders sort before files. Within each group, nameBefore ends in a plain byte comparison, so
    // only identical names tie and the result never depends on readdir's order.
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        return nameBefore(a.name, b.name);
    });
    return true;
}

} // namespace mirox_os

#endif
