/*
 * Builds folder trees that tests throw away, and changes environment variables for one scope.
 * TempTree makes a unique folder under TMPDIR (or /tmp) with mkdtemp, and its helpers create
 * folders, empty files and links at paths relative to it. Its destructor walks the tree twice:
 * first to give every folder back its permissions, then depth-first to delete everything.
 * ScopedEnv records whether the variable existed and its value, and puts it back or removes it on
 * destruction.
 */
#include "file_dialog_tree.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace guitest {
namespace {

// With FTW_DEPTH a folder (FTW_DP) comes after its contents, so rmdir finds it empty. Under
// FTW_PHYS links are not followed, so they are unlinked like files.
int removeEntry(const char* path, const struct stat*, int type, FTW*)
{
    if (type == FTW_DP)
        return rmdir(path);
    return unlink(path);
}

// Unreadable folders (FTW_DNR) are included so that the removing walk can enter them. Returning 0
// keeps the walk going.
int unlockEntry(const char* path, const struct stat* info, int type, FTW*)
{
    if (type == FTW_D || type == FTW_DNR)
        chmod(path, 0700);
    (void)info;
    return 0;
}

} // namespace

TempTree::TempTree()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirox-dialog-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder");
    root = pattern;
}

TempTree::~TempTree()
{
    nftw(root.c_str(), unlockEntry, 16, FTW_PHYS);
    nftw(root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempTree::path(const std::string& relative) const { return root + "/" + relative; }

void TempTree::folder(const std::string& relative)
{
    // Creates each parent in turn. mkdir failing on a folder that already exists is ignored.
    for (size_t at = relative.find('/'); at != std::string::npos; at = relative.find('/', at + 1))
        mkdir(path(relative.substr(0, at)).c_str(), 0700);
    mkdir(path(relative).c_str(), 0700);
}

void TempTree::file(const std::string& relative)
{
    const size_t slash = relative.rfind('/');
    if (slash != std::string::npos)
        folder(relative.substr(0, slash));
    if (FILE* f = std::fopen(path(relative).c_str(), "wb"))
        std::fclose(f);
    else
        throw std::runtime_error("cannot make " + relative);
}

void TempTree::link(const std::string& target, const std::string& relative)
{
    if (symlink(target.c_str(), path(relative).c_str()) != 0)
        throw std::runtime_error("cannot link " + relative);
}

// The value is copied into saved before setenv or unsetenv can replace it.
ScopedEnv::ScopedEnv(const char* variable, const char* value) : name(variable), had(std::getenv(variable) != nullptr)
{
    if (had)
        saved = std::getenv(variable);
    if (value)
        setenv(variable, value, 1);
    else
        unsetenv(variable);
}

ScopedEnv::~ScopedEnv()
{
    if (had)
        setenv(name.c_str(), saved.c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace guitest
