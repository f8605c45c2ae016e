// The sound over a grid of in-range settings, pinned by hashes of every output bit: several
// values of each knob, each switch position, Hi Quality off and on, mono and stereo, at two
// rates. Mends for values and rates outside the normal range must leave all of these bit for
// bit. (Re-take the hashes only for a deliberate change of the sound.)
#include "iplug_effect.h"
#include "pinned_render.h"

#include <gtest/gtest.h>

using namespace z70;
using iplug_testing::ParamWrite;
using iplug_testing::PinnedCase;

namespace {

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

} // namespace

TEST(Z70PinnedSound, InRangeSettingsRenderAsPinned)
{
    const uint64_t pinned[] = {
        0x83e0ce1e473156d5ull, 0xd3b37bf8bb362d4dull, 0xd9709d0209de5425ull, 0x478ebfcbf4f50c75ull,
        0x1b9793ef6cd25f8full, 0x5c10e241733229afull, 0x37b52e96b7516760ull, 0x1881c1fa246027baull,
        0x0955638319640e05ull, 0x341752009d2034fdull, 0x2eabda30df76926dull, 0xbad3070a2c8d6e71ull,
        0xdaa8d9b258f512efull, 0xcdf608f4cad828afull, 0x7bb87937e2472747ull, 0xd528c78b3ab2dbe5ull,
        0xe475da5df981c7c3ull, 0xce3d9556eef8c978ull, 0xa7a4cd927fda6fcaull, 0x6d9d7025ff767439ull,
        0xd9de11d3d94f3736ull, 0x31c422f24b031a88ull, 0x4a9ade87b7095ee3ull, 0x49458756c5466857ull,
        0xedea166fff6ec9f0ull, 0x007cf30cb222c5f2ull, 0x23643a911b714b56ull, 0x95c2233dbea900efull,
        0x7e398a23cd530335ull, 0x29f5a0a14d87bc10ull, 0x2305ad3805dcb334ull, 0x47f36fcd85674e9aull,
        0xd140bfebef2f4eccull, 0x7c7f22b4ca82e5c7ull, 0xd03f460ba10de892ull, 0x85d2df967d4d5b6bull,
        0xc74fd350580480dbull, 0xc678cf6c20697808ull, 0xbfdfafc66280fc7aull, 0xe2b84b33adfc1481ull,
        0x6b88845ae547c83dull, 0x97d4c379580c6179ull, 0xfe909fcf9fc4a418ull, 0xd56738abc965acf6ull,
    };
    iplug_testing::expectPinnedRenders<IPlugEffect>(pinnedCases(), pinned);
}
