// vsthost: a small command-line VST 2.4 host for trying and measuring our plug-ins.
// A new subcommand is one cmd_<name>.cpp, its declaration in commands.h and one line in
// the table below.
#include "commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace mirox::host {
namespace {

// Each row gives the command's name, usage text, summary, the options parse accepts for it (any
// other option is rejected), and the function that runs it; "info" takes no options at all.
const Command kCommands[] = {
    {"info", "<plugin>", "identity, flags, I/O, parameters and programs", {}, runInfo},
    {"render",
     "<plugin> [--in in.wav] --out out.wav [--rate R] [--block N] [--param i=v]... [--program n] "
     "[--load-bank f] [--load-preset f] [--save-bank f] [--save-preset f]",
     "audio (or a built-in guitar phrase) through the plug-in, with timing and levels",
     {"in", "out", "rate", "block", "param", "program", "load-bank", "load-preset", "save-bank", "save-preset"},
     runRender},
    {"bench", "<plugin> [--rate R] [--seconds S] [--block N] [--param i=v]...",
     "CPU seconds per second of stereo audio", {"rate", "seconds", "block", "param"}, runBench},
    {"editor",
     "<plugin> (--png out.png | --window out.ppm) [--param i=v]... [--load-bank f] [--load-preset f] "
     "[--click x,y]... [--drag x,y,dy]... [--hold s] [--save-bank f] [--save-preset f]",
     "opens the editor offscreen or in an X11 window, sends mouse gestures, saves a picture",
     {"png", "window", "param", "click", "drag", "hold", "load-bank", "load-preset", "save-bank", "save-preset"},
     runEditor},
};

// Usage always goes to stderr, even when asked for with --help.
void printUsage()
{
    std::fprintf(stderr, "usage: vsthost <command> <plugin> [options]\n");
    for (const Command& command : kCommands)
        std::fprintf(stderr, "  vsthost %s %s\n      %s\n", command.name, command.usage,
                     command.summary);
}

} // namespace
} // namespace mirox::host

int main(int argc, char** argv)
{
    using namespace mirox::host;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage();
        // With no command at all this is an error and exits 2, while an explicit --help or -h
        // exits 0.
        return argc < 2 ? 2 : 0;
    }
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) != 0)
            continue;
        CommandLine line;
        std::string error;
        // Skipping argv[0] and the command word leaves the plug-in as the first word parse sees.
        if (!line.parse(argc - 2, argv + 2, command.options, &error)) {
            std::fprintf(stderr, "vsthost %s: %s\nusage: vsthost %s %s\n", command.name, error.c_str(),
                         command.name, command.usage);
            return 2;
        }
        // The command's own return value becomes the process exit status.
        return command.run(line);
    }
    // An unknown command is reported, followed by the full usage, and exits 2 like a parse error.
    std::fprintf(stderr, "vsthost: unknown command '%s'\n", argv[1]);
    printUsage();
    return 2;
}
