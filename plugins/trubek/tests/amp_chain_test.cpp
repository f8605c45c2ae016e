// Which blocks of one audio side each setting of the switches runs, and what the preamp hands
// on, against the amplifier's circuit description.
#include "amp_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace trubek;

namespace {

// Used both for Init and as overRate, so the tube stages and filters run at the same rate.
constexpr double kRate = 88200.0;

struct Settings {
    int channelIndex, preEqIndex, plexi, structure, boost;
};

// Only the switches and Drive are set; Drive 0.3 makes the plain gain and the pot networks act at
// a value other than the default.
WorkingValues valuesFor(const Settings& s)
{
    WorkingValues w;
    w.channelIndex = s.channelIndex;
    w.preEqIndex = s.preEqIndex;
    w.plexi = s.plexi;
    w.structure = s.structure;
    w.boost = s.boost;
    w.drive = 0.3;
    w.overRate = kRate;
    return w;
}

// Plays a tone through the preamp of a fresh side; returns the outputs.
std::vector<double> playPreamp(AmpChain& chain, WorkingValues& w)
{
    // Init is called before playing so that movedBlocks reflects only this run.
    chain.Init(kRate);
    std::vector<double> out;
    for (int n = 0; n < 400; ++n) {
        // 0.05 rad per sample over 800 samples is about 6.4 cycles at amplitude 0.2; a and b are
        // consecutive samples, earlier first.
        double a = 0.2 * std::sin(0.05 * (2 * n)), b = 0.2 * std::sin(0.05 * (2 * n + 1));
        // Only the preamp runs, so powerTube, powerShelf and powerLowpass never appear in an
        // expected set.
        chain.RunPreamp(a, b, w);
        out.push_back(a);
        out.push_back(b);
    }
    return out;
}

// The blocks whose state moved away from where a fresh side starts.
std::set<std::string> movedBlocks(const AmpChain& c)
{
    std::set<std::string> moved;
    // Each block's last output (or input, for the sections) is 0 until it is stepped.
    auto mark = [&](const char* name, double state) {
        if (state != 0.0)
            moved.insert(name);
    };
    // Tone stacks are checked by s0, tubes and one-poles by y, RC networks and shelves by the
    // section's x1.
    mark("toneStackA", c.toneStackA.s0);
    mark("toneStackB", c.toneStackB.s0);
    mark("ch2Tube1", c.ch2Tube1.y);
    mark("ch2Tube2", c.ch2Tube2.y);
    mark("ch2Tube3", c.ch2Tube3.y);
    mark("ch1Tube1", c.ch1Tube1.y);
    mark("ch1TubeStructure1", c.ch1TubeStructure1.y);
    mark("ch1TubeStructure0", c.ch1TubeStructure0.y);
    mark("ch1Tube4", c.ch1Tube4.y);
    mark("ch0Tube1", c.ch0Tube1.y);
    mark("ch0TubeStructure1", c.ch0TubeStructure1.y);
    mark("ch0TubeStructure0", c.ch0TubeStructure0.y);
    mark("ch0Tube4", c.ch0Tube4.y);
    mark("ch0Tube5", c.ch0Tube5.y);
    mark("powerTube", c.powerTube.y);
    mark("ch2BrightNet110p", c.ch2BrightNet110p.section.x1);
    mark("ch2BrightNet220p", c.ch2BrightNet220p.section.x1);
    mark("ch2TrebleShelf", c.ch2TrebleShelf.x1);
    mark("ch2BassShelf", c.ch2BassShelf.x1);
    mark("ch1FixedNet", c.ch1FixedNet.section.x1);
    mark("ch1PreEqNet15n", c.ch1PreEqNet15n.section.x1);
    mark("ch1PreEqNet4n7", c.ch1PreEqNet4n7.section.x1);
    mark("ch1Lowpass8k", c.ch1Lowpass8k.y);
    mark("ch1Lowpass30k", c.ch1Lowpass30k.y);
    mark("powerShelf", c.powerShelf.x1);
    mark("ch0FixedNet", c.ch0FixedNet.section.x1);
    mark("ch0PreEqNet15n", c.ch0PreEqNet15n.section.x1);
    mark("ch0PreEqNet4n7", c.ch0PreEqNet4n7.section.x1);
    mark("ch0Lowpass8kA", c.ch0Lowpass8kA.y);
    mark("ch0Lowpass8kB", c.ch0Lowpass8kB.y);
    mark("ch0Lowpass8kC", c.ch0Lowpass8kC.y);
    mark("powerLowpass", c.powerLowpass.y);
    return moved;
}

// Channel index 0, 1, 2 is the Channel value 2, 1, 0; PreEQ index likewise.
TEST(AmpChainRouting, EachSettingRunsItsChannelsBlocksAndNoOthers)
{
    // Settings order: channelIndex, preEqIndex, plexi, structure, boost.
    const struct {
        Settings s;
        std::set<std::string> blocks;
        double outputFactor, stageGain;
    } cases[] = {
        {{0, 0, 0, 0, 0},
         {"ch2Tube1", "toneStackA", "ch2Tube2", "ch2TrebleShelf", "ch2BassShelf", "ch2Tube3"},
         5.25,
         0.02},
        {{0, 1, 0, 0, 1},
         {"ch2Tube1", "toneStackA", "ch2BrightNet110p", "ch2Tube2", "ch2TrebleShelf", "ch2Tube3"},
         5.25,
         0.02},
        {{0, 2, 1, 1, 0},
         {"ch2Tube1", "toneStackA", "ch2BrightNet220p", "ch2Tube2", "ch2TrebleShelf", "ch2BassShelf", "ch2Tube3"},
         5.25,
         0.02},
        {{1, 1, 0, 0, 0},
         {"ch1Tube1", "ch1PreEqNet15n", "ch1FixedNet", "ch1Lowpass8k", "ch1TubeStructure0", "ch1Lowpass30k",
          "ch1Tube4", "toneStackB"},
         1.33,
         0.045},
        {{1, 2, 0, 1, 1},
         {"ch1Tube1", "ch1PreEqNet4n7", "ch1FixedNet", "ch1Lowpass8k", "ch1TubeStructure1", "ch1Lowpass30k",
          "ch1Tube4", "toneStackB"},
         1.33,
         0.045},
        {{1, 0, 1, 1, 0}, {"ch1Tube1", "ch1FixedNet", "ch1Lowpass30k", "ch1Tube4", "toneStackB"}, 1.33, 0.045},
        {{2, 0, 0, 0, 0},
         {"ch0Tube1", "ch0FixedNet", "ch0Lowpass8kA", "ch0TubeStructure0", "ch0Lowpass8kB", "ch0Tube4",
          "ch0Lowpass8kC", "ch0Tube5", "toneStackB"},
         0.75,
         0.045},
        {{2, 2, 0, 1, 0},
         {"ch0Tube1", "ch0PreEqNet4n7", "ch0FixedNet", "ch0Lowpass8kA", "ch0TubeStructure1", "ch0Lowpass8kB",
          "ch0Tube4", "ch0Lowpass8kC", "ch0Tube5", "toneStackB"},
         0.75,
         0.045},
        {{2, 1, 1, 0, 1},
         {"ch0Tube1", "ch0PreEqNet15n", "ch0FixedNet", "ch0Lowpass8kC", "ch0Tube5", "toneStackB"},
         0.75,
         0.045},
    };
    // Example: {1, 0, 1, 1, 0} is channel index 1 with a plain Drive gain and Plexi on, so
    // frontEnd returns after ch1FixedNet, skipping ch1Lowpass8k and both Structure stages;
    // ch1Lowpass30k, ch1Tube4 and toneStackB follow.
    for (const auto& c : cases) {
        const std::string where = "channel index " + std::to_string(c.s.channelIndex) + " preEQ index " +
                                  std::to_string(c.s.preEqIndex) + " plexi " + std::to_string(c.s.plexi) +
                                  " structure " + std::to_string(c.s.structure) + " boost " +
                                  std::to_string(c.s.boost);
        AmpChain chain;
        WorkingValues w = valuesFor(c.s);
        playPreamp(chain, w);
        // The sets must match exactly, so an extra block fails just as a missing one does.
        EXPECT_EQ(movedBlocks(chain), c.blocks) << where;
        // Exact equality holds because the flow assigns the constants unchanged.
        EXPECT_EQ(w.channelOutputFactor, c.outputFactor) << where;
        EXPECT_EQ(w.stageGain, c.stageGain) << where;
    }
}

// With Plexi on, Channels 1 and 0 skip the block that holds the Boost pad and the Structure
// stage: neither switch changes a sample. With Plexi off both do.
TEST(AmpChainRouting, PlexiLeavesStructureAndBoostWithoutEffect)
{
    // Channel index 0 is left out because its path reads neither Plexi nor Structure.
    for (int channelIndex : {1, 2})
        for (int plexi : {0, 1}) {
            // Indexed [structure][boost]; only the pairs that differ from [0][0] in one switch are
            // compared.
            std::vector<double> outputs[2][2];
            for (int structure : {0, 1})
                for (int boost : {0, 1}) {
                    AmpChain chain;
                    // PreEQ index 0 makes Drive a plain 0.3 gain.
                    WorkingValues w = valuesFor({channelIndex, 0, plexi, structure, boost});
                    outputs[structure][boost] = playPreamp(chain, w);
                }
            const std::string where = "channel index " + std::to_string(channelIndex) + " plexi " +
                                      std::to_string(plexi);
            // With Plexi on, frontEnd returns before the pad and the Structure stage, and the
            // level is kPlexiLevel either way, so the outputs match bit for bit.
            if (plexi == 1) {
                EXPECT_EQ(outputs[1][0], outputs[0][0]) << where;
                EXPECT_EQ(outputs[0][1], outputs[0][0]) << where;
            } else {
                // With Plexi off, Structure changes both the stage and the level, and Boost
                // removes the 0.316 pad; the check passes if any one sample differs.
                EXPECT_NE(outputs[1][0], outputs[0][0]) << where;
                EXPECT_NE(outputs[0][1], outputs[0][0]) << where;
            }
        }
}

} // namespace
