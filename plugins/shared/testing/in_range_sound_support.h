// What the amplifiers' pinned in-range sound tests share: the knob grid and rates the two
// VST amplifiers render over, the signal blocks the head and the Zolvend render, and the check
// of each case's hash against the one captured before any out-of-range limit existed.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stereo_lanes_support.h"

namespace amptest {

constexpr float kKnobGrid[] = {0.0f, 0.04f, 0.3f, 0.5f, 0.71f, 0.96f, 1.0f};
constexpr int kKnobGridSize = sizeof(kKnobGrid) / sizeof(kKnobGrid[0]);

// Row r gives knob k the grid value (r + 3k) mod 7: over seven rows every knob takes every
// value, each time beside other values of the others.
template <class Plugin, size_t N> void setKnobRow(Plugin& fx, const VstInt32 (&knobs)[N], int row)
{
    int k = 0;
    for (VstInt32 knob : knobs)
        fx.setParameter(knob, kKnobGrid[(row + 3 * k++) % kKnobGridSize]);
}

// Four blocks of the loud test signal at knob row `row`, then four more at row `row + 4`,
// appended to `all`.
template <class Plugin, size_t N>
void appendTwoRows(Plugin& fx, const VstInt32 (&knobs)[N], int row, std::vector<float>& all)
{
    constexpr int kBlocks = 4;
    setKnobRow(fx, knobs, row % kKnobGridSize);
    const std::vector<float> first = render(fx, kBlocks, 0, 256, 0.9f);
    setKnobRow(fx, knobs, (row + 4) % kKnobGridSize);
    const std::vector<float> second = render(fx, kBlocks, kBlocks, 256, 0.9f);
    all.insert(all.end(), first.begin(), first.end());
    all.insert(all.end(), second.begin(), second.end());
}

// Sixteen runs of a fresh instance, each with two knob rows (see appendTwoRows), hashed
// together. `makeRun(run)` makes the instance for run `run` with its rate and switches set.
template <class MakeRun, size_t N> std::uint64_t hashSixteenRuns(MakeRun makeRun, const VstInt32 (&knobs)[N])
{
    std::vector<float> all;
    for (int run = 0; run < 16; ++run) {
        auto fx = makeRun(run);
        appendTwoRows(*fx, knobs, run, all);
    }
    return fnv1a(all);
}

// The host rates and quality settings the grid is rendered at: each oversampling factor and a
// low host rate.
struct RateGroup {
    const char* name;
    float rate, highQuality;
};
const RateGroup kRateGroups[] = {
    {"44.1 kHz 4x", 44100.0f, 0.0f}, {"44.1 kHz 8x", 44100.0f, 1.0f}, {"96 kHz 2x", 96000.0f, 0.0f},
    {"96 kHz 4x", 96000.0f, 1.0f},   {"11.025 kHz 4x", 11025.0f, 0.0f},
};
constexpr size_t kRateGroupCount = sizeof(kRateGroups) / sizeof(kRateGroups[0]);

// Block `block` of the test signal (every third one loud), played and appended to `result`.
template <class Plugin> void appendSignalBlock(Plugin& fx, Block& b, int block, std::vector<float>& result)
{
    fillSignal(b, block * b.frames(), block % 3 == 0 ? 0.9f : 0.4f);
    fx.processReplacing(b.inputs, b.outputs, b.frames());
    result.insert(result.end(), b.out[0].begin(), b.out[0].end());
    result.insert(result.end(), b.out[1].begin(), b.out[1].end());
}

// Each case's hash (`hashOf(case)`) is the captured one.
template <class Case, size_t N, class HashOf>
void expectCapturedHashes(const Case (&cases)[N], const std::uint64_t (&captured)[N], HashOf hashOf)
{
    for (size_t i = 0; i < N; ++i) {
        const std::uint64_t hash = hashOf(cases[i]);
        EXPECT_EQ(hash, captured[i]) << cases[i].name << ": 0x" << std::hex << hash;
    }
}

} // namespace amptest
