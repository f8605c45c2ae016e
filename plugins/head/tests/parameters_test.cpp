/*
 * Tests of the head's parameter handling on an in-process instance: defaults, and how each value
 * is stored per voicing in working memory and in program 0's record. Channel and Clean/Crunch
 * together pick the active voicing, and a voicing switch recalls that voicing's stored knobs.
 * Further tests cover the oversampling factor chosen by LowQ/HighQ, the rejection of non-finite
 * values and out-of-range indexes, and names, labels and display text. The fixture builds a fresh
 * head for every test, and select drives the two switches, then asserts that the voicing took
 * effect.
 */
#include "head_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace head;
using headtest::makeHead;

class HeadParameters : public ::testing::Test {
protected:
    std::unique_ptr<Pelvo> fx = makeHead();
    // Overdrive needs only Channel at 1. Clean/Crunch is then left as it was, which is why its
    // last value decides the voicing once Channel drops back to 0.
    void select(Voicing v)
    {
        fx->setParameter(kParamChannel, v == Voicing::Overdrive ? 1.0f : 0.0f);
        if (v != Voicing::Overdrive)
            fx->setParameter(kParamCleanCrunch, v == Voicing::Crunch ? 1.0f : 0.0f);
        ASSERT_EQ(fx->activeVoicing(), v);
    }
    double memoryField(Voicing v, int field) const { return fx->workingMemory(v).field[field]; }
    // Reads the same field from program 0's record rather than the working memory. Agreement
    // between the two shows that a knob write reaches the saved record at once.
    double recordMemoryField(Voicing v, int field) const
    {
        const HeadProgramRecord& r = fx->program(0);
        return v == Voicing::Overdrive ? r.overdriveMemory[field]
               : v == Voicing::Crunch  ? r.crunchMemory[field]
                                       : r.cleanMemory[field];
    }
};

// Index 0 (Input) and the nine knobs, indexes 5 to 12, start at 0.5. The switches (1 to 4) and
// Mono/Stereo and LowQ/HighQ (13, 14) start at 0.
TEST_F(HeadParameters, StartsCleanWithKnobsAtHalf)
{
    EXPECT_EQ(fx->activeVoicing(), Voicing::Clean);
    const float expected[kParamCount] = {0.5f, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0};
    for (VstInt32 i = 0; i < kParamCount; ++i)
        EXPECT_EQ(fx->getParameter(i), expected[i]) << i;
}

// Each drive knob is live in one voicing only; elsewhere it and its memory field read 0.5.
TEST_F(HeadParameters, DriveRules)
{
    // stored is what getParameter and both memory copies must show after writing 0.8. It is 0.8
    // only where the drive knob is live, 0.5 everywhere else.
    struct Case {
        Voicing voicing;
        VstInt32 index;
        int field;
        float stored;
    };
    const Case cases[] = {
        {Voicing::Clean, kParamDrive1, kMemDrive1, 0.5f},     {Voicing::Clean, kParamDrive2, kMemDrive2, 0.5f},
        {Voicing::Crunch, kParamDrive1, kMemDrive1, 0.8f},    {Voicing::Crunch, kParamDrive2, kMemDrive2, 0.5f},
        {Voicing::Overdrive, kParamDrive1, kMemDrive1, 0.5f}, {Voicing::Overdrive, kParamDrive2, kMemDrive2, 0.8f},
    };
    for (const Case& c : cases) {
        select(c.voicing);
        fx->setParameter(c.index, 0.8f);
        EXPECT_EQ(fx->getParameter(c.index), c.stored) << static_cast<int>(c.voicing) << "/" << c.index;
        EXPECT_EQ(memoryField(c.voicing, c.field), c.stored);
        EXPECT_EQ(recordMemoryField(c.voicing, c.field), c.stored);
        // Setting the knob back to 0.5 keeps later cases on defaults. All cases share one
        // instance, and a voicing's memory persists between them.
        fx->setParameter(c.index, 0.5f);
    }
}

// Crunch's Drive1 of 0.9 and Low of 0.2 survive a trip to Clean, where Low is set to 0.7 on its
// own. Meanwhile Drive1 reads 0.5 in Clean, where it is not live.
TEST_F(HeadParameters, SwitchingVoicingRecallsItsMemory)
{
    select(Voicing::Crunch);
    fx->setParameter(kParamDrive1, 0.9f);
    fx->setParameter(kParamLow, 0.2f);
    select(Voicing::Clean);
    fx->setParameter(kParamLow, 0.7f);
    EXPECT_EQ(fx->getParameter(kParamDrive1), 0.5f);
    select(Voicing::Crunch);
    EXPECT_EQ(fx->getParameter(kParamDrive1), 0.9f);
    EXPECT_EQ(fx->getParameter(kParamLow), 0.2f);
    select(Voicing::Clean);
    EXPECT_EQ(fx->getParameter(kParamLow), 0.7f);
}

// Boost written in Clean shows in getParameter but does not reach Overdrive's memory. Selecting
// Overdrive then recalls the stored 0, and a later return to Clean keeps whatever Overdrive last
// set.
TEST_F(HeadParameters, BoostInCleanLeavesTheOverdriveMemory)
{
    fx->setParameter(kParamBoost, 1.0f);
    EXPECT_EQ(fx->getParameter(kParamBoost), 1.0f);
    EXPECT_EQ(memoryField(Voicing::Overdrive, kMemBoost), 0.0);
    select(Voicing::Overdrive);
    EXPECT_EQ(fx->getParameter(kParamBoost), 0.0f);
    fx->setParameter(kParamBoost, 1.0f);
    EXPECT_EQ(memoryField(Voicing::Overdrive, kMemBoost), 1.0);
    // Clean and Crunch recalls leave Boost alone.
    select(Voicing::Clean);
    EXPECT_EQ(fx->getParameter(kParamBoost), 1.0f);
}

// Clean/Crunch set to 1 while Channel is 1 leaves Overdrive active, with its default High of 0.5.
// When Channel drops, the waiting Clean/Crunch picks Crunch, which recalls its High of 0.1, not
// Clean's 0.9.
TEST_F(HeadParameters, CleanCrunchWaitsWhileOverdriveIsActive)
{
    select(Voicing::Crunch);
    fx->setParameter(kParamHigh, 0.1f);
    select(Voicing::Clean);
    fx->setParameter(kParamHigh, 0.9f);
    fx->setParameter(kParamChannel, 1.0f);
    fx->setParameter(kParamCleanCrunch, 1.0f);
    EXPECT_EQ(fx->activeVoicing(), Voicing::Overdrive);
    EXPECT_EQ(fx->getParameter(kParamHigh), 0.5f);
    fx->setParameter(kParamChannel, 0.0f);
    EXPECT_EQ(fx->activeVoicing(), Voicing::Crunch);
    EXPECT_EQ(fx->getParameter(kParamHigh), 0.1f);
}

// PowerAmp and Volume land in their own slots of the record's values array. PowerAmp is also kept
// in the voicing memory. In Overdrive that is field 10 of overdriveMemory, and the Boost field
// there stays 0.
TEST_F(HeadParameters, PowerAmpAndVolumeUseTheirOwnSlots)
{
    fx->setParameter(kParamPowerAmp, 0.25f);
    fx->setParameter(kParamVolume, 0.75f);
    EXPECT_EQ(fx->program(0).values[kSlotPowerAmp], 0.25f);
    EXPECT_EQ(fx->program(0).values[kSlotVolume], 0.75f);
    EXPECT_EQ(memoryField(Voicing::Clean, powerAmpField(false)), 0.25);
    select(Voicing::Overdrive);
    fx->setParameter(kParamPowerAmp, 0.125f);
    EXPECT_EQ(fx->program(0).overdriveMemory[10], 0.125);
    EXPECT_EQ(fx->program(0).overdriveMemory[kMemBoost], 0.0);
}

TEST_F(HeadParameters, EveryLowQHighQWriteRedesigns)
{
    struct Case {
        float value;
        int factor;
    };
    // Below 0.5 the factor is 4, and from 0.5 up it is 8, at the instance's starting rate. The
    // last case drops back from 8 to 4.
    const Case cases[] = {{0.0f, 4}, {0.49f, 4}, {0.5f, 8}, {1.0f, 8}, {0.0f, 4}};
    for (const Case& c : cases) {
        fx->setParameter(kParamHighQuality, c.value);
        EXPECT_EQ(fx->getOversamplingFactor(), c.factor) << c.value;
    }
    // Same value again: the biquads restart from rest.
    headtest::render(*fx, 1);
    ASSERT_NE(fx->side(0).cleanLowpass.y1, 0.0);
    fx->setParameter(kParamHighQuality, 0.0f);
    EXPECT_EQ(fx->side(0).cleanLowpass.y1, 0.0);
}

// NaN and infinity are dropped for a knob and for a switch alike: Low keeps 0.3 and the voicing
// stays Clean.
TEST_F(HeadParameters, ValuesThatAreNotNumbersAreIgnored)
{
    fx->setParameter(kParamLow, 0.3f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        fx->setParameter(kParamLow, bad);
        fx->setParameter(kParamChannel, bad);
        EXPECT_EQ(fx->getParameter(kParamLow), 0.3f);
        EXPECT_EQ(fx->activeVoicing(), Voicing::Clean);
    }
    // Finite values are stored unclamped.
    fx->setParameter(kParamLow, 1.5f);
    EXPECT_EQ(fx->getParameter(kParamLow), 1.5f);
}

TEST_F(HeadParameters, OutOfRangeIndexesAreIgnored)
{
    // Reads at 15 and -1 give 0. The buffer filled with 'x' shows that the name, display and label
    // calls write nothing for an out-of-range index.
    EXPECT_EQ(fx->getParameter(15), 0.0f);
    EXPECT_EQ(fx->getParameter(-1), 0.0f);
    fx->setParameter(15, 0.7f);
    char text[32];
    std::memset(text, 'x', sizeof(text));
    fx->getParameterName(15, text);
    fx->getParameterDisplay(15, text);
    fx->getParameterLabel(15, text);
    EXPECT_EQ(text[0], 'x');
}

TEST_F(HeadParameters, NamesDisplaysAndLabels)
{
    const char* names[kParamCount] = {"Input", "Channel",  "Clean/Crunch", "Overdrive Boost", "Bright/Normal",
                                      "Drive1", "Drive2",  "Low",          "Mid",             "High",
                                      "Contour", "Power Amp", "Volume",    "Mono/Stereo",     "LowQ/HighQ"};
    for (VstInt32 i = 0; i < kParamCount; ++i) {
        char text[64] = {};
        fx->getParameterName(i, text);
        EXPECT_STREQ(text, names[i]);
        char label[16];
        std::memset(label, 'x', sizeof(label));
        fx->getParameterLabel(i, label);
        // Only Volume has a label. For every other index the 'x' fill survives, showing that
        // nothing is written.
        if (i == kParamVolume)
            EXPECT_STREQ(label, "dB");
        else
            EXPECT_EQ(label[0], 'x') << i;
    }
    // Volume in decibels, everything else as the plain value, 8 characters at most.
    const struct {
        VstInt32 index;
        float value;
        const char* text;
    } displays[] = {
        {kParamVolume, 0.0f, "-oo"},       {kParamVolume, 1.0f, "0.000000"},  {kParamVolume, 0.5f, "-6.02060"},
        {kParamVolume, 2.0f, "6.020600"},  {kParamInput, 0.25f, "0.250000"},  {kParamStereo, 1.0f, "1.000000"},
        {kParamLow, 1234.5f, "1234.500"},
    };
    // Volume is shown as 20·log10(value), so 0.5 gives -6.02060, 2 gives 6.020600 and 0 gives
    // "-oo". Any other parameter shows its plain value cut to 8 characters, so 1234.5 becomes
    // "1234.500".
    for (const auto& c : displays) {
        fx->setParameter(c.index, c.value);
        char text[64] = {};
        fx->getParameterDisplay(c.index, text);
        EXPECT_STREQ(text, c.text) << c.index << " at " << c.value;
    }
}

} // namespace
