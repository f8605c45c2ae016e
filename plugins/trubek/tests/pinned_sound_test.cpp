// The sound over a grid of in-range settings, pinned by hashes of every output bit: several
// values of each knob, each switch position in each channel, each oversampling factor, mono and
// stereo, at two rates. Mends for values and rates outside the normal range must leave all of
// these bit for bit. (Re-take the hashes only for a deliberate change of the sound.)
#include "pinned_render.h"
#include "trubek.h"
#include "trubek_parameters.h"

#include <gtest/gtest.h>

using namespace trubek;
using iplug_testing::ParamWrite;
using iplug_testing::PinnedCase;

namespace {

std::vector<PinnedCase> pinnedCases()
{
    std::vector<PinnedCase> cases;
    // Each channel with each of its switches moved from the defaults, in mono and stereo.
    const std::vector<ParamWrite> switches[] = {
        {},
        {{kPreEq, 0.0f}},
        {{kPreEq, 0.5f}},
        {{kStructure, 1.0f}},
        {{kPlexi, 1.0f}},
        {{kBoost, 1.0f}},
        {{kBoost, 1.0f}, {kPlexi, 1.0f}, {kStructure, 1.0f}},
    };
    int k = 0;
    for (float channel : {0.0f, 0.5f, 1.0f})
        for (const std::vector<ParamWrite>& s : switches) {
            PinnedCase c{44100.0f, {{kChannel, channel}, {kMonoStereo, static_cast<float>(k++ % 2)}}};
            c.writes.insert(c.writes.end(), s.begin(), s.end());
            cases.push_back(c);
        }
    // Each oversampling factor in each channel, stereo, at 44.1 and 48 kHz.
    for (float factor : {0.0f, 0.5f, 1.0f})
        for (float channel : {0.0f, 0.5f, 1.0f})
            cases.push_back({factor == 0.5f ? 48000.0f : 44100.0f,
                             {{kOversampling, factor}, {kChannel, channel}, {kMonoStereo, 1.0f}, {kDrive, 0.8f}}});
    // Each knob at four values, the channel turning with the value.
    const Param knobs[] = {kInput, kDrive, kLow, kMid, kHigh, kContour, kOutput, kPower};
    const float values[] = {0.0f, 0.2f, 0.7f, 1.0f};
    for (Param knob : knobs)
        for (int v = 0; v < 4; ++v)
            cases.push_back({44100.0f, {{kChannel, 0.5f * static_cast<float>(v % 3)}, {knob, values[v]}}});
    return cases;
}

} // namespace

TEST(TrubekPinnedSound, InRangeSettingsRenderAsPinned)
{
    const uint64_t pinned[] = {
        0xc2c22c13f6185861ull, 0x7aad5f4cf2dac40full, 0x26e9cde388435585ull, 0xc44ec3402a36334cull,
        0x0abd91714d0f6fb9ull, 0xfa960fb6210372c8ull, 0x0abd91714d0f6fb9ull, 0x9d32b9f805b77294ull,
        0x53a096d1ba2c0f35ull, 0x6a745b6febfdd81aull, 0x89f088fdb4a457bdull, 0x8a5c989dad94ef4dull,
        0x091d63019ab963f9ull, 0x8a5c989dad94ef4dull, 0x92ab375e64cca9e9ull, 0x53da5e8f11e9103dull,
        0xd48e75bb5d1da841ull, 0x0bee0522238eef08ull, 0x92ab375e64cca9e9ull, 0x1a9eec70b1d4a3b7ull,
        0x66b765d2b4e48a4dull, 0xcb9364eea89539d9ull, 0x97430c4aa886ca8cull, 0xa7961a10c2113032ull,
        0xd5929fe74b4c8f5bull, 0xfc580aa51d04470eull, 0xd07a55e6ada8ae2cull, 0xf76b7c4b466bbbe3ull,
        0x869e0052e80c8f83ull, 0x60f938b7d1498e9full, 0x12b046b2f6e1df75ull, 0x00929f6a85d0a655ull,
        0x5891df349b8e435dull, 0x511bfbb415d669f9ull, 0x39d42a75557120d9ull, 0x5d7582d6d9ddee0dull,
        0x7976098016967c0dull, 0x5e22c07f3a1d5aadull, 0xe684a28b56bb79f9ull, 0xb548e5487b9a4ab5ull,
        0x4ca201202edddbb5ull, 0xe9ec48b6850ff7ddull, 0xcdf994775a5888a5ull, 0x2fa15245ecaf3ee9ull,
        0xd37c05db61dddbb1ull, 0x301037d7536f6ef9ull, 0xf5ea480132422ae9ull, 0x3faca1438175b7a1ull,
        0x0f32135421086535ull, 0x3fa252aea49b3ef1ull, 0xb02345f3c09a7f21ull, 0xc6bdfcd87c5f7ba1ull,
        0x864c2b3b7a84130dull, 0x1e575ef130488cbdull, 0x2ce3a2719ac56325ull, 0x83bbba23fb113a51ull,
        0x02bf1406769ea26dull, 0xb9edc92c25d4e2b1ull, 0xfc8dccdab6b578bdull, 0x32f23030f3abc121ull,
        0x6fec60495d48762dull, 0xb4f746cfa12af181ull,
    };
    iplug_testing::expectPinnedRenders<Trubek>(pinnedCases(), pinned);
}
