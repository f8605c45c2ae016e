// A stand-in for a host's audio thread in threading tests: it runs blocks until stopped and
// reports how many ran, how many were silent (skipped by the layer) and whether any sample
// was not finite. The input is a tone that never touches zero, so a silent block from a
// plug-in that passes or colours its input is one that was skipped.
//
// It reports counts, never durations: a test that must show the audio thread does not wait
// for some work holds that work back itself (a gate, a file whose open the test holds) and
// counts the blocks that complete meanwhile (awaitBlocks).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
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
};

// The blocks of one stretch of the run. complete is false when the blocks asked for never came
// within kGiveUp: the audio thread was stuck (waiting for a lock the other thread held).
struct BlockStretch {
    bool complete = false;
    long blocks = 0;
    long silent = 0;
};

// Only a bound on a hang: a stretch a working build completes in microseconds to
// milliseconds, even under a sanitizer on a loaded machine, is given up after it.
constexpr std::chrono::seconds kGiveUp{60};

// One block of the audio thread.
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
        std::printf("  blocks %ld, silent %ld\n", report.blocks, report.silentBlocks);
        return report;
    }

    // Waits, from another thread, until `count` blocks that begin after this call have
    // completed, and tells how many of them were silent (a few more blocks may be counted).
    BlockStretch awaitBlocks(long count) const
    {
        const long first = begun.load();
        const auto giveUp = Clock::now() + kGiveUp;
        auto reach = [&](long blocks, std::uint64_t& seen) {
            for (;;) {
                seen = tally.load();
                if (long(seen >> 32) >= blocks)
                    return true;
                if (Clock::now() > giveUp)
                    return false;
                std::this_thread::sleep_for(kPoll);
            }
        };
        std::uint64_t from = 0, to = 0;
        BlockStretch stretch;
        if (!reach(first, from) || !reach(long(from >> 32) + count, to))
            return stretch;
        stretch.complete = true;
        stretch.blocks = long(to >> 32) - long(from >> 32);
        stretch.silent = long(to & 0xFFFFFFFFu) - long(from & 0xFFFFFFFFu);
        return stretch;
    }

private:
    // A host leaves time between blocks; without it a change waiting for the lock could
    // starve, since the lock is not fair.
    static constexpr std::chrono::microseconds kPauseBetweenBlocks{20};
    static constexpr std::chrono::microseconds kPoll{50};

    void run()
    {
        float* ins[2] = {in[0], in[1]};
        float* outs[2] = {out[0], out[1]};
        while (!done.load()) {
            ++begun;
            block(ins, outs, kBlock, report);
            ++report.blocks;
            bool silent = true;
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < kBlock; ++n) {
                    if (!std::isfinite(out[c][n]))
                        ++report.nonFiniteSamples;
                    silent = silent && out[c][n] == 0.0f;
                }
            if (silent)
                ++report.silentBlocks;
            // Blocks in the high half, silent ones in the low: read in one piece.
            tally = (std::uint64_t(report.blocks) << 32) | std::uint64_t(report.silentBlocks);
            started = true;
            std::this_thread::sleep_for(kPauseBetweenBlocks);
        }
    }

    BlockCall block;
    float in[2][kBlock];
    float out[2][kBlock];
    std::atomic<bool> done{false};
    std::atomic<bool> started{false};
    std::atomic<long> begun{0};
    std::atomic<std::uint64_t> tally{0};
    AudioReport report;
    std::thread worker;
};

} // namespace mirox::testing
