#include "torvig_chain.h"
#include "torvig_parameters.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace torvig;

constexpr double kRate = 176400.0;

std::unique_ptr<TorvigSideState> readySide()
{
    auto side = std::make_unique<TorvigSideState>();
    side->setUpStages(kRate);
    side->design(kRate, 1.0 / kRate);
    return side;
}

ChainValues values(bool channel2, bool lead)
{
    return {channel2, lead, false, 0.3, cubicTaper(0.5), 0.5, 0.5, 0.5, 0.5, contourGain(0.5), kRate};
}

// Rhythm scales the signal after the second stage by a quarter: the third stage's grid sees a
// quarter of what it sees in Lead (below the cathode, the grid voltage is the input itself).
TEST(TorvigChainTest, RhythmIsAQuarterAfterTheSecondStage)
{
    for (bool channel2 : {false, true}) {
        auto lead = readySide(), rhythm = readySide();
        for (int i = 0; i < 3; ++i) {
            double p = 0.05 * i, q = -0.05 * i, r = p, s = q;
            processPreamp(*lead, p, q, values(channel2, true));
            processPreamp(*rhythm, r, s, values(channel2, false));
        }
        const double leadGrid = channel2 ? lead->ch2Stage3.gridVoltage : lead->ch1Stage3.gridVoltage;
        const double rhythmGrid = channel2 ? rhythm->ch2Stage3.gridVoltage : rhythm->ch1Stage3.gridVoltage;
        const double Vk = channel2 ? lead->ch2Stage3.cathodeVoltage : lead->ch1Stage3.cathodeVoltage;
        ASSERT_NE(leadGrid, 0.0);
        ASSERT_LT(leadGrid, Vk) << "fixture: the grid must stay below the cathode";
        EXPECT_EQ(rhythmGrid, 0.25 * leadGrid) << (channel2 ? "channel 2" : "channel 1");
    }
}

// The two channels share the later low-passes; each keeps its own stages.
TEST(TorvigChainTest, EachChannelRunsOnlyItsOwnStages)
{
    auto side = readySide();
    const TriodeStageA ch2Before = side->ch2Stage1;
    double p = 0.2, q = 0.1;
    processPreamp(*side, p, q, values(false, true));
    EXPECT_EQ(std::memcmp(&ch2Before, &side->ch2Stage1, sizeof ch2Before), 0);
    EXPECT_NE(side->rcLowpass2.y, 0.0);
    EXPECT_NE(side->ch1Stage4.output, 0.0);
}

} // namespace
