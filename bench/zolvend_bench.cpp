// The Zolvend amplifier's processing cost per host sample at 2x, 4x and 8x, mono and stereo,
// with Power on. Arguments: factor, stereo. The default program runs at 2x in mono.
#include "bench_support.h"

#include "zolven.h"

#include <cmath>
#include <memory>
#include <vector>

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

    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(kFrames);
        out[c].resize(kFrames);
        for (int i = 0; i < kFrames; ++i)
            in[c][i] = static_cast<float>(0.3 * std::sin(0.03 * i + c));
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    // Past the pending redesign and well into the smoothing, as in steady playing.
    for (int k = 0; k < 200; ++k)
        fx->processReplacing(inputs, outputs, kFrames);
    if (fx->runningFactor() != factor)
        state.SkipWithError("unexpected oversampling factor");
    for (auto _ : state) {
        fx->processReplacing(inputs, outputs, kFrames);
        benchmark::DoNotOptimize(out[0].data());
        benchmark::DoNotOptimize(out[1].data());
    }
    reportPerHostSample(state, kFrames);
}

BENCHMARK(BM_ZolvendProcess)
    ->ArgNames({"factor", "stereo"})
    ->ArgsProduct({{2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
