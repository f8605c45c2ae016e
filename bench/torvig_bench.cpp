// The Torvig amplifier's processing cost per host sample, for each channel at 2x, 4x and 8x,
// mono and stereo. Arguments: channel (1 or 2), factor, stereo.
#include "bench_support.h"

#include "torvig_pelvo.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

void BM_TorvigProcess(benchmark::State& state)
{
    const int channel = static_cast<int>(state.range(0));
    const int factor = static_cast<int>(state.range(1));
    const bool stereo = state.range(2) != 0;
    constexpr int kFrames = 512;

    auto fx = std::make_unique<torvig::Pelvo>(benchHost);
    fx->setParameter(torvig::kParamChannel, channel == 2 ? 1.0f : 0.0f);
    fx->setParameter(torvig::kParamStereo, stereo ? 1.0f : 0.0f);
    fx->setParameter(torvig::kParamHighQuality, factor == 8 ? 1.0f : 0.0f);
    // 96 kHz with LowQ runs at 2x, 44.1 kHz at 4x, 44.1 kHz with HighQ at 8x.
    fx->setSampleRate(factor == 2 ? 96000.0f : 44100.0f);
    if (fx->getOversamplingFactor() != factor)
        state.SkipWithError("unexpected oversampling factor");

    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(kFrames);
        out[c].resize(kFrames);
        for (int i = 0; i < kFrames; ++i)
            in[c][i] = static_cast<float>(0.3 * std::sin(0.03 * i + c));
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (auto _ : state) {
        fx->processReplacing(inputs, outputs, kFrames);
        benchmark::DoNotOptimize(out[0].data());
        benchmark::DoNotOptimize(out[1].data());
    }
    reportPerHostSample(state, kFrames);
}

BENCHMARK(BM_TorvigProcess)
    ->ArgNames({"channel", "factor", "stereo"})
    ->ArgsProduct({{1, 2}, {2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
