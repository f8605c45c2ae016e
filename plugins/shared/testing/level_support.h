// Levels for the amplifiers' out-of-range and recovery tests: a steady sine rendered through
// any processing call (a plug-in object's or a loaded module's), measured over the end of the
// stretch, so a plug-in can be compared with a fresh instance fed the same samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace amptest {

struct Level {
    double peak = 0.0;
    double rms = 0.0;
    bool finite = true;
};

// A 220 Hz sine on both inputs, the running position kept by the caller so consecutive
// stretches join up. `sample(n, x)` returns the input sample for position n (x is the sine's),
// so a stretch can carry absurd samples. Peak and RMS cover the last `window` seconds of both
// outputs; `finite` covers the whole stretch.
struct SineRun {
    double rate;
    float amplitude;
    long position = 0;

    template <class Process, class Sample> Level run(Process process, double seconds, double window, Sample sample)
    {
        return runFrames(process, static_cast<long>(seconds * rate), static_cast<long>(window * rate), sample);
    }
    template <class Process> Level run(Process process, double seconds, double window)
    {
        return run(process, seconds, window, [](long, float x) { return x; });
    }

    // The same over `total` frames, measured over the last `window` of them.
    template <class Process, class Sample> Level runFrames(Process process, long total, long window, Sample sample)
    {
        constexpr int kBlock = 256;
        const long windowStart = total - window;
        std::vector<float> in[2], out[2];
        for (int c = 0; c < 2; ++c) {
            in[c].assign(kBlock, 0.0f);
            out[c].assign(kBlock, 0.0f);
        }
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        Level level;
        double energy = 0.0;
        long counted = 0;
        for (long done = 0; done < total;) {
            const int frames = static_cast<int>(std::min<long>(kBlock, total - done));
            for (int i = 0; i < frames; ++i) {
                const long n = position + i;
                const float sine = static_cast<float>(amplitude * std::sin(2.0 * M_PI * 220.0 * n / rate));
                in[0][i] = in[1][i] = sample(n, sine);
            }
            process(inputs, outputs, frames);
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < 2; ++c) {
                    const double y = out[c][i];
                    level.finite = level.finite && std::isfinite(y);
                    if (done + i >= windowStart) {
                        level.peak = std::max(level.peak, std::fabs(y));
                        energy += y * y;
                        ++counted;
                    }
                }
            done += frames;
            position += frames;
        }
        level.rms = counted ? std::sqrt(energy / counted) : 0.0;
        return level;
    }
};

// processReplacing of a plug-in object as the process call of a run.
template <class Plugin> auto processOf(Plugin& fx)
{
    return [&fx](float** in, float** out, int frames) { fx.processReplacing(in, out, frames); };
}

// A fresh plug-in at an odd host rate: its silence from the second second on (the first may
// carry its settling), then up to `seconds` of `phrase`, both through `process`.
struct RateLevels {
    Level silence, phrase;
};
template <class Process>
RateLevels levelsAtRate(Process process, double rate, const std::vector<float>& phrase, double seconds)
{
    SineRun run{rate, 0.0f};
    run.run(process, 1.0, 0.0);
    RateLevels levels;
    levels.silence = run.run(process, 0.25, 0.25);
    const long start = run.position;
    const double length = std::min(seconds, static_cast<double>(phrase.size()) / rate);
    levels.phrase = run.run(process, length, length, [&](long n, float) { return phrase[n - start]; });
    return levels;
}

// Silence stays silence after the first second; what a played phrase gives stays within this.
constexpr double kSilencePeak = 1e-4;
constexpr double kPhrasePeak = 10.0;

inline double decibels(double level, double reference) { return 20.0 * std::log10(level / reference); }

// +40 dBFS: no knob value from -1 to 2 may take the output there.
constexpr double kLoudestOutput = 100.0;

} // namespace amptest
