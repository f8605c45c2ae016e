// The test host's subcommands. Each lives in its own cmd_<name>.cpp; the table that
// dispatches to them is in vsthost.cpp.
#pragma once

#include "command_line.h"

#include <string>
#include <vector>

namespace mirox::host {

struct Command {
    const char* name;
    const char* usage; // the arguments after the command name
    const char* summary;
    std::vector<std::string> options; // accepted "--name value" options, without the dashes
    int (*run)(const CommandLine& line);
};

int runInfo(const CommandLine& line);
int runRender(const CommandLine& line);
int runBench(const CommandLine& line);
int runEditor(const CommandLine& line);

} // namespace mirox::host
