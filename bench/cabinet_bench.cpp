// The cabinet's cost per host sample with one and six slots at each latency, beside
// zita-convolver (where installed) running the same convolutions single-threaded in
// uniform partitions of the same block size. Both get the same 2048-sample impulse at
// 44.1 kHz; the cabinet keeps the first half of it (its transform is 2048 long there).
#include "bench_support.h"

#include "cab_params.h"
#include "drelk.h"
#include "impulse_loader.h"
#include "wav_writer.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#ifdef MIROX_BENCH_ZITA
#include <zita-convolver.h>
#endif

namespace {

constexpr int kImpulseLength = 2048;
constexpr int kRate = 44100;
constexpr int kHostFrames = 512;
constexpr int kLatencies[4] = {64, 128, 256, 512};

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// A decaying, ringing impulse like a speaker's, different for each slot.
std::vector<double> impulse(int slot)
{
    std::vector<double> x(kImpulseLength);
    for (int i = 0; i < kImpulseLength; ++i)
        x[size_t(i)] = 0.5 * std::exp(-i / 300.0) * std::sin(0.05 * (slot + 1) * i + 0.3);
    return x;
}

// The Latency value that gives each block size.
float latencyValue(int block)
{
    return block == 64 ? 0.0f : block == 128 ? 0.3f : block == 256 ? 0.6f : 1.0f;
}

void BM_CabinetProcess(benchmark::State& state)
{
    const int slots = int(state.range(0));
    const int block = int(state.range(1));
    drelk_test::TempFolder folder;
    auto fx = std::make_unique<drelk::Drelk>(benchHost);
    fx->setSampleRate(float(kRate));
    fx->setParameter(drelk::kLatency, latencyValue(block));
    for (int s = 1; s <= slots; ++s) {
        drelk_test::WavSpec spec;
        spec.bits = 32;
        spec.formatCode = 3;
        spec.rate = kRate;
        const std::string path = folder.file("slot" + std::to_string(s) + ".wav");
        drelk_test::writeFile(path, drelk_test::makeWav(spec, impulse(s)));
        fx->loadImpulse(s, path.c_str());
        fx->setParameter(drelk::kBypassCab + s - 1, 1.0f);
    }
    if (fx->currentBlockSize() != block)
        state.SkipWithError("unexpected block size");

    StereoBlock io(kHostFrames);
    for (auto _ : state) {
        fx->processReplacing(io.inputs, io.outputs, kHostFrames);
        benchmark::DoNotOptimize(io.out[0].data());
        benchmark::DoNotOptimize(io.out[1].data());
    }
    reportPerHostSample(state, kHostFrames);
}

#ifdef MIROX_BENCH_ZITA
// One input convolved with one impulse per slot, each to its own output, all partitions
// of the block size so that every one runs in the caller's thread.
void BM_ZitaConvolver(benchmark::State& state)
{
    const int slots = int(state.range(0));
    const int block = int(state.range(1));
    Convproc conv;
    if (conv.configure(1, uint32_t(slots), kImpulseLength, uint32_t(block), uint32_t(block), uint32_t(block),
                       0.0f) != 0) {
        state.SkipWithError("configure failed");
        return;
    }
    for (int s = 0; s < slots; ++s) {
        const auto x = impulse(s + 1);
        std::vector<float> data(x.begin(), x.end());
        conv.impdata_create(0, uint32_t(s), 1, data.data(), 0, kImpulseLength);
    }
    conv.start_process(0, 0);
    StereoBlock io(kHostFrames);
    for (auto _ : state) {
        for (int start = 0; start < kHostFrames; start += block) {
            std::copy(io.in[0].begin() + start, io.in[0].begin() + start + block, conv.inpdata(0));
            conv.process(true);
            benchmark::DoNotOptimize(conv.outdata(0));
        }
    }
    conv.stop_process();
    conv.cleanup();
    reportPerHostSample(state, kHostFrames);
}
#endif

void latencyArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"slots", "block"});
    for (int slots : {1, 6})
        for (int block : kLatencies)
            b->Args({slots, block});
    b->Unit(benchmark::kMicrosecond);
}

// A file that claims a rate of 1 Hz: the loader's output is bounded by the transform, not by
// the rate ratio.
void BM_ResampleImpulseLowFileRate(benchmark::State& state)
{
    const std::vector<double> x(1024, 0.5);
    for (auto _ : state) {
        auto y = drelk::resampleImpulse(1024, x.data(), 96000.0f, 1.0, 2048);
        benchmark::DoNotOptimize(y.data());
    }
}

} // namespace

BENCHMARK(BM_CabinetProcess)->Apply(latencyArgs);
BENCHMARK(BM_ResampleImpulseLowFileRate)->Unit(benchmark::kMicrosecond);
#ifdef MIROX_BENCH_ZITA
BENCHMARK(BM_ZitaConvolver)->Apply(latencyArgs);
#endif
