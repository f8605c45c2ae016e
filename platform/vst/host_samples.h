// What a plug-in takes from a host's buffers and hands back. A host, or a plug-in before ours,
// can send anything a float holds; what enters a model must never carry it outside the range
// its states can come back from, and what leaves must never be a value a host chokes on.
#pragma once

#include <cfloat>
#include <cmath>

namespace host_samples {

// +40 dBFS: far above anything an instrument or an upstream plug-in sends in normal use, so
// normal playing passes bit for bit, yet a single absurd sample cannot drive a model's states
// far beyond their physical range.
constexpr float kInputLimit = 100.0f;

// A host sample that is not finite would poison filter and stage states for good.
inline float finiteOrZero(float x) { return std::isfinite(x) ? x : 0.0f; }

// What enters a model: silence for a sample that is not finite, the rest held within
// ±kInputLimit (finite samples inside it pass unchanged).
inline float limitInput(float x)
{
    if (!std::isfinite(x))
        return 0.0f;
    return std::fmin(std::fmax(x, -kInputLimit), kInputLimit);
}

// Only values far outside the normal range (Volume 1e30, say) reach beyond the float range:
// limit them instead of handing the host an infinity. A NaN, which no sane state produces,
// leaves as silence rather than as a full-scale value.
inline float limitOutput(double v)
{
    if (std::isnan(v))
        return 0.0f;
    return static_cast<float>(std::fmin(std::fmax(v, -static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX)));
}

} // namespace host_samples
