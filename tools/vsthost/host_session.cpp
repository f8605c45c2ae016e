/*
 * Opens a plug-in with a chosen rate and block size, applies command-line parameter values to it,
 * pushes an Audio buffer through processReplacing one block at a time, and prints what came out.
 * It also moves preset or bank chunks between files and the plug-in. Each step reports its own
 * failure on stderr and returns null or false, so a caller can stop at the first failure.
 * runThrough expects the parameters already applied and the plug-in already resumed, and it fills
 * a RunStats that the caller owns.
 */
#include "host_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mirox::host {

std::unique_ptr<LoadedPlugin> openForProcessing(const std::string& path, double rate, int block)
{
    LoadOptions options;
    options.sampleRate = static_cast<float>(rate);
    options.blockSize = block;
    std::string error;
    auto plugin = LoadedPlugin::load(path, options, &error);
    if (!plugin) {
        std::fprintf(stderr, "vsthost: %s\n", error.c_str());
        return nullptr;
    }
    // LoadOptions only sets what the host answers when the plug-in asks during load. These two
    // calls also send effSetSampleRate and effSetBlockSize to the opened instance.
    plugin->setSampleRate(static_cast<float>(rate));
    plugin->setBlockSize(block);
    return plugin;
}

bool applyParams(LoadedPlugin& plugin, const CommandLine& line)
{
    for (const std::string& assignment : line.all("param")) {
        int index = 0;
        float value = 0.0f;
        // A bad assignment stops the loop, but the assignments before it have already been set on
        // the plug-in.
        if (!parseParamAssignment(assignment, &index, &value)) {
            std::fprintf(stderr, "vsthost: --param %s: expected index=value\n", assignment.c_str());
            return false;
        }
        // The index is checked against the count the plug-in publishes in its own record, so an
        // index equal to numParams is refused.
        if (index >= plugin.effect()->numParams) {
            std::fprintf(stderr, "vsthost: --param %s: the plug-in has %d parameters\n", assignment.c_str(),
                         plugin.effect()->numParams);
            return false;
        }
        plugin.setParameter(index, value);
    }
    return true;
}

Audio runThrough(LoadedPlugin& plugin, const Audio& input, int block, RunStats* stats)
{
    const AEffect* fx = plugin.effect();
    const size_t frames = input.frames();
    // There are at least two buffers each way, even for a mono or zero-channel plug-in, so the
    // stereo copy below always has a channel 0 to read.
    const size_t inCount = static_cast<size_t>(std::max(fx->numInputs, 2));
    const size_t outCount = static_cast<size_t>(std::max(fx->numOutputs, 2));
    // The scratch buffers are block frames long and are reused for every block. The last block may
    // fill only count of them.
    std::vector<std::vector<float>> inBuffers(inCount, std::vector<float>(static_cast<size_t>(block)));
    std::vector<std::vector<float>> outBuffers(outCount, std::vector<float>(static_cast<size_t>(block)));
    std::vector<float*> inPointers(inCount);
    std::vector<float*> outPointers(outCount);
    for (size_t c = 0; c < inCount; ++c)
        inPointers[c] = inBuffers[c].data();
    for (size_t c = 0; c < outCount; ++c)
        outPointers[c] = outBuffers[c].data();

    Audio output;
    output.rate = input.rate;
    output.channels.assign(2, std::vector<float>(frames));
    // With fewer than two outputs, output buffer 0 is copied to both sides of the stereo result.
    const bool monoOut = fx->numOutputs < 2;

    using Clock = std::chrono::steady_clock;
    Clock::duration busy{};
    double sumSquares = 0.0;
    float peak = 0.0f;
    size_t nonFinite = 0;
    for (size_t start = 0; start < frames; start += static_cast<size_t>(block)) {
        const size_t count = std::min(frames - start, static_cast<size_t>(block));
        for (size_t c = 0; c < inCount; ++c) {
            // Plug-in inputs beyond the file's channels reuse its last channel. For example, a
            // mono file with inCount 2 gives min(1, 0) = 0 for c = 1, so both inputs get the same
            // samples.
            const auto& source = input.channels[std::min(c, input.channels.size() - 1)];
            std::copy(source.begin() + static_cast<long>(start), source.begin() + static_cast<long>(start + count),
                      inBuffers[c].begin());
        }
        // Only the processReplacing call is timed. Copying into and out of the scratch buffers is
        // left out of processSeconds.
        const auto before = Clock::now();
        plugin.process(inPointers.data(), outPointers.data(), static_cast<VstInt32>(count));
        busy += Clock::now() - before;
        for (size_t c = 0; c < 2; ++c) {
            const auto& source = outBuffers[monoOut ? 0 : c];
            for (size_t n = 0; n < count; ++n) {
                const float s = source[n];
                output.channels[c][start + n] = s;
                // Non-finite samples are still written to the output but are counted apart. They
                // are kept out of peak and sumSquares, which would otherwise turn into NaN or
                // infinity.
                if (!std::isfinite(s)) {
                    ++nonFinite;
                    continue;
                }
                peak = std::max(peak, std::fabs(s));
                sumSquares += static_cast<double>(s) * s;
            }
        }
    }
    stats->processSeconds = std::chrono::duration<double>(busy).count();
    stats->audioSeconds = static_cast<double>(frames) / input.rate;
    stats->peak = peak;
    // The RMS is taken over both channels, so sumSquares holds 2 × frames squares. For example,
    // 48000 frames at a constant 0.5 give sqrt(24000 / 96000) = 0.5. Skipped non-finite samples
    // still count in the divisor.
    stats->rms = frames > 0 ? std::sqrt(sumSquares / (2.0 * static_cast<double>(frames))) : 0.0;
    stats->nonFinite = nonFinite;
    return output;
}

void printStats(const RunStats& stats)
{
    // A zero level prints as -inf dBFS instead of calling log10(0). A peak of 0.5 shows as about
    // -6.02 dBFS.
    auto dB = [](double v) { return v > 0.0 ? 20.0 * std::log10(v) : -INFINITY; };
    std::printf("audio seconds: %.3f\n", stats.audioSeconds);
    std::printf("process seconds: %.6f\n", stats.processSeconds);
    std::printf("cpu seconds per audio second: %.6f\n", stats.cpuPerAudioSecond());
    std::printf("peak: %.6f (%.2f dBFS)\n", static_cast<double>(stats.peak), dB(stats.peak));
    std::printf("rms: %.6f (%.2f dBFS)\n", stats.rms, dB(stats.rms));
    // The non-finite line is printed only when at least one sample was not finite.
    if (stats.nonFinite)
        std::printf("non-finite samples: %s\n", std::to_string(stats.nonFinite).c_str());
}

namespace {

bool readBytes(const std::string& path, std::vector<unsigned char>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // This reads the whole file in binary. An empty file gives empty bytes and still returns true.
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream's state after the write tells whether opening or writing failed.
    return static_cast<bool>(out);
}

} // namespace

bool loadChunk(LoadedPlugin& plugin, const std::string& path, bool preset)
{
    std::vector<unsigned char> bytes;
    if (!readBytes(path, &bytes)) {
        std::fprintf(stderr, "vsthost: cannot read %s\n", path.c_str());
        return false;
    }
    // A zero reply to effSetChunk is taken as refusal. The byte count is printed to help tell a
    // short or wrong file apart.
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
    // An empty vector means the plug-in gave no positive size or no pointer, and no file is
    // written then.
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


} // namespace mirox::host
