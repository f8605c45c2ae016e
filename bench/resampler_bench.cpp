// The oversampling path alone: up through 1 to 3 half-band stages and straight back down.
#include "bench_support.h"
#include "half_band_resampler.h"

#include <cmath>
#include <vector>

namespace {

struct Cascade {
    HalfBandResampler6 up1, down1;
    HalfBandResampler4 up2, down2;
    HalfBandResampler2 up3, down3;

    Cascade()
    {
        up1.clear();
        down1.clear();
        up2.clear();
        down2.clear();
        up3.clear();
        down3.clear();
        up1.loadCoefficients(HalfBandCoefficients::sixSections);
        down1.loadCoefficients(HalfBandCoefficients::sixSections);
        up2.loadCoefficients(HalfBandCoefficients::fourSections);
        down2.loadCoefficients(HalfBandCoefficients::fourSections);
        up3.loadCoefficients(HalfBandCoefficients::twoSections);
        down3.loadCoefficients(HalfBandCoefficients::twoSections);
    }

    float stage3(float w)
    {
        float e, f;
        up3.upsample(w, e, f);
        return down3.downsample(e, f);
    }
    template <int Factor> float stage2(float u)
    {
        float c, d;
        up2.upsample(u, c, d);
        if constexpr (Factor == 4)
            return down2.downsample(c, d);
        else
            return down2.downsample(stage3(c), stage3(d));
    }
    template <int Factor> float run(float x)
    {
        float a, b;
        up1.upsample(x, a, b);
        if constexpr (Factor == 2)
            return down1.downsample(a, b);
        else
            return down1.downsample(stage2<Factor>(a), stage2<Factor>(b));
    }
};

constexpr int kBlock = 512;

template <int Factor, int Sides> void BM_ResamplerPath(benchmark::State& state)
{
    std::vector<float> input(kBlock), output(kBlock);
    for (int i = 0; i < kBlock; ++i)
        input[i] = static_cast<float>(0.5 * std::sin(0.03 * i));
    Cascade sides[Sides];
    for (auto _ : state) {
        for (int s = 0; s < Sides; ++s)
            for (int i = 0; i < kBlock; ++i)
                output[i] = sides[s].template run<Factor>(input[i]);
        benchmark::DoNotOptimize(output.data());
    }
    reportPerHostSample(state, kBlock);
}

BENCHMARK_TEMPLATE(BM_ResamplerPath, 2, 1)->Name("ResamplerPath/2x/mono");
BENCHMARK_TEMPLATE(BM_ResamplerPath, 4, 1)->Name("ResamplerPath/4x/mono");
BENCHMARK_TEMPLATE(BM_ResamplerPath, 8, 1)->Name("ResamplerPath/8x/mono");
BENCHMARK_TEMPLATE(BM_ResamplerPath, 2, 2)->Name("ResamplerPath/2x/stereo");
BENCHMARK_TEMPLATE(BM_ResamplerPath, 4, 2)->Name("ResamplerPath/4x/stereo");
BENCHMARK_TEMPLATE(BM_ResamplerPath, 8, 2)->Name("ResamplerPath/8x/stereo");

} // namespace
