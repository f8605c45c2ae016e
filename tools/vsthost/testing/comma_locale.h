// A locale whose decimal point is a comma, for tests of texts that must show "." whatever
// locale the host has set.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mirox::testing {

// A locale whose decimal point is a comma, made active for LC_ALL; restores "C" when
// destroyed. Looks for an installed one first and otherwise compiles de_DE into a scratch
// directory, which takes about a second where the locale sources are installed.
class CommaLocale {
public:
    CommaLocale()
    {
        if (tryInstalled())
            return;
        const std::string dir = ::testing::TempDir() + "mirox_locales";
        setenv("LOCPATH", dir.c_str(), 1);
        if (tryInstalled())
            return; // compiled by an earlier run
        const std::string build = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir +
                                  "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(build.c_str()) == 0)
            active = tryInstalled();
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
    }
    bool isActive() const { return active; }
    const std::string& name() const { return chosen; }

private:
    bool tryInstalled()
    {
        for (const char* candidate : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                                      "nl_NL.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8"}) {
            if (std::setlocale(LC_ALL, candidate) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                chosen = candidate;
                active = true;
                return true;
            }
        }
        std::setlocale(LC_ALL, "C");
        return false;
    }
    bool active = false;
    std::string chosen;
};

} // namespace mirox::testing
