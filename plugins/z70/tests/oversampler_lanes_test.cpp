// The half-band filters' two allpass branches step together in vector lanes where the build
// has them; the plain build steps each branch alone. Both must give the same bits.
#include "oversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

bool SameBits(double x, double y)
{
    return std::memcmp(&x, &y, sizeof x) == 0;
}

} // namespace

TEST(Z70OversamplerLanes, BranchesTogetherGiveEachBranchAlone)
{
    AllpassPairCascade together, alone;
    together.Build(HalfBandFilter::kBranchA, HalfBandFilter::kBranchB);
    alone.Build(HalfBandFilter::kBranchA, HalfBandFilter::kBranchB);
    for (int n = 0; n < 4000; ++n) {
        // A burst, a stretch of exact zeros (where the 1e-20 offsets carry the state), then a tone.
        const double a = n < 50 ? (n % 2 ? 0.9 : -0.7) : n < 1000 ? 0.0 : 0.6 * std::sin(0.37 * n);
        const double b = n < 1000 ? 0.0 : -0.4 * std::sin(0.011 * n) + 1e-3;
        double vA = a, vB = b;
        together.Process(vA, vB);
        const double wA = alone.Branch(0, a);
        const double wB = alone.Branch(1, b);
        ASSERT_TRUE(SameBits(vA, wA) && SameBits(vB, wB)) << "sample " << n << ": " << vA << " " << wA << ", "
                                                          << vB << " " << wB;
    }
}
