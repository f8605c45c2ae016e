// The Trubek amplifier's processing cost per host sample at each oversampling setting, mono
// and stereo, through the host's float entry (the bridge to double included). Default knobs;
// arguments: oversampling factor, stereo. The head at its default (4x) runs in the same binary
// (head_bench.cpp, BM_HeadProcess/voicing:0/factor:4/stereo:1) for comparison.
#include "bench_support.h"

#if __has_include("trubek.h")
#include "trubek.h"
#include "trubek_parameters.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Oversampling parameter value (host 0..1) for each factor: value 2 gives 2x, 1 gives 4x, 0 gives 8x.
float oversamplingSetting(int factor) { return factor == 2 ? 1.0f : factor == 4 ? 0.5f : 0.0f; }

void BM_TrubekProcess(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(0));
    const bool stereo = state.range(1) != 0;
    constexpr int kFrames = 512;

    IPlugInstanceInfo info;
    info.mVSTHostCallback = benchHost;
    auto fx = std::make_unique<trubek::Trubek>(info);
    fx->dispatcher(effOpen, 0, 0, nullptr, 0.0f);
    fx->dispatcher(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    fx->dispatcher(effSetBlockSize, 0, kFrames, nullptr, 0.0f);
    fx->setParameter(trubek::kOversampling, oversamplingSetting(factor));
    fx->setParameter(trubek::kMonoStereo, stereo ? 1.0f : 0.0f);
    fx->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);

    StereoBlock buffers(kFrames);
    float** inputs = buffers.inputs;
    float** outputs = buffers.outputs;
    fx->processReplacing(inputs, outputs, kFrames);
    if (fx->oversamplingFactor != factor)
        state.SkipWithError("unexpected oversampling factor");
    for (auto _ : state) {
        fx->processReplacing(inputs, outputs, kFrames);
        benchmark::DoNotOptimize(outputs[0]);
        benchmark::DoNotOptimize(outputs[1]);
    }
    reportPerHostSample(state, kFrames);
}

BENCHMARK(BM_TrubekProcess)
    ->ArgNames({"factor", "stereo"})
    ->ArgsProduct({{2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
#endif
