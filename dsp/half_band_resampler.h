// Two-path polyphase IIR half-band filter: each path is a cascade of first-order allpass
// sections (in z^-2 at the high rate). One record per direction, per stage and per side.
#pragma once

// The design sets, interleaved path A / path B: entry 2k is section k of path A, entry
// 2k + 1 section k of path B. The 12-entry set is the steepest (first stage), the 4-entry
// set the cheapest (third stage, where the band of interest is far below the transition).
struct HalfBandCoefficients {
    static const double sixSections[12];
    static const double fourSections[8];
    static const double twoSections[4];
};

template <int N> struct HalfBandResampler {
    static constexpr int kSections = N;

    float coefficient[2 * N];
    float inputHistory[2 * N];
    float outputHistory[2 * N];

    // Zeroes coefficients and both histories.
    void clear();
    // Rounds the set's 2N doubles to float; the histories stay, so a redesign does not reset.
    void loadCoefficients(const double* set);
    // One low-rate sample in, two high-rate samples out, the earlier first.
    void upsample(float x, float& first, float& second);
    // Two high-rate samples in time order in, one low-rate sample out. Path A, the even
    // phase, takes the later sample.
    float downsample(float earlier, float later);

private:
    // Runs both paths through their sections; what is stored and handed on is float.
    void runPaths(float& a, float& b)
    {
        for (int k = 0; k < N; ++k) {
            a = section(2 * k, a);
            b = section(2 * k + 1, b);
        }
    }
    float section(int entry, float u)
    {
        const float v = static_cast<float>((static_cast<double>(u) - outputHistory[entry]) * coefficient[entry] +
                                           inputHistory[entry]);
        inputHistory[entry] = u;
        outputHistory[entry] = v;
        return v;
    }
};

template <int N> void HalfBandResampler<N>::clear()
{
    for (int i = 0; i < 2 * N; ++i) {
        coefficient[i] = 0.0f;
        inputHistory[i] = 0.0f;
        outputHistory[i] = 0.0f;
    }
}

template <int N> void HalfBandResampler<N>::loadCoefficients(const double* set)
{
    for (int i = 0; i < 2 * N; ++i)
        coefficient[i] = static_cast<float>(set[i]);
}

template <int N> inline void HalfBandResampler<N>::upsample(float x, float& first, float& second)
{
    float a = x;
    float b = x;
    runPaths(a, b);
    first = a;
    second = b;
}

template <int N> inline float HalfBandResampler<N>::downsample(float earlier, float later)
{
    float a = later;
    float b = earlier;
    runPaths(a, b);
    return static_cast<float>(0.5 * (static_cast<double>(a) + b));
}

using HalfBandResampler6 = HalfBandResampler<6>;
using HalfBandResampler4 = HalfBandResampler<4>;
using HalfBandResampler2 = HalfBandResampler<2>;
