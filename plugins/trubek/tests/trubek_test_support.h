// The Trubek linked into the test program, driven through its entry and record.
#pragma once

#include "in_process_host.h"
#include "trubek.h"
#include "trubek_parameters.h"

#include <cmath>
#include <vector>

using TrubekHost = iplug_testing::InProcessHostOf<trubek::Trubek>;

// Two channels of a test signal and room for the output.
struct StereoBlock {
    std::vector<float> in[2], out[2];
    float* ins[2];
    float* outs[2];
    explicit StereoBlock(int frames, float leftFrequency = 0.031f, float rightFrequency = 0.047f)
    {
        for (int c = 0; c < 2; ++c) {
            in[c].resize(static_cast<size_t>(frames));
            out[c].assign(static_cast<size_t>(frames), 0.0f);
            ins[c] = in[c].data();
            outs[c] = out[c].data();
        }
        for (int n = 0; n < frames; ++n) {
            in[0][static_cast<size_t>(n)] = 0.3f * std::sin(leftFrequency * static_cast<float>(n));
            in[1][static_cast<size_t>(n)] = 0.2f * std::sin(rightFrequency * static_cast<float>(n));
        }
    }
    int frames() const { return static_cast<int>(in[0].size()); }
};

inline void processAll(TrubekHost& host, StereoBlock& block) { host.process(block.ins, block.outs, block.frames()); }
