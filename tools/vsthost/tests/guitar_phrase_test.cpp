#include "guitar_phrase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(GuitarPhrase, ShapeAtCommonRates)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        const auto phrase = mirox::host::synthesiseGuitarPhrase(rate);
        const double seconds = static_cast<double>(phrase.size()) / rate;
        EXPECT_GT(seconds, 3.0) << rate;
        EXPECT_LT(seconds, 6.0) << rate;
        float peak = 0.0f;
        for (float s : phrase) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_NEAR(peak, 0.5f, 1e-6f) << rate;
        // It ends in silence: the last note has decayed and been muted.
        EXPECT_EQ(phrase.back(), 0.0f);
    }
}

TEST(GuitarPhrase, SameEveryTime)
{
    EXPECT_EQ(mirox::host::synthesiseGuitarPhrase(48000.0), mirox::host::synthesiseGuitarPhrase(48000.0));
}

TEST(GuitarPhrase, FirstNoteIsTheLowE)
{
    // The opening pluck is a low E string (82.41 Hz): the strongest autocorrelation of its
    // steady part, searched between 50 and 150 Hz, lies at its period.
    constexpr double kRate = 48000.0;
    constexpr double kLowEHz = 82.41;
    const auto phrase = mirox::host::synthesiseGuitarPhrase(kRate);
    const size_t from = static_cast<size_t>(0.1 * kRate);
    const size_t length = static_cast<size_t>(0.2 * kRate);
    size_t bestLag = 0;
    double best = -1.0;
    for (size_t lag = static_cast<size_t>(kRate / 150.0); lag <= static_cast<size_t>(kRate / 50.0); ++lag) {
        double sum = 0.0;
        for (size_t n = from; n < from + length; ++n)
            sum += static_cast<double>(phrase[n]) * phrase[n + lag];
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    EXPECT_NEAR(kRate / static_cast<double>(bestLag), kLowEHz, 0.5);
}

} // namespace
