// An IPlug-style plug-in linked into the test, opened, set up and played as a host does:
// parameter writes through setParameter, samples through processReplacing in blocks.
#pragma once

#include "in_process_host.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace iplug_testing {

struct ParamWrite {
    int index;
    float value;
};

template <class Plug> class PlugPlayer {
public:
    explicit PlugPlayer(float rate, const std::vector<ParamWrite>& writes = {}, int blockFrames = 256)
        : block(blockFrames)
    {
        host.dispatch(effOpen);
        host.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        host.dispatch(effSetBlockSize, 0, blockFrames);
        for (const ParamWrite& w : writes)
            host.setParameter(w.index, w.value);
        host.dispatch(effMainsChanged, 0, 1);
        for (int c = 0; c < 2; ++c) {
            in[c].resize(static_cast<size_t>(blockFrames));
            out[c].resize(static_cast<size_t>(blockFrames));
        }
    }

    void set(int index, float value) { host.setParameter(index, value); }

    // Plays `frames` frames; signal(n, channel) gives the input at frame n counted from the
    // first frame this player played. Returns both outputs of every frame, left then right.
    template <class Signal> std::vector<float> play(long frames, Signal&& signal)
    {
        std::vector<float> all;
        all.reserve(static_cast<size_t>(2 * frames));
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        for (long done = 0; done < frames; done += block) {
            const int count = static_cast<int>(std::min<long>(block, frames - done));
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < 2; ++c)
                    in[c][static_cast<size_t>(i)] = signal(played + i, c);
            host.process(ins, outs, count);
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < 2; ++c)
                    all.push_back(out[c][static_cast<size_t>(i)]);
            played += count;
        }
        return all;
    }

    std::vector<float> silence(long frames)
    {
        return play(frames, [](long, int) { return 0.0f; });
    }

    InProcessHostOf<Plug> host;

private:
    int block;
    long played = 0;
    std::vector<float> in[2], out[2];
};

// Over interleaved frames [from, to) of a played output (both channels).
inline float peakOf(const std::vector<float>& v, size_t fromFrame = 0, size_t toFrame = ~size_t{0})
{
    float p = 0.0f;
    for (size_t i = 2 * fromFrame; i < std::min(v.size(), 2 * toFrame); ++i)
        p = std::isfinite(v[i]) ? std::max(p, std::fabs(v[i])) : INFINITY;
    return p;
}

inline double rmsOf(const std::vector<float>& v, size_t fromFrame, size_t toFrame)
{
    double sum = 0.0;
    for (size_t i = 2 * fromFrame; i < 2 * toFrame; ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(2 * (toFrame - fromFrame)));
}

} // namespace iplug_testing
