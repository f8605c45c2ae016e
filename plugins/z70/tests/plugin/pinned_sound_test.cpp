// The sound over a grid of in-range settings, pinned by hashes of every output bit: several
// values of each knob, each switch position, Hi Quality off and on, mono and stereo, at two
// rates. Mends for values and rates outside the normal range must leave all of these bit for
// bit. (Re-take the hashes only for a deliberate change of the sound.)
#include "iplug_effect.h"
#include "pinned_render.h"

#include <gtest/gtest.h>

using namespace z70;
using iplug_testing::ParamWrite;

namespace {

struct PinnedCase {
    float rate;
    std::vector<ParamWrite> writes;
};

std::vector<PinnedCase> pinnedCases()
{
    std::vector<PinnedCase> cases;
    // Every combination of the four switches, the rate turning with Hi Quality.
    for (int bits = 0; bits < 16; ++bits)
        cases.push_back({bits & 8 ? 48000.0f : 44100.0f,
                         {{kTone, static_cast<float>(bits & 1)},
                          {kGain, static_cast<float>((bits >> 1) & 1)},
                          {kStereo, static_cast<float>((bits >> 2) & 1)},
                          {kHiQuality, static_cast<float>((bits >> 3) & 1)}}});
    // Each knob at four values, the switches turning with the value.
    const Param knobs[] = {kInput, kDrive, kBass, kLoMid, kHiMid, kHigh, kOutput};
    const float values[] = {0.0f, 0.3f, 0.6f, 1.0f};
    for (Param knob : knobs)
        for (int v = 0; v < 4; ++v)
            cases.push_back({44100.0f,
                             {{kTone, static_cast<float>(v & 1)}, {kGain, static_cast<float>(v >> 1)},
                              {kStereo, 1.0f}, {knob, values[v]}}});
    return cases;
}

constexpr int kPinnedFrames = 4096;

} // namespace

TEST(Z70PinnedSound, InRangeSettingsRenderAsPinned)
{
    const uint64_t pinned[] = {
        0xc4e4129a350d8ca5ull, 0xf42c112067fc24bdull, 0x7d1d55e4af756f7dull, 0xb4fc97fad300ed59ull,
        0x40264431a17c5b45ull, 0x90f1ca3879ab35f2ull, 0x69c1006bbefe6132ull, 0x5e7ecb51e6435089ull,
        0x6f6ed1b967d6ecedull, 0x930ca267c5458d89ull, 0x92efce61858c2991ull, 0x59432cee175f7c8dull,
        0x9831b008218d9031ull, 0x53abaf52e4f28e8bull, 0x90c0cf8f8cbce0d8ull, 0x3b0566ee8465e21aull,
        0xe7e308a4f37a9451ull, 0x8d6d08b595b163efull, 0x0c3d15371aa023b7ull, 0xfa704322d7a95fc1ull,
        0x69c482dc1e5d26d9ull, 0xae0f298730ce9cddull, 0x760df071e4835afbull, 0x56341f542c89708aull,
        0x446939af833d12b5ull, 0x7bfc5d0c49e3bfa9ull, 0x7bbe48627bf524ddull, 0x7dd9eca520a62e17ull,
        0xcc47bfe71477b267ull, 0x30db3c014f2bac5bull, 0xcd56699fdc750fadull, 0xc5e5369712206a3cull,
        0x49df03db209456e4ull, 0x5728e36d7d9996beull, 0x10948ebd3e466827ull, 0x209fa45ab9fa73c4ull,
        0x9b61533a5f854f21ull, 0xd33a6a3b5315e82full, 0x3d826213c697784aull, 0x2d533d79db4db613ull,
        0x6b88845ae547c83dull, 0x4c45a92b1d04f7d0ull, 0xe31ec2146d8a3e3cull, 0xdb3a75f2d65dd764ull,
    };
    const std::vector<PinnedCase> cases = pinnedCases();
    ASSERT_EQ(cases.size(), sizeof pinned / sizeof pinned[0]);
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint64_t h = iplug_testing::fnv1a(
            iplug_testing::renderWithParams<IPlugEffect>(cases[i].rate, cases[i].writes, kPinnedFrames));
        EXPECT_EQ(h, pinned[i]) << "case " << i << ": 0x" << std::hex << h << std::dec;
    }
}
