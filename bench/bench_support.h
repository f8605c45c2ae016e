// Shared helpers for the benchmarks: every figure is reported as time per host sample.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

inline void reportPerHostSample(benchmark::State& state, long long hostSamplesPerIteration)
{
    state.counters["per_host_sample"] = benchmark::Counter(
        static_cast<double>(hostSamplesPerIteration) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

#include <cmath>
#include <vector>

// Two input channels of a steady sine (a different phase on each) and two output channels.
struct StereoBlock {
    std::vector<float> in[2], out[2];
    float* inputs[2];
    float* outputs[2];
    explicit StereoBlock(int frames)
    {
        for (int c = 0; c < 2; ++c) {
            in[c].resize(frames);
            out[c].resize(frames);
            for (int i = 0; i < frames; ++i)
                in[c][i] = static_cast<float>(0.3 * std::sin(0.03 * i + c));
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
};
