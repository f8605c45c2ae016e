// Shared helpers for the benchmarks: every figure is reported as time per host sample.
#pragma once

#include <benchmark/benchmark.h>

inline void reportPerHostSample(benchmark::State& state, long long hostSamplesPerIteration)
{
    state.counters["per_host_sample"] = benchmark::Counter(
        static_cast<double>(hostSamplesPerIteration) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
