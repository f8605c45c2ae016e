// A stand-in for a host's audio thread in threading tests: it runs blocks until stopped and
// reports how long they took, how many were silent (skipped by the layer) and whether any
// sample was not finite. The input is a tone that never touches zero, so a silent block from
// a plug-in that passes or colours its input is one that was skipped.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

namespace mirox::testing {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct AudioReport {
    long blocks = 0;
    long silentBlocks = 0;
    long nonFiniteSamples = 0;
    double longestBlockMs = 0.0;   // one whole call, including any wait for a lock
    double longestWaitMs = 0.0;    // filled by block calls that wait for a lock themselves
    double longestSilenceMs = 0.0; // from the start of a run of silent blocks to the next sounding one
};

// One block of the audio thread; it may record findings of its own (a lock wait).
using BlockCall = std::function<void(float** inputs, float** outputs, int frames, AudioReport& report)>;

class AudioThread {
public:
    static constexpr int kBlock = 64;

    explicit AudioThread(BlockCall call) : block(std::move(call))
    {
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < kBlock; ++n)
                in[c][n] = 0.25f + 0.125f * std::sin(0.05f * float(n) + float(c));
        worker = std::thread([this] { run(); });
        while (!started.load())
            std::this_thread::yield();
    }
    ~AudioThread()
    {
        if (worker.joinable())
            stop();
    }
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    AudioReport stop()
    {
        done = true;
        worker.join();
        // For the log: how often the audio thread met a change in progress.
        std::printf("  blocks %ld, silent %ld, longest %.3f ms (lock wait %.3f ms, silence %.3f ms)\n",
                    report.blocks, report.silentBlocks, report.longestBlockMs, report.longestWaitMs,
                    report.longestSilenceMs);
        return report;
    }

private:
    // A host leaves time between blocks; without it a change waiting for the lock could
    // starve, since the lock is not fair.
    static constexpr std::chrono::microseconds kPauseBetweenBlocks{20};

    void run()
    {
        float* ins[2] = {in[0], in[1]};
        float* outs[2] = {out[0], out[1]};
        bool inSilence = false;
        Clock::time_point silenceStart;
        while (!done.load()) {
            const auto before = Clock::now();
            block(ins, outs, kBlock, report);
            report.longestBlockMs = std::max(report.longestBlockMs, msSince(before));
            ++report.blocks;
            bool silent = true;
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < kBlock; ++n) {
                    if (!std::isfinite(out[c][n]))
                        ++report.nonFiniteSamples;
                    silent = silent && out[c][n] == 0.0f;
                }
            if (silent && !inSilence)
                silenceStart = before;
            if (!silent && inSilence)
                report.longestSilenceMs = std::max(report.longestSilenceMs, msSince(silenceStart));
            inSilence = silent;
            if (silent)
                ++report.silentBlocks;
            started = true;
            std::this_thread::sleep_for(kPauseBetweenBlocks);
        }
        if (inSilence)
            report.longestSilenceMs = std::max(report.longestSilenceMs, msSince(silenceStart));
    }

    BlockCall block;
    float in[2][kBlock];
    float out[2][kBlock];
    std::atomic<bool> done{false};
    std::atomic<bool> started{false};
    AudioReport report;
    std::thread worker;
};

} // namespace mirox::testing
