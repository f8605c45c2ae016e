/*
 * Tests AmpChannel piece by piece and then as a whole: the transfer-curve table and its lookup,
 * the clamped power-stage polynomial, tapered and plain parameter slots with their change flags,
 * the component values Prepare derives, and full sample processing. Most tests get a channel from
 * PreparedChannel, so Prepare runs before any setter or ProcessSample call, and UpdateParams is
 * called after a slot is set and before network fields are read. SineLevel reduces a run of
 * ProcessSample calls to one settled peak. The last test drives a channel through an Oversampler
 * to check StateWithinRange and Restart.
 */
#include "amp_channel.h"
#include "oversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr double kPi = 3.141592653589793;

// The default of 88.2 kHz is twice 44.1 kHz.
std::unique_ptr<AmpChannel> PreparedChannel(double rate = 88200.0)
{
    auto channel = std::make_unique<AmpChannel>();
    channel->Prepare(rate);
    return channel;
}

TEST(TransferCurve, ListedEntriesAndLookupValues)
{
    // Four entries are checked against fixed values, then the whole table for two rules: each
    // entry is exactly a float, and entries rise strictly with the index.
    const double* t = TransferCurve::kTable;
    EXPECT_EQ(static_cast<float>(t[0]), 158.4618f);
    EXPECT_EQ(static_cast<float>(t[3]), 158.4721f);
    EXPECT_EQ(static_cast<float>(t[2997]), 316.9334f);
    EXPECT_EQ(static_cast<float>(t[3000]), 316.9872f);
    for (int i = 0; i < TransferCurve::kSize; ++i) {
        ASSERT_EQ(t[i], static_cast<double>(static_cast<float>(t[i]))) << i;
        if (i > 0) {
            ASSERT_GT(t[i], t[i - 1]) << i;
        }
    }
    // Each pair is an input and the expected result. LookupTransferCurve overwrites its argument,
    // and the result falls as the input rises.
    const double listed[][2] = {
        {95, 158.472}, {90, 158.850}, {80, 160.980}, {70, 167.348}, {60, 177.646}, {50, 190.296},
        {40, 204.439}, {30, 219.495}, {20, 235.089}, {15, 243.304}, {10, 251.607}, {5, 260.057},
        {2, 265.189}, {0, 268.626}, {-2, 272.072}, {-5, 277.208}, {-10, 285.012}, {-15, 291.365},
        {-20, 296.471}, {-30, 303.548}, {-40, 308.151}, {-50, 311.395}, {-60, 313.402},
        {-70, 314.740}, {-80, 315.649}, {-90, 316.288}, {-99, 316.891},
    };
    auto channel = PreparedChannel();
    for (const auto& p : listed) {
        double s = p[0];
        channel->LookupTransferCurve(s);
        EXPECT_NEAR(s, p[1], 0.0005) << "input " << p[0];
    }
    // The clamps, and a NaN taking the far end.
    const double clamps[][2] = {{94.8056, 158.4721}, {1e6, 158.4721}, {-99.3056, 316.9334}, {-1e6, 316.9334},
                                {NAN, 316.9334}};
    // The clamp results equal t[3] and t[2997] from the float checks above. Inputs at or above
    // 94.8056 stop at the first, inputs at or below -99.3056 stop at the second, and NaN goes to
    // the second.
    for (const auto& c : clamps) {
        double s = c[0];
        channel->LookupTransferCurve(s);
        EXPECT_NEAR(s, c[1], 0.00005) << c[0];
    }
    // Slope about -1.72 around zero.
    double a = 0.5, b = -0.5;
    channel->LookupTransferCurve(a);
    channel->LookupTransferCurve(b);
    // This agrees with the listed points: from -2 to 2 the output goes from 272.072 to 265.189,
    // which is -6.883 over 4 V.
    EXPECT_NEAR(a - b, -1.72, 0.01);
}

TEST(AmpChannel, PowerStageClampsAndPolynomial)
{
    // Zero input gives the constant term 4.493. The output stays at 86.624 from 28.2015 upward and
    // at -97.792 from -47.3143 downward.
    const double cases[][2] = {
        {0.0, 4.493}, {28.2015, 86.624}, {40.0, 86.624}, {1e9, 86.624},
        {-47.3143, -97.792}, {-60.0, -97.792}, {-1e9, -97.792},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AmpChannel::PowerStage(c[0]), c[1], 0.0006) << c[0];
    // No third or fourth power: at +-1 V every term is its coefficient.
    EXPECT_NEAR(AmpChannel::PowerStage(1.0), 4.493 + 2.991 + 0.003897 - 1.73e-7 - 3.131e-9 - 4.637e-11, 1e-12);
    EXPECT_NEAR(AmpChannel::PowerStage(-1.0), 4.493 - 2.991 + 0.003897 + 1.73e-7 - 3.131e-9 + 4.637e-11, 1e-12);
    // At 2 V each coefficient is scaled by 2^k: 2, 4, 32, 64 and 128. So the powers present are 1,
    // 2, 5, 6 and 7.
    EXPECT_NEAR(AmpChannel::PowerStage(2.0), 4.493 + 5.982 + 0.015588 - 5.536e-6 - 2.00384e-7 - 5.93536e-9, 1e-12);
}

TEST(AmpChannel, SlotTaperAndChangeFlag)
{
    // A tapered slot maps in two straight pieces: 0..0.5 onto 0..0.1, so 0.25 gives 0.05, and
    // 0.5..1 onto 0.1..1, so 0.75 gives 0.1 + 0.25 * 1.8 = 0.55.
    const double tapered[][2] = {{0.0, 0.0}, {0.25, 0.05}, {0.4999, 0.09998}, {0.5, 0.1}, {0.75, 0.55}, {1.0, 1.0}};
    for (const auto& c : tapered) {
        // Each case gets a fresh slot starting at 0.5, so no Set depends on an earlier one.
        ChannelParam slot(0.5);
        slot.taper = true;
        slot.Set(c[0]);
        EXPECT_NEAR(slot.value, c[1], 1e-12) << c[0];
    }
    ChannelParam plain(0.5);
    plain.Set(0.5000005);
    EXPECT_FALSE(plain.changed); // a move of 1e-6 or less is no change
    plain.Set(0.7);
    EXPECT_TRUE(plain.changed);
    EXPECT_EQ(plain.value, 0.7);
    // A switch stores the host value 1.0 as 1. Take returns true for the pending change and leaves
    // changed false.
    ChannelSwitch sw(0);
    sw.Set(1.0);
    EXPECT_EQ(sw.value, 1);
    EXPECT_TRUE(sw.Take());
    EXPECT_FALSE(sw.changed);
}

TEST(AmpChannel, MillerCapacitancesAndCornersOfThePreparedChannel)
{
    auto channel = PreparedChannel();
    EXPECT_NEAR(channel->inputNetwork.Cm * 1e12, 179.5, 0.05);
    EXPECT_NEAR(channel->driveNetwork.Cm * 1e12, 166.2, 0.05);
    EXPECT_NEAR(channel->stage4Network.Cm * 1e12, 180.7, 0.05);
    // 15915.494... equals 1 / (2 * pi * 1e-5).
    EXPECT_NEAR(channel->hpA.R, 15915.494309189537, 1e-8);
    EXPECT_NEAR(channel->hpB.R, 15915.494309189537, 1e-8);
}

TEST(AmpChannel, SecondChannelTakesTheSameTables)
{
    auto first = PreparedChannel();
    auto second = std::make_unique<AmpChannel>();
    // The second argument gives Prepare the first channel's solved triode data. The result must
    // match a channel that solved its own.
    second->Prepare(88200.0, first.get());
    auto solvedAlone = PreparedChannel();
    // Pointers to members let one loop check all three triode stages.
    for (auto member : {&AmpChannel::stage1, &AmpChannel::stage2, &AmpChannel::stage4}) {
        const TriodeModel& a = (*second).*member;
        const TriodeModel& b = (*solvedAlone).*member;
        EXPECT_EQ(0, std::memcmp(a.plateTable, b.plateTable, sizeof a.plateTable));
        EXPECT_EQ(a.Ip0, b.Ip0);
        EXPECT_EQ(a.Vp0, b.Vp0);
        EXPECT_EQ(a.curve.table, a.plateTable); // its own copy, not the other channel's
    }
}

TEST(AmpChannel, OutputTaperAtTheMiddleGivesFinalGainSixThousandths)
{
    auto channel = PreparedChannel();
    channel->Output.taper = true;
    channel->Output.Set(0.5);
    // The tapered middle gives a value of 0.1, so the product 0.006 requires a kOutputScale of
    // 0.06.
    EXPECT_NEAR(channel->Output.value * AmpChannel::kOutputScale, 0.006, 1e-15);
}

TEST(AmpChannel, GainSettingSurvivesARateChange)
{
    auto channel = PreparedChannel();
    channel->Gain.Set(1.0);
    channel->UpdateParams();
    // Gain 1 selects the 680 kΩ and 2 nF coupling. After SetSampleRate that choice must still
    // hold, and only the step T follows the new rate.
    EXPECT_EQ(channel->driveNetwork.Rg, 680e3);
    channel->SetSampleRate(192000.0);
    EXPECT_EQ(channel->driveNetwork.Rg, 680e3);
    EXPECT_EQ(channel->driveNetwork.Cg, 2e-9);
    EXPECT_DOUBLE_EQ(channel->driveNetwork.T, 1.0 / 192000.0);
}

TEST(AmpChannel, ToneSwitchSelectsAPathAndFreezesTheOther)
{
    auto channel = PreparedChannel();
    // These samples run on the default Tone 0 path.
    for (int n = 0; n < 2000; ++n)
        channel->ProcessSample(0.3 * std::sin(n * 0.05));
    const ThreeBandStack three = channel->threeBand;
    const HighNetwork high = channel->highNetwork;
    const FourBandStack four = channel->fourBand;
    EXPECT_EQ(four.s1, 0.0); // never stepped
    channel->Tone.Set(1.0);
    for (int n = 0; n < 100; ++n)
        channel->ProcessSample(0.3 * std::sin(n * 0.05));
    // After Tone is set to 1, the three-band stack and the high network keep exactly the states
    // copied above.
    EXPECT_EQ(channel->threeBand.s1, three.s1);
    EXPECT_EQ(channel->highNetwork.VF, high.VF);
    EXPECT_NE(channel->fourBand.s1, 0.0);
    EXPECT_EQ(channel->threeBand.b[0], three.b[0]); // switching needs no re-design
}

TEST(AmpChannel, TonePotChangeRedesignsAllThreeNetworks)
{
    auto channel = PreparedChannel();
    // The reference values come straight from Prepare. High affects the four-band stack and the
    // high network, while Bass affects the three-band stack.
    const double b0Three = channel->threeBand.b[0], b0Four = channel->fourBand.b[0], P = channel->highNetwork.P;
    channel->High.Set(0.9);
    channel->UpdateParams();
    EXPECT_EQ(channel->threeBand.b[0], b0Three); // High is not one of its pots
    EXPECT_NE(channel->fourBand.b[0], b0Four);
    EXPECT_NE(channel->highNetwork.P, P);
    channel->Bass.Set(0.1);
    channel->UpdateParams();
    EXPECT_NE(channel->threeBand.b[0], b0Three);
}

// Steady output level of a settled channel for a sine, and whether everything stayed finite.
double SineLevel(AmpChannel& channel, double amplitude, double f, double rate)
{
    double peak = 0.0;
    // This is half a second of samples. Only the second half counts toward the peak, so the
    // start-up transient is skipped, and the first non-finite output returns NaN.
    const int n = static_cast<int>(rate * 0.5);
    for (int i = 0; i < n; ++i) {
        const double y = channel.ProcessSample(amplitude * std::sin(2.0 * kPi * f * i / rate));
        if (!std::isfinite(y))
            return NAN;
        if (i > n / 2)
            peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

TEST(AmpChannel, EveryDriveGainAndToneSettingPlaysFinite)
{
    for (int tone : {0, 1})
        for (int gain : {0, 1})
            for (double drive : {0.0, 0.5, 1.0}) {
                // A fresh channel per combination keeps state from carrying over. The loud run
                // continues on the channel the quiet run has already settled.
                auto channel = PreparedChannel();
                channel->Drive.taper = true;
                channel->Drive.Set(drive);
                channel->Gain.Set(gain);
                channel->Tone.Set(tone);
                channel->UpdateParams();
                const double quiet = SineLevel(*channel, 0.01, 220.0, 88200.0);
                const double loud = SineLevel(*channel, 1.0, 220.0, 88200.0);
                ASSERT_TRUE(std::isfinite(quiet) && std::isfinite(loud)) << tone << gain << drive;
                EXPECT_GT(quiet, 1e-4) << "tone " << tone << " gain " << gain << " drive " << drive;
                EXPECT_LT(loud, 10.0);
                // The stages compress: a 40 dB louder input comes out far less than 40 dB louder.
                EXPECT_LT(loud / quiet, 60.0) << "tone " << tone << " gain " << gain << " drive " << drive;
            }
}

TEST(AmpChannel, MoreDriveAndHighGainAreLouderForAQuietInput)
{
    auto level = [](double drive, int gain) {
        auto channel = PreparedChannel();
        channel->Drive.taper = true;
        channel->Drive.Set(drive);
        channel->Gain.Set(gain);
        channel->UpdateParams();
        return SineLevel(*channel, 0.001, 440.0, 88200.0);
    };
    // With the taper, Drive 1.0 stays 1.0 and 0.2 becomes 0.04.
    EXPECT_GT(level(1.0, 0), 2.0 * level(0.2, 0));
    EXPECT_GT(level(0.5, 1), level(0.5, 0));
}

} // namespace

namespace {

// Sets the maximum Input, full tapered Drive and high Gain, then applies them.
void SetHot(AmpChannel& c)
{
    c.Input.Set(1.0);
    c.Drive.taper = true;
    c.Drive.Set(1.0);
    c.Gain.Set(1);
    c.UpdateParams();
}

} // namespace

// Full-scale input at the highest Input and Drive, held for seconds, keeps the channel within
// its range (so normal playing never restarts it); a tenth of a second at +40 dBFS takes it out,
// and a restart leaves it as a fresh channel with the same settings.
TEST(AmpChannel, OnlyAbsurdInputLeavesTheRangeAndARestartIsAFreshStart)
{
    auto played = PreparedChannel();
    SetHot(*played);
    Oversampler over;
    // A 220 Hz square wave of amplitude a on a 44.1 kHz clock, taken from the sign of a sine.
    auto square = [](long n, double a) { return std::sin(2.0 * kPi * 220.0 * n / 44100.0) >= 0.0 ? a : -a; };
    for (long n = 0; n < 3 * 44100; ++n) {
        double x = square(n, 1.0);
        // The oversampler runs the channel at factor 2 and writes the result back into x.
        over.Process(2, *played, x);
        if (n % 256 == 0) {
            // The range is checked every 256 input samples across the three seconds.
            ASSERT_TRUE(played->StateWithinRange()) << n;
        }
    }
    // 4410 samples are a tenth of a second at amplitude 100, which is 40 dB above full scale.
    for (long n = 0; n < 4410; ++n) {
        double x = square(n, 100.0);
        over.Process(2, *played, x);
    }
    EXPECT_FALSE(played->StateWithinRange());
    played->Restart();
    EXPECT_TRUE(played->StateWithinRange());

    auto fresh = PreparedChannel();
    SetHot(*fresh);
    // New oversamplers give both channels the same starting filter state. Outputs that agree
    // within 1e-9 show that Restart left no trace of the overload.
    Oversampler overPlayed, overFresh;
    for (long n = 0; n < 4410; ++n) {
        double a = 0.3 * std::sin(2.0 * kPi * 220.0 * n / 44100.0), b = a;
        overPlayed.Process(2, *played, a);
        overFresh.Process(2, *fresh, b);
        ASSERT_NEAR(a, b, 1e-9) << n;
    }
}
