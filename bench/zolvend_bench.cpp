// The Zolvend amplifier's processing cost per host sample at 2x, 4x and 8x, mono and stereo,
// with Power on. Arguments: factor, stereo. The default program runs at 2x in mono.
#include "bench_support.h"

#include "zolven.h"

#include <memory>

namespace {

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

void BM_ZolvendProcess(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(0));
    const bool stereo = state.range(1) != 0;
    constexpr int kFrames = 512;

    auto fx = std::make_unique<zolvend::Zolven>(benchHost);
    fx->setSampleRate(44100.0f);
    fx->setParameter(zolvend::kParamOversampling, factor == 2 ? 0.0f : factor == 4 ? 0.5f : 1.0f);
    fx->setParameter(zolvend::kParamStereo, stereo ? 1.0f : 0.0f);

    StereoBlock block(kFrames);
    // Past the pending redesign and well into the smoothing, as in steady playing.
    for (int k = 0; k < 200; ++k)
        fx->processReplacing(block.inputs, block.outputs, kFrames);
    if (fx->runningFactor() != factor)
        state.SkipWithError("unexpected oversampling factor");
    for (auto _ : state) {
        fx->processReplacing(block.inputs, block.outputs, kFrames);
        benchmark::DoNotOptimize(block.out[0].data());
        benchmark::DoNotOptimize(block.out[1].data());
    }
    reportPerHostSample(state, kFrames);
}

BENCHMARK(BM_ZolvendProcess)
    ->ArgNames({"factor", "stereo"})
    ->ArgsProduct({{2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
