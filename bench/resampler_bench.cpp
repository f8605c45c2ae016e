// The oversampling path alone: up through 1 to 3 half-band stages and straight back down.
#include "bench_support.h"
#include "head_side_state.h"

#include <cmath>
#include <vector>

namespace {

// The head's own resampler records, run without the amp model between them.
struct Cascade {
    // Holds the six stage records: 6 sections up and down at stage 1, 4 at stage 2, 2 at stage 3.
    head::HeadSideState side;

    Cascade()
    {
        // Clearing first puts every history at rest. Loading all three stages lets one Cascade
        // serve every factor.
        side.clearResamplers();
        side.loadResamplers();
    }

    // Innermost pair at the 8x rate: up, then straight back down.
    float stage3(float w)
    {
        float e, f;
        side.stage3Up.upsample(w, e, f);
        return side.stage3Down.downsample(e, f);
    }
    // Factor 4 stops here. Factor 8 sends each of c and d through stage 3.
    template <int Factor> float stage2(float u)
    {
        float c, d;
        side.stage2Up.upsample(u, c, d);
        if constexpr (Factor == 4)
            return side.stage2Down.downsample(c, d);
        else
            return side.stage2Down.downsample(stage3(c), stage3(d));
    }
    // Factor 2 uses stage 1 alone. At factor 8, x becomes a and b, each of those becomes c and d,
    // and each of those becomes e and f, so one host sample costs 8 high-rate samples.
    template <int Factor> float run(float x)
    {
        float a, b;
        side.stage1Up.upsample(x, a, b);
        if constexpr (Factor == 2)
            return side.stage1Down.downsample(a, b);
        else
            return side.stage1Down.downsample(stage2<Factor>(a), stage2<Factor>(b));
    }
};

constexpr int kBlock = 512;

template <int Factor, int Sides> void BM_ResamplerPath(benchmark::State& state)
{
    std::vector<float> input(kBlock), output(kBlock);
    for (int i = 0; i < kBlock; ++i)
        input[i] = static_cast<float>(0.5 * std::sin(0.03 * i));
    // One Cascade per side, so stereo doubles the work with separate histories. Both sides write
    // the same buffer, and the last side's values remain.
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
