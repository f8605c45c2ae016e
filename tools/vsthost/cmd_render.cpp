// vsthost render: an audio file (or the built-in phrase) through the plug-in to a file.
#include "commands.h"
#include "guitar_phrase.h"
#include "host_session.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace mirox::host {

namespace {

bool readBytes(const std::string& path, std::vector<unsigned char>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool loadChunk(LoadedPlugin& plugin, const std::string& path, bool preset)
{
    std::vector<unsigned char> bytes;
    if (!readBytes(path, &bytes)) {
        std::fprintf(stderr, "vsthost: cannot read %s\n", path.c_str());
        return false;
    }
    if (plugin.setChunk(bytes, preset) == 0) {
        std::fprintf(stderr, "vsthost: the plug-in refused the %s in %s (%s bytes)\n", preset ? "preset" : "bank",
                     path.c_str(), std::to_string(bytes.size()).c_str());
        return false;
    }
    return true;
}

bool saveChunk(LoadedPlugin& plugin, const std::string& path, bool preset)
{
    const std::vector<unsigned char> bytes = plugin.getChunk(preset);
    if (bytes.empty()) {
        std::fprintf(stderr, "vsthost: the plug-in gave no %s chunk\n", preset ? "preset" : "bank");
        return false;
    }
    if (!writeBytes(path, bytes)) {
        std::fprintf(stderr, "vsthost: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int runRender(const CommandLine& line)
{
    std::string error;
    double rate = kDefaultRate;
    double block = kDefaultBlock;
    double program = -1;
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
        if (line.has("rate"))
            std::fprintf(stderr, "vsthost: --rate ignored: rendering at the file's rate %.0f\n", input.rate);
    } else {
        input.rate = rate;
        input.channels.push_back(synthesiseGuitarPhrase(rate));
    }

    const int blockFrames = static_cast<int>(block);
    auto plugin = openForProcessing(line.plugin(), input.rate, blockFrames);
    if (!plugin)
        return 1;
    // A bank first, then the program to play from it, then a preset into that program,
    // then single values on top: the order a host restores a session in.
    if (line.has("load-bank") && !loadChunk(*plugin, line.text("load-bank"), false))
        return 1;
    if (program >= 0) {
        if (program >= plugin->effect()->numPrograms) {
            std::fprintf(stderr, "vsthost: --program: the plug-in has %d programs\n", plugin->effect()->numPrograms);
            return 2;
        }
        plugin->setProgram(static_cast<VstInt32>(program));
    }
    if (line.has("load-preset") && !loadChunk(*plugin, line.text("load-preset"), true))
        return 1;
    if (!applyParams(*plugin, line))
        return 2;

    plugin->resume();
    RunStats stats;
    const Audio output = runThrough(*plugin, input, blockFrames, &stats);
    plugin->suspend();

    if (line.has("save-bank") && !saveChunk(*plugin, line.text("save-bank"), false))
        return 1;
    if (line.has("save-preset") && !saveChunk(*plugin, line.text("save-preset"), true))
        return 1;
    if (line.has("out") && !writeAudioFile(line.text("out"), output, &error)) {
        std::fprintf(stderr, "vsthost: %s\n", error.c_str());
        return 1;
    }
    std::printf("rate: %.0f\nblock: %d\n", input.rate, blockFrames);
    printStats(stats);
    return 0;
}

} // namespace mirox::host
