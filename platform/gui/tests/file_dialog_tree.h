// Small folder trees and environment settings for the open-file dialog's tests.
#pragma once

#include <string>

namespace guitest {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The tree's folder followed by "/" and relative.
    std::string path(const std::string& relative) const;
    // Makes the folder (and those above it) inside the tree.
    void folder(const std::string& relative);
    // Makes an empty file, and the folders above it.
    void file(const std::string& relative);
    // A symbolic link at relative that points to target.
    void link(const std::string& target, const std::string& relative);

private:
    std::string root;
};

// Sets (or, with null, removes) an environment variable and puts it back at the end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name, saved;
    bool had;
};

struct ScopedHome : ScopedEnv {
    explicit ScopedHome(const std::string& folder) : ScopedEnv("HOME", folder.c_str()) {}
};

} // namespace guitest
