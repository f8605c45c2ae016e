// Renders a fixed two-channel test signal through a loaded plug-in, block by block, for host
// tests that compare two instances: both outputs of every block, left then right.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "plugin_loader.h"

namespace mirox::testing {

inline std::vector<float> renderTestSignal(host::LoadedPlugin& p, int blocks, int frames = 256)
{
    std::vector<float> in[2], out[2], all;
    for (int c = 0; c < 2; ++c) {
        in[c].resize(frames);
        out[c].resize(frames);
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (int k = 0; k < blocks; ++k) {
        for (int i = 0; i < frames; ++i) {
            const double n = k * frames + i;
            in[0][i] = static_cast<float>(0.4 * std::sin(0.031 * n) + 0.1 * std::sin(0.19 * n));
            in[1][i] = static_cast<float>(0.4 * std::sin(0.027 * n));
        }
        p.process(inputs, outputs, frames);
        for (int c = 0; c < 2; ++c)
            all.insert(all.end(), out[c].begin(), out[c].end());
    }
    return all;
}

// A loaded module's process call, for runs that take any processing call.
inline auto processOf(host::LoadedPlugin& p)
{
    return [&p](float** in, float** out, int frames) { p.process(in, out, frames); };
}

// The parameters an amplifier module is swept over at each host rate.
struct RateSweepParams {
    VstInt32 channel, quality, stereo;
};

// A fresh module at each host rate, with each quality and each channel, in stereo: set up
// (rate, channel, then `more(p)` for the test's own knobs, quality, stereo), resumed, and
// handed to `check(p, rate, where)`, `where` naming the setting.
template <class Load, class More, class Check>
void forEachRateQualityChannel(std::initializer_list<float> rates, Load load, const RateSweepParams& params,
                               More more, Check check)
{
    for (float rate : rates)
        for (float quality : {0.0f, 1.0f})
            for (float channel : {0.0f, 1.0f}) {
                auto p = load();
                ASSERT_TRUE(p);
                p->setSampleRate(rate);
                p->setParameter(params.channel, channel);
                more(*p);
                p->setParameter(params.quality, quality);
                p->setParameter(params.stereo, 1.0f);
                p->resume();
                const std::string where = std::to_string(rate) + " Hz, quality " + std::to_string(quality) +
                                          ", channel " + std::to_string(channel);
                check(*p, rate, where);
            }
}
template <class Load, class Check>
void forEachRateQualityChannel(std::initializer_list<float> rates, Load load, const RateSweepParams& params,
                               Check check)
{
    forEachRateQualityChannel(rates, load, params, [](host::LoadedPlugin&) {}, check);
}

} // namespace mirox::testing
