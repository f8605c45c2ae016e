// The head amplifier's processing cost per host sample, for each voicing at 2x, 4x and 8x,
// mono and stereo. Arguments: voicing (0 Clean, 1 Crunch, 2 Overdrive), factor, stereo.
#include "bench_support.h"

#include "pelvo.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

void BM_HeadProcess(benchmark::State& state)
{
    const int voicing = static_cast<int>(state.range(0));
    const int factor = static_cast<int>(state.range(1));
    const bool stereo = state.range(2) != 0;
    constexpr int kFrames = 512;

    auto fx = std::make_unique<head::Pelvo>(benchHost);
    // 96 kHz with LowQ runs at 2x, 44.1 kHz at 4x, 44.1 kHz with HighQ at 8x.
    fx->setSampleRate(factor == 2 ? 96000.0f : 44100.0f);
    fx->setParameter(head::kParamHighQuality, factor == 8 ? 1.0f : 0.0f);
    fx->setParameter(head::kParamChannel, voicing == 2 ? 1.0f : 0.0f);
    fx->setParameter(head::kParamCleanCrunch, voicing == 1 ? 1.0f : 0.0f);
    fx->setParameter(head::kParamStereo, stereo ? 1.0f : 0.0f);
    if (fx->getOversamplingFactor() != factor)
        state.SkipWithError("unexpected oversampling factor");

    BenchBuffers buffers(kFrames);
    float** inputs = buffers.inputs;
    float** outputs = buffers.outputs;
    for (auto _ : state) {
        fx->processReplacing(inputs, outputs, kFrames);
        benchmark::DoNotOptimize(outputs[0]);
        benchmark::DoNotOptimize(outputs[1]);
    }
    reportPerHostSample(state, kFrames);
}

BENCHMARK(BM_HeadProcess)
    ->ArgNames({"voicing", "factor", "stereo"})
    ->ArgsProduct({{0, 1, 2}, {2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
