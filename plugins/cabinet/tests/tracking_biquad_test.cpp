#include "tracking_biquad.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drelk;

namespace {

constexpr double kRate = 44100.0;

// Steady-state gain in dB of a sine through a fresh section.
double gainDb(bool lowpass, double cutoff, double frequency, double rate = kRate)
{
    TrackingBiquad section;
    double peakIn = 0, peakOut = 0;
    const int settle = int(rate), total = int(rate) + 8000;
    for (int i = 0; i < total; ++i) {
        double x = std::sin(2.0 * M_PI * frequency * i / rate);
        const double in = x;
        if (lowpass)
            processLowpass(cutoff, kSlotFilterQ, rate, section, x);
        else
            processHighpass(cutoff, kSlotFilterQ, rate, section, x);
        if (i >= settle) {
            peakIn = std::max(peakIn, std::fabs(in));
            peakOut = std::max(peakOut, std::fabs(x));
        }
    }
    return 20.0 * std::log10(peakOut / peakIn);
}

} // namespace

TEST(TrackingBiquad, RedesignsOnlyOnAChangedCutoff)
{
    TrackingBiquad section;
    double x = 0.0;
    processLowpass(1000.0, kSlotFilterQ, kRate, section, x);
    EXPECT_EQ(section.lastCutoff, 1000.0);
    section.b0 = 42.0; // a redesign would overwrite it
    processLowpass(1000.0, kSlotFilterQ, kRate, section, x);
    EXPECT_EQ(section.b0, 42.0);
    processLowpass(std::nextafter(1000.0, 2000.0), kSlotFilterQ, kRate, section, x);
    EXPECT_NE(section.b0, 42.0);
}

TEST(TrackingBiquad, Responses)
{
    EXPECT_NEAR(gainDb(false, 10.0, 1000.0), 0.0, 0.01);
    EXPECT_NEAR(gainDb(true, 12000.0, 20000.0), -31.0, 1.5);
}

TEST(TrackingBiquad, ConstantInputSettles)
{
    TrackingBiquad high, low;
    double h = 0, l = 0;
    for (int i = 0; i < 200000; ++i) {
        h = 0.7;
        l = 0.7;
        processHighpass(50.0, kSlotFilterQ, kRate, high, h);
        processLowpass(5000.0, kSlotFilterQ, kRate, low, l);
    }
    EXPECT_NEAR(h, 0.0, 1e-9);
    EXPECT_NEAR(l, 0.7, 1e-9);
}

TEST(TrackingBiquad, CutoffsOutsideTheAudioRangeStayStable)
{
    // Each section first runs at an ordinary cutoff, so that it carries a history into the
    // out-of-range design as a running slot does (a marginal design fed from a zero history
    // stays at zero and shows nothing). The jump itself may ring; what counts is that the
    // ringing dies away instead of growing.
    constexpr int kRunIn = 2000;
    constexpr int kTotal = 200000;
    constexpr int kFinalStretch = 20000;
    for (double cutoff : {29710.0, 0.0, -100.0, -1e30, 1e9}) {
        TrackingBiquad low, high;
        double worst = 0.0;
        for (int i = 0; i < kTotal; ++i) {
            double a = (i % 7) - 3.0 + 0.5, b = a;
            const double now = i < kRunIn ? 1000.0 : cutoff;
            processLowpass(now, kSlotFilterQ, 22050.0, low, a);
            processHighpass(now, kSlotFilterQ, kRate, high, b);
            if (i >= kTotal - kFinalStretch)
                worst = std::max({worst, std::fabs(a), std::fabs(b)});
        }
        EXPECT_TRUE(std::isfinite(worst)) << cutoff;
        EXPECT_LT(worst, 10.0) << cutoff; // the input swings by 3.5
    }
}
