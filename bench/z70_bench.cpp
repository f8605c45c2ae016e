// The Z70 amplifier through its built module, as a host meets it: the cost of creating an
// instance (entry call to the returned record: triode tables, preparation and warm-up
// included) and the processing cost per host sample at 2x and 4x, mono and stereo.
#include "bench_support.h"

#if defined(Z70_MODULE_PATH)

#include "plugin_loader.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using mirox::host::PluginLibrary;

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

PluginLibrary& library()
{
    static std::unique_ptr<PluginLibrary> lib = PluginLibrary::open(Z70_MODULE_PATH);
    return *lib;
}

// A second build of the module to set beside this one (Z70_REFERENCE_MODULE=path), so that
// one interleaved run compares them under the same load.
PluginLibrary* referenceLibrary()
{
    static std::unique_ptr<PluginLibrary> lib = [] {
        const char* path = std::getenv("Z70_REFERENCE_MODULE");
        return path ? PluginLibrary::open(path) : nullptr;
    }();
    return lib.get();
}

VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, float opt = 0.0f)
{
    return e->dispatcher(e, opcode, index, value, nullptr, opt);
}

void BM_Z70Create(benchmark::State& state)
{
    auto entry = library().entry();
    for (auto _ : state) {
        AEffect* e = entry(benchHost);
        benchmark::DoNotOptimize(e);
        state.PauseTiming();
        dispatch(e, effClose);
        state.ResumeTiming();
    }
    state.SetLabel("one instance, entry to record");
}

// Arguments: factor (2 or 4), stereo (0 or 1).
void Z70Process(benchmark::State& state, PluginLibrary& lib)
{
    const int factor = static_cast<int>(state.range(0));
    const bool stereo = state.range(1) != 0;
    constexpr int kFrames = 512;
    AEffect* e = lib.entry()(benchHost);
    dispatch(e, effOpen);
    dispatch(e, effSetSampleRate, 0, 0, 44100.0f);
    dispatch(e, effSetBlockSize, 0, kFrames);
    dispatch(e, effMainsChanged, 0, 1);
    e->setParameter(e, 10, factor == 4 ? 1.0f : 0.0f);
    e->setParameter(e, 9, stereo ? 1.0f : 0.0f);
    e->setParameter(e, 7, 1.0f); // Hi gain: grids conduct, the costlier path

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
        e->processReplacing(e, inputs, outputs, kFrames);
        benchmark::DoNotOptimize(out[0].data());
    }
    reportPerHostSample(state, kFrames);
    dispatch(e, effClose);
}

void BM_Z70Process(benchmark::State& state)
{
    Z70Process(state, library());
}

void BM_Z70ProcessReference(benchmark::State& state)
{
    if (PluginLibrary* lib = referenceLibrary())
        Z70Process(state, *lib);
    else
        state.SkipWithError("Z70_REFERENCE_MODULE not set");
}

} // namespace

BENCHMARK(BM_Z70Create)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Z70Process)->ArgsProduct({{2, 4}, {0, 1}})->ArgNames({"factor", "stereo"});
BENCHMARK(BM_Z70ProcessReference)->ArgsProduct({{2, 4}, {0, 1}})->ArgNames({"factor", "stereo"});

#endif
