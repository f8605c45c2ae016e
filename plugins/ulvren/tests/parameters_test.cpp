// The twelve parameters, the drive law and the two channel memories.
#include "ulvren_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ulvrentest;
using namespace ulvren;

namespace {

// Offsets of two fields inside a channel memory.
constexpr size_t kDriveField = 8;
// Channel memory fields are 8-byte doubles in the order Input, Drive, Contour, Low, Mid, High,
// Volume, so Drive sits at 8 and Contour at 16.
constexpr size_t kContourField = 16;

} // namespace

// The three points fit the quadratic 0.9841·d² − 0.0732·d + 0.089125 that the recall test also
// uses; at d = 0.5 it gives 0.246025 − 0.0366 + 0.089125 = 0.29855, and at d = 1 it gives
// 1.000025.
TEST(UlvrenParameters, DriveLawAtItsQuotedPoints)
{
    auto fx = makeUlvren();
    const struct {
        float drive;
        double gain;
    } points[] = {{0.0f, 0.089125}, {0.5f, 0.29855}, {1.0f, 1.000025}};
    for (const auto& p : points) {
        fx->setParameter(kParamDrive, p.drive);
        EXPECT_NEAR(fx->getDriveGain(), p.gain, 1e-12) << p.drive;
    }
}

// Serial channel, Drive to 1, back to parallel: the parallel channel's Drive and drive gain
// return; serial again brings back Drive 1. Mix PLS belongs to neither channel.
TEST(UlvrenParameters, EachChannelKeepsItsOwnKnobs)
{
    auto fx = makeUlvren();
    fx->setParameter(kParamMix, 0.8f);
    fx->setParameter(kParamChannel, 1.0f);
    fx->setParameter(kParamDrive, 1.0f);
    fx->setParameter(kParamContour, 0.25f);
    std::vector<unsigned char> record = chunkBytes(*fx, true);
    EXPECT_EQ(readAt<double>(record, kSerialMemory + kDriveField), 1.0);
    EXPECT_EQ(readAt<double>(record, kSerialMemory + kContourField), 0.25); // offset 144
    // The parallel memory still holds its default 0.5, because writes land only in the selected
    // channel's memory.
    EXPECT_EQ(readAt<double>(record, kParallelMemory + kDriveField), 0.5);

    fx->setParameter(kParamChannel, 0.0f);
    EXPECT_EQ(fx->activeChannel(), kParallelChannel);
    // Switching channel reloads the knobs from that channel's memory. Drive and Contour return to
    // 0.5, and the drive gain returns to 0.29855.
    EXPECT_EQ(fx->getParameter(kParamDrive), 0.5f);
    EXPECT_EQ(fx->getParameter(kParamContour), 0.5f);
    EXPECT_NEAR(fx->getDriveGain(), 0.29855, 1e-12);
    // Mix PLS survives the switch because neither memory holds it.
    EXPECT_EQ(fx->getParameter(kParamMix), 0.8f);
    record = chunkBytes(*fx, true);
    // The record's Drive value slot follows the knob now live, not the serial memory's 1.0.
    EXPECT_EQ(readAt<float>(record, kValues + 4 * kParamDrive), 0.5f);

    fx->setParameter(kParamChannel, 0.7f); // any value from 0.5 on selects the serial channel
    EXPECT_EQ(fx->getParameter(kParamDrive), 1.0f);
    EXPECT_EQ(fx->getParameter(kParamContour), 0.25f);
    EXPECT_NEAR(fx->getDriveGain(), 1.000025, 1e-12);
    EXPECT_EQ(fx->getParameter(kParamMix), 0.8f);
    // The Channel slot keeps the raw 0.7 that was sent; selection only compares it with the 0.5
    // threshold.
    EXPECT_EQ(fx->getParameter(kParamChannel), 0.7f);
}

TEST(UlvrenParameters, RewritingTheActiveChannelChangesNothing)
{
    auto quiet = makeUlvren();
    auto rewritten = makeUlvren();
    for (auto* fx : {quiet.get(), rewritten.get()}) {
        fx->setParameter(kParamInput, 0.7f);
        fx->setParameter(kParamLow, 0.2f);
    }
    // Both instances get the same settings, so the untouched one's bank is the reference for the
    // rewritten one.
    const std::vector<unsigned char> bank = chunkBytes(*quiet, false);
    std::vector<float> a = render(*quiet, 4);
    std::vector<float> b = render(*rewritten, 2);
    // Writing the channel that is already active must neither reload knobs nor disturb running
    // state. Two renders joined around the write must therefore match four uninterrupted ones bit
    // for bit.
    rewritten->setParameter(kParamChannel, 0.0f);
    EXPECT_EQ(chunkBytes(*rewritten, false), bank);
    const std::vector<float> rest = render(*rewritten, 2, 2);
    b.insert(b.end(), rest.begin(), rest.end());
    EXPECT_TRUE(bitIdentical(a, b));
}

TEST(UlvrenParameters, KvtBoostActsOnlyInTheSerialChannel)
{
    for (float channel : {0.0f, 1.0f}) {
        auto plain = makeUlvren();
        auto boosted = makeUlvren();
        for (auto* fx : {plain.get(), boosted.get()})
            fx->setParameter(kParamChannel, channel);
        boosted->setParameter(kParamBoost, 1.0f);
        EXPECT_EQ(boosted->getParameter(kParamBoost), 1.0f);
        // Boost changes the sound only in the serial channel, so the renders match exactly with
        // channel 0 and differ with channel 1.
        EXPECT_EQ(bitIdentical(render(*plain, 4), render(*boosted, 4)), channel == 0.0f) << channel;
    }
}

TEST(UlvrenParameters, ValuesThatAreNotNumbersAndIndexesOutOfRangeStoreNothing)
{
    auto fx = makeUlvren();
    fx->setParameter(kParamVolume, 0.3f);
    const std::vector<unsigned char> bank = chunkBytes(*fx, false);
    // NaN and both infinities are turned away for every index; the unchanged bank bytes show that
    // no slot or memory took them.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (VstInt32 index = 0; index < kParamCount; ++index)
        for (float v : bad)
            fx->setParameter(index, v);
    // Indexes outside 0..11 are ignored on write and read back as 0.
    for (VstInt32 index : {-1, 12, 1000})
        fx->setParameter(index, 0.9f);
    EXPECT_EQ(chunkBytes(*fx, false), bank);
    EXPECT_EQ(fx->getParameter(kParamVolume), 0.3f);
    EXPECT_EQ(fx->getParameter(12), 0.0f);
    EXPECT_EQ(fx->getParameter(-1), 0.0f);

    char text[32];
    for (VstInt32 index : {-1, 12}) {
        // The 0x5A fill shows whether any of the three text calls wrote even its first byte for an
        // invalid index.
        std::memset(text, 0x5A, sizeof text);
        fx->getParameterName(index, text);
        fx->getParameterDisplay(index, text);
        fx->getParameterLabel(index, text);
        EXPECT_EQ(text[0], 0x5A) << index;
    }
}

// Every write of LowQ/HighQ, the same value included, runs the rate design: the filters
// restart from rest while the resamplers keep their histories.
TEST(UlvrenParameters, EveryQualityWriteRedesigns)
{
    auto fx = makeUlvren();
    // Stereo makes both sides run, so each side's filter state has moved off rest before the
    // redesign.
    fx->setParameter(kParamStereo, 1.0f);
    render(*fx, 2);
    for (Side s : {kSideA, kSideB})
        ASSERT_NE(fx->side(s).dcBlocker.x1, kDcBlockerRestValue);
    // Quality is already 0 here, yet the write still redesigns; at 44.1 kHz the factor stays 4.
    fx->setParameter(kParamHighQuality, 0.0f);
    EXPECT_EQ(fx->getOversamplingFactor(), 4);
    for (Side s : {kSideA, kSideB}) {
        const UlvrenSideState& side = fx->side(s);
        EXPECT_EQ(side.dcBlocker.x1, kDcBlockerRestValue);
        EXPECT_EQ(side.dcBlocker.y1, 0.0);
        EXPECT_EQ(side.parallelLowpass.y1, 0.0);
        EXPECT_EQ(side.serialShelf2.x1, 0.0);
        EXPECT_EQ(side.toneStack.s0, 0.0);
        // The up-sampler history survives; only the filter and tone-stack state is cleared.
        EXPECT_NE(side.stage1Up.outputHistory[0], 0.0f);
    }
}
