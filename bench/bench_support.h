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

// Two channels of a steady test tone and room for the output, as the host's float buffers.
struct BenchBuffers {
    std::vector<float> in[2], out[2];
    float* inputs[2];
    float* outputs[2];
    explicit BenchBuffers(int frames)
    {
        for (int c = 0; c < 2; ++c) {
            in[c].resize(static_cast<size_t>(frames));
            out[c].resize(static_cast<size_t>(frames));
            for (int i = 0; i < frames; ++i)
                in[c][static_cast<size_t>(i)] = static_cast<float>(0.3 * std::sin(0.03 * i + c));
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
};
