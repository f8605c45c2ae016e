// What render and bench share: opening the plug-in with the host's settings, applying
// --param values, and running audio through it block by block with timing.
#pragma once

#include "audio_file.h"
#include "command_line.h"
#include "plugin_loader.h"

#include <memory>
#include <string>

namespace mirox::host {

constexpr double kDefaultRate = 48000.0;
constexpr int kDefaultBlock = 512;
constexpr int kLargestBlock = 1 << 16;

// Loads the plug-in and tells it the rate and block size; prints why when it cannot.
std::unique_ptr<LoadedPlugin> openForProcessing(const std::string& path, double rate, int block);

// Applies every --param i=v in order; prints why and returns false on a bad one.
bool applyParams(LoadedPlugin& plugin, const CommandLine& line);

struct RunStats {
    double processSeconds = 0.0; // time spent inside processReplacing only
    double audioSeconds = 0.0;
    float peak = 0.0f;
    double rms = 0.0;
    size_t nonFinite = 0;
    double cpuPerAudioSecond() const { return audioSeconds > 0.0 ? processSeconds / audioSeconds : 0.0; }
};

// Runs `input` (one channel feeds both plug-in inputs) through the resumed plug-in in
// blocks of `block` frames and returns the stereo output.
Audio runThrough(LoadedPlugin& plugin, const Audio& input, int block, RunStats* stats);

void printStats(const RunStats& stats);

// A preset (one program) or bank chunk from a file into the plug-in, and from the plug-in
// into a file; each prints why and returns false when it fails.
bool loadChunk(LoadedPlugin& plugin, const std::string& path, bool preset);
bool saveChunk(LoadedPlugin& plugin, const std::string& path, bool preset);

} // namespace mirox::host
