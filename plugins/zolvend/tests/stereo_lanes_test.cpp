// Stereo runs both sides in vector lanes; each side must keep exactly the bits it gets when the
// sides run one after the other (the sides differ: their tone networks and tones), through the
// factors, moving Gain and Tone, a power-off block, an oversampling change (a redesign the
// audio thread runs), a side that goes non-finite and restarts, and a mono stretch.
#include <gtest/gtest.h>

#include "testing/stereo_lanes_support.h"
#include "zolvend_chain_pair.h"
#include "zolvend_test_support.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using amptest::StereoPath;

struct Setting {
    const char* name;
    float gain, tone, oversampling;
};

const Setting kSettings[] = {
    {"low gain 2x", 0.2f, 0.3f, 0.0f},
    {"mid gain 4x", 0.5f, 0.7f, 0.5f},
    {"full gain 8x", 1.0f, 0.5f, 1.0f},
};
constexpr size_t kSettingCount = sizeof(kSettings) / sizeof(kSettings[0]);

std::vector<float> run(zolvend::Zolven& fx, const Setting& s, StereoPath path, bool* poisonedRight = nullptr)
{
    auto change = [&s](zolvend::Zolven& p, int k) {
        if (k == 0) {
            p.setSampleRate(44100.0f);
            p.setParameter(zolvend::kParamOversampling, s.oversampling);
            p.setParameter(zolvend::kParamGain, s.gain);
            p.setParameter(zolvend::kParamTone, s.tone);
            p.setParameter(zolvend::kParamPower, 1.0f);
        }
        if (k == 2)
            p.setParameter(zolvend::kParamGain, 1.0f - s.gain);
        if (k == 5)
            p.setParameter(zolvend::kParamTone, 1.0f - s.tone);
        p.setParameter(zolvend::kParamPower, k == 6 ? 0.0f : 1.0f);
        if (k == 7)
            p.setParameter(zolvend::kParamOversampling, s.oversampling == 0.0f ? 1.0f : 0.0f);
    };
    return amptest::stereoLaneRun(fx, path, zolvend::kParamStereo, change, poisonedRight);
}

// Each side's every sample equals the sides run one after the other, and the renders equal
// those captured before the sides shared lanes (one side after the other): the lane path moves
// not a single bit of the sound.
const std::uint64_t kCapturedBeforeLanes[kSettingCount] = {
    0x146d749c8475378dull, // low gain 2x
    0x004d223e0d9f34abull, // mid gain 4x
    0x5d28beb76e333164ull, // full gain 8x
};

TEST(ZolvendStereoLanes, EverySideSampleEqualsTheSidesRunInTurn)
{
    amptest::expectLanesKeepEveryBit(zolvendtest::makeZolvend, kSettings, kCapturedBeforeLanes, run);
}

#if defined(__SSE2__)
// The paired table read against the scalar one, each lane with its own column, for grid voltages
// on the plateau, inside, on the held top row and NaN, in every combination of the two lanes
// (both outside the table takes its own short way).
TEST(ZolvendStereoLanes, PairedTableReadEqualsTheScalarReadInEachLane)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double voltages[] = {-3.0, -0.65, -0.6500001, -0.3, 0.0, 0.004, 0.5, 0.98, 0.99, 1.7, nan};
    auto bits = [](double x) {
        std::uint64_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    for (double a : voltages)
        for (double b : voltages) {
            const lanes::Pair y = zolvend::pair_blocks::interpolate(1, 3, lanes::Pair::of(a, b));
            EXPECT_EQ(bits(y.a()), bits(zolvend::TubeCurveTable::interpolate(1, a))) << a << " beside " << b;
            EXPECT_EQ(bits(y.b()), bits(zolvend::TubeCurveTable::interpolate(3, b))) << b << " beside " << a;
        }
}

// The paired networks call neither side's follow while both sides already hold the control
// value; a side that does not (here freshly designed, so without coefficients yet, beside a
// side that has followed) must still follow, whichever lane it is in.
TEST(ZolvendStereoLanes, PairedNetworksFollowASideThatHasNotTakenTheControlValue)
{
    constexpr double kRate = 88200.0, kPot = 0.3, kTone = 0.6;
    auto bits = [](double x) {
        std::uint64_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    for (int fresh : {0, 1}) {
        zolvend::GainNetwork gain[2] = {};
        zolvend::ToneNetwork tone[2] = {};
        for (int s = 0; s < 2; ++s) {
            gain[s].design(10e-9, 200e-12, 500000.0, 470000.0, kRate, 4.0 + s);
            tone[s].design(1e-6, 2.2e-9, 10e-9, s == 0 ? 2.8e-9 : 2.2e-9, 15000.0, 50000.0, 15000.0, 100000.0, kRate,
                           5.0 + s);
        }
        gain[1 - fresh].follow(kPot);
        tone[1 - fresh].follow(kTone);
        zolvend::GainNetwork scalarGain[2] = {gain[0], gain[1]};
        zolvend::ToneNetwork scalarTone[2] = {tone[0], tone[1]};
        zolvend::pair_blocks::PairedGainNetwork pairedGain;
        zolvend::pair_blocks::PairedToneNetwork pairedTone;
        pairedGain.pack(gain[0], gain[1]);
        pairedTone.pack(tone[0], tone[1]);
        for (int n = 0; n < 8; ++n) {
            double x[2] = {std::sin(0.1 * n), std::cos(0.2 * n)};
            lanes::Pair paired = lanes::Pair::of(x[0], x[1]);
            pairedGain.process(gain[0], gain[1], kPot, paired);
            pairedTone.process(tone[0], tone[1], kTone, paired);
            for (int s = 0; s < 2; ++s) {
                scalarGain[s].process(kPot, x[s]);
                scalarTone[s].process(kTone, x[s]);
            }
            EXPECT_EQ(bits(paired.a()), bits(x[0])) << "fresh side " << fresh << ", sample " << n;
            EXPECT_EQ(bits(paired.b()), bits(x[1])) << "fresh side " << fresh << ", sample " << n;
        }
    }
}
#endif

} // namespace
