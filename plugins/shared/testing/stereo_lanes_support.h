// What the amplifiers' stereo-lane tests share: a run that can tell the lane path from the
// sides-in-turn path, and a hash of its output for renders captured before the lanes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "amp_test_support.h"

namespace amptest {

enum class StereoPath { Lanes, SidesInTurn };

// Twelve blocks of 97 frames (not a power of two, so the tone's block position varies) of
// loud and quiet material, different on the two sides. Block 3 drives the right side with
// alternating samples at the float limit (the input limit holds them), and after it the right
// side's state is made non-finite, as an absurd setting could make it, so that side alone
// restarts at the next block; `poisonedRight` reports whether only the right side was
// non-finite then. Block 8 runs in mono.
// change(fx, k) runs before block k for the plug-in's own mid-run changes (switches, knobs).
// SideIndex is the type the plug-in's side() takes.
template <class SideIndex = int, class Plugin, class Change>
std::vector<float> stereoLaneRun(Plugin& fx, StereoPath path, VstInt32 stereoParam, Change change,
                                 bool* poisonedRight = nullptr)
{
    constexpr int kFrames = 97;
    std::vector<float> result;
    Block b(kFrames);
    for (int k = 0; k < 12; ++k) {
        change(fx, k);
        fx.setParameter(stereoParam, k == 8 ? 0.0f : 1.0f);
        fillSignal(b, k * kFrames, k % 2 == 0 ? 0.4f : 0.9f);
        if (k == 3)
            for (int i = 10; i < 20; ++i)
                b.in[1][i] = i % 2 == 0 ? 3.4e38f : -3.4e38f;
        if (path == StereoPath::Lanes)
            fx.processReplacing(b.inputs, b.outputs, kFrames);
        else
            fx.processReplacingSidesInTurn(b.inputs, b.outputs, kFrames);
        if (k == 3) {
            // The plug-in shows its sides read-only; the fixture reaches in as a fault would.
            auto& right = const_cast<std::remove_const_t<std::remove_reference_t<decltype(fx.side(SideIndex(1)))>>&>(
                fx.side(SideIndex(1)));
            right.stage1Down.outputHistory[0] = std::numeric_limits<float>::quiet_NaN();
        }
        if (k == 3 && poisonedRight)
            *poisonedRight = !fx.side(SideIndex(1)).stateIsFinite() && fx.side(SideIndex(0)).stateIsFinite();
        result.insert(result.end(), b.out[0].begin(), b.out[0].end());
        result.insert(result.end(), b.out[1].begin(), b.out[1].end());
    }
    return result;
}

// The index of the first sample whose bits differ, or -1.
inline long firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return static_cast<long>(i);
    return -1;
}

inline std::uint64_t fnv1a(const std::vector<float>& samples)
{
    std::uint64_t h = 1469598103934665603ull;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(samples.data());
    for (size_t i = 0; i < samples.size() * sizeof(float); ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// For each setting (a record with a `name`): the lane path and the sides-in-turn path on two
// fresh plug-ins give the same bits, with the right side poisoned alone; and the lane path's
// hash is the one captured before the lanes. run(fx, setting, path, poisonedRight) renders.
template <class Make, class Setting, size_t N, class Run>
void expectLanesKeepEveryBit(Make make, const Setting (&settings)[N], const std::uint64_t (&captured)[N], Run run)
{
    for (size_t i = 0; i < N; ++i) {
        const Setting& s = settings[i];
        auto lanes = make();
        auto inTurn = make();
        bool poisoned = false;
        const std::vector<float> a = run(*lanes, s, StereoPath::Lanes, &poisoned);
        const std::vector<float> b = run(*inTurn, s, StereoPath::SidesInTurn, nullptr);
        ASSERT_TRUE(poisoned) << s.name << ": the right side alone must go non-finite";
        const long at = firstDifference(a, b);
        EXPECT_EQ(at, -1) << s.name << ": " << a[at < 0 ? 0 : at] << " vs " << b[at < 0 ? 0 : at];
        EXPECT_EQ(fnv1a(a), captured[i]) << s.name << ": not the render captured before the lanes";
    }
}

} // namespace amptest
