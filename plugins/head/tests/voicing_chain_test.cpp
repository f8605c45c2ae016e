/*
 * Tests the head's gain helpers at fixed points, that Boost changes only the overdrive sound, that
 * clean, crunch and overdrive render differently, that an unused voicing's blocks keep their
 * state, and the crunch shelf's gain at 0 Hz.
 */
#include "head_amp_model.h"
#include "head_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(HeadVoicingChains, GainLaws)
{
    struct Case {
        const char* name;
        double actual, expected, tolerance;
    };
    // softLimit passes -40 and 0 through exactly (tolerance 0) but compresses 100 to about 82.42
    // and 250 to about 158.03.
    const Case cases[] = {
        {"driveTaper(0)", head::driveTaper(0.0), 0.089125, 1e-15},
        {"driveTaper(0.5)", head::driveTaper(0.5), 0.29855, 1e-15},
        {"driveTaper(1)", head::driveTaper(1.0), 1.000025, 1e-15},
        {"contourGain(0)", head::contourGain(0.0), 0.0078375, 1e-15},
        {"contourGain(0.5)", head::contourGain(0.5), 0.0151571, 5e-8},
        {"contourGain(1)", head::contourGain(1.0), 0.021669, 1e-15},
        {"powerAmpGain(0)", head::powerAmpGain(0.0), 0.1, 1e-15},
        {"powerAmpGain(1)", head::powerAmpGain(1.0), 1.0, 1e-15},
        {"softLimit(250)", head::softLimit(250.0), 158.03, 5e-3},
        {"softLimit(100)", head::softLimit(100.0), 82.42, 5e-3},
        {"softLimit(-40)", head::softLimit(-40.0), -40.0, 0.0},
        {"softLimit(0)", head::softLimit(0.0), 0.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.name;
}

// Renders the same signal with one switch in two positions.
std::vector<float> renderWith(VstInt32 channel, VstInt32 cleanCrunch, VstInt32 index, float value)
{
    auto fx = headtest::makeHead();
    // Channel 0 with cleanCrunch 0 gives clean, 0 with 1 gives crunch, and 1 with 0 gives
    // overdrive, as the cases below use them.
    fx->setParameter(head::kParamChannel, channel);
    fx->setParameter(head::kParamCleanCrunch, cleanCrunch);
    fx->setParameter(index, value);
    // Each call builds a fresh instance, so two renders differ only in the one parameter passed.
    return headtest::render(*fx, 6);
}

TEST(HeadVoicingChains, BoostActsOnlyInOverdrive)
{
    struct Case {
        const char* name;
        VstInt32 channel, cleanCrunch;
        bool changes;
    };
    const Case cases[] = {{"clean", 0, 0, false}, {"crunch", 0, 1, false}, {"overdrive", 1, 0, true}};
    for (const Case& c : cases) {
        // Bit-identical renders mean the Boost switch had no effect in that voicing.
        const bool same = headtest::bitIdentical(renderWith(c.channel, c.cleanCrunch, head::kParamBoost, 0.0f),
                                                 renderWith(c.channel, c.cleanCrunch, head::kParamBoost, 1.0f));
        EXPECT_EQ(same, !c.changes) << c.name;
    }
}

TEST(HeadVoicingChains, EachVoicingSoundsDifferent)
{
    const auto clean = renderWith(0, 0, head::kParamInput, 0.5f);
    const auto crunch = renderWith(0, 1, head::kParamInput, 0.5f);
    const auto overdrive = renderWith(1, 0, head::kParamInput, 0.5f);
    EXPECT_FALSE(headtest::bitIdentical(clean, crunch));
    EXPECT_FALSE(headtest::bitIdentical(crunch, overdrive));
    EXPECT_FALSE(headtest::bitIdentical(clean, overdrive));
}

// A voicing's blocks freeze while another runs and resume from where they stopped.
TEST(HeadVoicingChains, UnusedVoicingKeepsItsState)
{
    auto fx = headtest::makeHead();
    headtest::render(*fx, 2);
    const head::HeadSideState before = fx->side(0);
    // Switches from the default clean voicing to overdrive for the second render.
    fx->setParameter(head::kParamChannel, 1.0f);
    headtest::render(*fx, 2);
    const head::HeadSideState& after = fx->side(0);
    // The clean and crunch records must be byte-for-byte unchanged, while the overdrive record
    // must differ, which shows it ran.
    EXPECT_EQ(std::memcmp(&before.cleanStage1, &after.cleanStage1, sizeof(TriodeStage)), 0);
    EXPECT_EQ(std::memcmp(&before.cleanLowpass, &after.cleanLowpass, sizeof(Biquad)), 0);
    EXPECT_EQ(std::memcmp(&before.crunchStage2, &after.crunchStage2, sizeof(TriodeStage)), 0);
    EXPECT_NE(std::memcmp(&before.overdriveStage1, &after.overdriveStage1, sizeof(TriodeStage)), 0);
}

// With Bright on, the crunch shelf's gain at 0 Hz equals the flat 0.5 used with it off.
TEST(HeadVoicingChains, CrunchBrightAndNormalAgreeWellBelowTheCorner)
{
    Biquad shelf;
    designLowShelf(720.0, 0.7, 0.5, 176400.0, shelf);
    // The DC gain of a biquad is (b0+b1+b2)/(a0+a1+a2), with a0 recovered as 1/a0Inverse. 176400
    // is the 4 x 44100 stage rate.
    EXPECT_NEAR((shelf.b0 + shelf.b1 + shelf.b2) / (1.0 / shelf.a0Inverse + shelf.a1 + shelf.a2), 0.5, 1e-12);
}

} // namespace
