// Every output bit of the double path, mono and stereo, held across rewrites of how the sides
// are computed: different material on each side, both tone networks, Lo and Hi gain, 2x and 4x,
// knobs moved and the stereo switch turned mid-run, and one side driven out of range so that it
// alone restarts. The hashes were taken from the sides computed one after the other, before any
// paired path existed; re-take them only for a deliberate change of the sound.
#include "iplug_effect.h"
#include "pinned_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace z70;
using iplug_testing::ParamWrite;
using iplug_testing::PlugPlayer;

namespace {

constexpr int kBlock = 173; // odd, so blocks and oversampled sub-samples never line up
constexpr int kBlocks = 24;

struct SideCase {
    int stereo, tone, gain, hiQuality;
};

uint64_t hashDoubles(uint64_t h, const double* v, int n)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(v);
    for (size_t i = 0; i < static_cast<size_t>(n) * sizeof(double); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

double material(long n, int side)
{
    const double t = static_cast<double>(n);
    return side == 0 ? 0.45 * std::sin(0.029 * t) + 0.2 * std::sin(0.23 * t)
                     : 0.35 * std::sin(0.017 * t) * std::sin(0.0023 * t) - 0.1 * std::sin(0.41 * t);
}

// The case's settings, then a run with knobs turned between blocks, the right side driven far
// out of range for one block (it alone restarts), the left side fed a NaN, and the stereo
// switch turned off and on again. Returns the hash of every output double.
uint64_t renderCase(const SideCase& c, bool paired)
{
    const std::vector<ParamWrite> writes = {
        {kStereo, static_cast<float>(c.stereo)}, {kTone, static_cast<float>(c.tone)},
        {kGain, static_cast<float>(c.gain)},     {kHiQuality, static_cast<float>(c.hiQuality)},
        {kInput, 0.8f},                          {kDrive, 0.7f}};
    PlugPlayer<IPlugEffect> player(44100.0f, writes);
    IPlugEffect& plug = *player.host.plug;
    plug.SetPairedSides(paired);
    std::vector<double> in[2], out[2];
    for (int s = 0; s < 2; ++s) {
        in[s].resize(kBlock);
        out[s].resize(kBlock);
    }
    double* ins[2] = {in[0].data(), in[1].data()};
    double* outs[2] = {out[0].data(), out[1].data()};
    uint64_t h = 14695981039346656037ull;
    long played = 0;
    for (int b = 0; b < kBlocks; ++b) {
        switch (b) {
        case 4: player.set(kDrive, 0.2f); break;
        case 6: player.set(kBass, 0.9f); player.set(kHigh, 0.1f); break;
        case 8: player.set(kLoMid, 0.0f); player.set(kHiMid, 1.0f); break;
        case 12: player.set(kOutput, 0.8f); player.set(kInput, 0.3f); break;
        case 16: if (c.stereo) player.set(kStereo, 0.0f); break;
        case 18: if (c.stereo) player.set(kStereo, 1.0f); break;
        default: break;
        }
        for (int i = 0; i < kBlock; ++i)
            for (int s = 0; s < 2; ++s)
                in[s][i] = material(played + i, s);
        if (b == 10 || b == 11)
            for (int i = 0; i < kBlock; ++i)
                in[1][i] = 400.0;
        if (b == 13)
            in[0][5] = std::nan("");
        plug.ProcessDoubleReplacing(ins, outs, kBlock);
        // The fixture's own check: the burst does take the right side out of range.
        if (b == 11 && c.stereo) {
            EXPECT_FALSE(plug.Channel(1).StateWithinRange());
        }
        h = hashDoubles(h, out[0].data(), kBlock);
        h = hashDoubles(h, out[1].data(), kBlock);
        played += kBlock;
    }
    return h;
}

std::vector<SideCase> sideCases()
{
    std::vector<SideCase> cases;
    for (int bits = 0; bits < 16; ++bits)
        cases.push_back({bits & 1, (bits >> 1) & 1, (bits >> 2) & 1, (bits >> 3) & 1});
    return cases;
}

} // namespace

TEST(Z70SideBits, EveryOutputBitAsPinned)
{
    const uint64_t pinned[] = {
        0xab918b4afe69bb7dull, 0x7088059992a74413ull, 0xf648ddbbbb7f73f9ull, 0x268de46d57032b0cull,
        0x199c33825819fe9dull, 0x1058550db93a071full, 0x4b6c28cdd7aa6709ull, 0xeb8891df1a1a4db5ull,
        0xaef17d5a20466b89ull, 0xa69e0b7ea367d66aull, 0x4de08504561537a5ull, 0x6f3aa6d7d0ff8e5cull,
        0x0b89b85785169775ull, 0x6185337494554f8dull, 0xdff202a2d0a027a1ull, 0xc31778073dad022aull,
    };
    const std::vector<SideCase> cases = sideCases();
    ASSERT_EQ(cases.size(), sizeof pinned / sizeof pinned[0]);
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint64_t h = renderCase(cases[i], true);
        EXPECT_EQ(h, pinned[i]) << "case " << i << ": 0x" << std::hex << h << std::dec;
    }
}

// The sides one after the other stay callable, and give the paired path's bits.
TEST(Z70SideBits, PairedSidesMatchSidesInTurn)
{
    for (const SideCase& c : sideCases())
        EXPECT_EQ(renderCase(c, true), renderCase(c, false))
            << "stereo " << c.stereo << " tone " << c.tone << " gain " << c.gain << " hq " << c.hiQuality;
}
