// vsthost render: an audio file (or the built-in phrase) through the plug-in to a file.
#include "commands.h"
#include "guitar_phrase.h"
#include "host_session.h"

#include <cstdio>

namespace mirox::host {

int runRender(const CommandLine& line)
{
    std::string error;
    double rate = kDefaultRate;
    double block = kDefaultBlock;
    // -1 is the fallback for "no program"; the 0 to 1e6 range applies only when --program is
    // given.
    double program = -1;
    // Bad arguments exit with 2, while load and file failures exit with 1.
    if (!line.number("rate", kDefaultRate, 1000, 768000, &rate, &error) ||
        !line.number("block", kDefaultBlock, 1, kLargestBlock, &block, &error) ||
        !line.number("program", -1, 0, 1e6, &program, &error)) {
        std::fprintf(stderr, "vsthost: %s\n", error.c_str());
        return 2;
    }

    Audio input;
    if (line.has("in")) {
        if (!readAudioFile(line.text("in"), &input, &error)) {
            std::fprintf(stderr, "vsthost: %s\n", error.c_str());
            return 1;
        }
        // The input file's own rate overrides --rate.
        if (line.has("rate"))
            std::fprintf(stderr, "vsthost: --rate ignored: rendering at the file's rate %.0f\n", input.rate);
    } else {
        input.rate = rate;
        // The built-in phrase is mono, so the input has a single channel.
        input.channels.push_back(synthesiseGuitarPhrase(rate));
    }

    // A fractional block is truncated: 256.9 becomes 256.
    const int blockFrames = static_cast<int>(block);
    auto plugin = openForProcessing(line.plugin(), input.rate, blockFrames);
    if (!plugin)
        return 1;
    // A bank first, then the program to play from it, then a preset into that program,
    // then single values on top: the order a host restores a session in.
    if (line.has("load-bank") && !loadChunk(*plugin, line.text("load-bank"), false))
        return 1;
    if (program >= 0) {
        // The index must be below numPrograms, so with 8 programs only 0 to 7 are accepted.
        if (program >= plugin->effect()->numPrograms) {
            std::fprintf(stderr, "vsthost: --program: the plug-in has %d programs\n", plugin->effect()->numPrograms);
            return 2;
        }
        // The program is selected before --load-preset so that the preset lands in it.
        plugin->setProgram(static_cast<VstInt32>(program));
    }
    if (line.has("load-preset") && !loadChunk(*plugin, line.text("load-preset"), true))
        return 1;
    if (!applyParams(*plugin, line))
        return 2;

    // Processing happens between resume and suspend, and runThrough fills stats.
    plugin->resume();
    RunStats stats;
    const Audio output = runThrough(*plugin, input, blockFrames, &stats);
    plugin->suspend();

    // Chunks are saved after the render, so they capture the state the plug-in ended in.
    if (line.has("save-bank") && !saveChunk(*plugin, line.text("save-bank"), false))
        return 1;
    if (line.has("save-preset") && !saveChunk(*plugin, line.text("save-preset"), true))
        return 1;
    // Without --out the processed audio is dropped and only the rate, block and stats print.
    if (line.has("out") && !writeAudioFile(line.text("out"), output, &error)) {
        std::fprintf(stderr, "vsthost: %s\n", error.c_str());
        return 1;
    }
    std::printf("rate: %.0f\nblock: %d\n", input.rate, blockFrames);
    printStats(stats);
    return 0;
}

} // namespace mirox::host
