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

// Sample is the type that is stored and handed on: float in the SDK-style amps, double where an
// engine keeps the whole chain in double. Each section is computed in double either way.
template <int N, typename Sample = float> struct HalfBandResampler {
    static constexpr int kSections = N;

    Sample coefficient[2 * N];
    Sample inputHistory[2 * N];
    Sample outputHistory[2 * N];

    // Zeroes coefficients and both histories.
    void clear();
    // Takes the set's 2N doubles (rounded to float for float samples); the histories stay, so a
    // redesign does not reset.
    void loadCoefficients(const double* set);
    // One low-rate sample in, two high-rate samples out, the earlier first.
    void upsample(Sample x, Sample& first, Sample& second);
    // Two high-rate samples in time order in, one low-rate sample out. Path A, the even
    // phase, takes the later sample.
    Sample downsample(Sample earlier, Sample later);

private:
    // Runs both paths through their sections; what is stored and handed on is a Sample.
    void runPaths(Sample& a, Sample& b)
    {
        for (int k = 0; k < N; ++k) {
            a = section(2 * k, a);
            b = section(2 * k + 1, b);
        }
    }
    Sample section(int entry, Sample u)
    {
        const Sample v = static_cast<Sample>((static_cast<double>(u) - outputHistory[entry]) * coefficient[entry] +
                                             inputHistory[entry]);
        inputHistory[entry] = u;
        outputHistory[entry] = v;
        return v;
    }
};

template <int N, typename Sample> void HalfBandResampler<N, Sample>::clear()
{
    for (int i = 0; i < 2 * N; ++i) {
        coefficient[i] = 0;
        inputHistory[i] = 0;
        outputHistory[i] = 0;
    }
}

template <int N, typename Sample> void HalfBandResampler<N, Sample>::loadCoefficients(const double* set)
{
    for (int i = 0; i < 2 * N; ++i)
        coefficient[i] = static_cast<Sample>(set[i]);
}

template <int N, typename Sample>
inline void HalfBandResampler<N, Sample>::upsample(Sample x, Sample& first, Sample& second)
{
    Sample a = x;
    Sample b = x;
    runPaths(a, b);
    first = a;
    second = b;
}

template <int N, typename Sample> inline Sample HalfBandResampler<N, Sample>::downsample(Sample earlier, Sample later)
{
    Sample a = later;
    Sample b = earlier;
    runPaths(a, b);
    return static_cast<Sample>(0.5 * (static_cast<double>(a) + b));
}

using HalfBandResampler6 = HalfBandResampler<6>;
using HalfBandResampler4 = HalfBandResampler<4>;
using HalfBandResampler2 = HalfBandResampler<2>;
