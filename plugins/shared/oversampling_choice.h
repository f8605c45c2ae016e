// How the amplifiers that choose their oversampling in setSampleRate do it: 4 times below
// 50 kHz, 2 times from it on, doubled by their quality switch. Every rate-dependent design
// then runs at factor x host rate.
#pragma once

#include <cmath>

struct OversamplingChoice {
    int factor;            // 2, 4 or 8
    double designRate;     // factor x host rate, exactly
    double period;         // 1 / designRate
    double oversampledRate; // 1 / period, which may differ from designRate in the last place
};

// A host rate of 0, below 0 or not finite would turn every design into inf or NaN and leave
// the stage states poisoned for good: such a rate is to be ignored, keeping the previous one.
inline bool isUsableHostRate(float rate) { return std::isfinite(rate) && rate > 0.0f; }

inline OversamplingChoice chooseOversampling(float hostRate, bool highQuality)
{
    constexpr float kHighHostRate = 50000.0f;
    int factor = hostRate < kHighHostRate ? 4 : 2;
    if (highQuality)
        factor *= 2;
    const double designRate = static_cast<double>(factor) * hostRate;
    const double period = 1.0 / designRate;
    return {factor, designRate, period, 1.0 / period};
}
