/*
 * Turns a WAV file into the normalized spectrum a cabinet slot uses. prepare takes the first
 * channel, drops leading samples at or below kSilenceThreshold, keeps at most half the transform
 * length, resamples by Catmull-Rom cubic interpolation when the file's rate differs from the
 * host's, transforms forward and rescales every bin by the peak magnitude. Work buffers live in a
 * Scratch: the loader's shared one when its lock is free, else a freshly allocated one, so two
 * calls never share buffers. A missing or unreadable file yields the spectrum of silence with
 * readOk false.
 */
#include "impulse_loader.h"

#include "wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace drelk {

// ceil(newRate * (count - 1) / oldRate): 100 samples from 48000 to 44100 Hz give ceil(90.96) = 91.
// NaN or non-positive results give 0, and the cap keeps the conversion to long long in range.
long long resampledLength(int count, float newRate, double oldRate)
{
    const double length = std::ceil(double(newRate) * ((count - 1) / oldRate));
    if (!(length > 0.0))
        return 0;
    return length >= 9.0e18 ? (long long)9.0e18 : (long long)length;
}

// Output length is min(j, limit); fewer than two inputs or outputs give x[0] alone, and no input
// or a limit below 1 gives nothing. Times are built by accumulating steps. The first two outputs
// are fixed from the first segment, and the last one from the last segment when it fits the limit.
// Inner points interpolate, with neighbours outside the input counted as zero.
std::vector<double> resampleImpulse(int count, const double* x, float newRate, double oldRate, int limit)
{
    std::vector<double> y;
    if (count < 1 || limit < 1)
        return y;
    const long long j = resampledLength(count, newRate, oldRate);
    if (count < 2 || j < 2) {
        y.push_back(x[0]);
        return y;
    }
    const int a = count;
    const int m = int(std::min<long long>(j, limit));
    std::vector<double> tIn(static_cast<size_t>(a)), tOut(static_cast<size_t>(m));
    const double stepIn = 1.0 / oldRate;
    const double stepOut = 1.0 / newRate;
    tIn[0] = 0.0;
    for (int i = 1; i < a; ++i)
        tIn[size_t(i)] = tIn[size_t(i - 1)] + stepIn;
    tOut[0] = 0.0;
    for (int k = 1; k < m; ++k)
        tOut[size_t(k)] = tOut[size_t(k - 1)] + stepOut;

    y.assign(size_t(m), 0.0);
    y[0] = x[0];
    if (m > 1)
        y[1] = x[0] + (tOut[1] - tOut[0]) * (x[1] - x[0]) / (tIn[1] - tIn[0]);
    if (j <= m) {
        // The last output continues the last input segment's slope one step beyond it.
        y[size_t(j - 1)] = x[a - 1] + (tOut[size_t(j - 1)] - tOut[size_t(j - 2)]) * (x[a - 1] - x[a - 2]) /
                                          (tIn[size_t(a - 1)] - tIn[size_t(a - 2)]);
    }
    auto at = [&](int i) { return (i < 0 || i >= a) ? 0.0 : x[i]; };
    const long long lastInner = std::min<long long>(j - 2, m - 1);
    int interval = 0;
    for (int k = 2; k <= lastInner; ++k) {
        const double t = tOut[size_t(k)];
        // The latest interval whose span holds t: where t sits on a grid point two qualify,
        // and the later one is the one that counts.
        while (interval + 1 <= a - 2 && tIn[size_t(interval + 1)] <= t)
            ++interval;
        // An output time beyond the input's last time keeps its zero.
        if (!(tIn[size_t(interval)] <= t && t <= tIn[size_t(interval + 1)]))
            continue;
        const double u = (t - tIn[size_t(interval)]) / (tIn[size_t(interval + 1)] - tIn[size_t(interval)]);
        const double y0 = at(interval - 1), y1 = at(interval), y2 = at(interval + 1), y3 = at(interval + 2);
        const double p = (y2 - y0) / 2;
        const double v = y1 - y2;
        const double w = p + v;
        const double a3 = w + v + (y3 - y1) / 2;
        y[size_t(k)] = ((a3 * u - (w + a3)) * u + p) * u + y1;
    }
    return y;
}

// Real parts sit at 0..h and the imaginary part of bin k at h + k. Each paired bin keeps its
// imag/real ratio and real sign with its magnitude divided by the peak. For in[k] = 3, in[h+k] = 4
// and peak 10: m = 0.5, ratio 4/3, value 0.5 / (5/3) = 0.3, imaginary 0.4. An all-zero input stays
// all zero.
void normalizeSpectrum(int n, const double* in, double* out, double* magnitude, double* ratio)
{
    const int h = n / 2;
    std::fill(magnitude, magnitude + n, 0.0);
    std::fill(ratio, ratio + n, 0.0);
    std::fill(out, out + n, 0.0);
    magnitude[0] = std::sqrt(in[0] * in[0]);
    magnitude[h] = std::sqrt(in[h] * in[h]);
    for (int k = 1; k < h; ++k) {
        magnitude[k] = std::sqrt(in[k] * in[k] + in[h + k] * in[h + k]);
        ratio[k] = in[h + k] / (in[k] + kTinyDenominator);
    }
    double peak = magnitude[0];
    if (magnitude[h] > peak)
        peak = magnitude[h];
    for (int k = 1; k < h; ++k)
        if (magnitude[k] > peak)
            peak = magnitude[k];
    const double scale = peak + kTinyDenominator;
    for (int i = 0; i <= h; ++i) {
        const bool paired = i > 0 && i < h;
        // A real part of exactly -1e-40 would divide by zero: use what the formula equals
        // everywhere else, the entries divided by the peak.
        if (paired && (in[i] + kTinyDenominator == 0.0 || !std::isfinite(ratio[i]))) {
            out[i] = in[i] / scale;
            out[h + i] = in[h + i] / scale;
            continue;
        }
        const double m = magnitude[i] / scale;
        double value = std::sqrt(m * m / (ratio[i] * ratio[i] + 1 + kTinyDenominator));
        if (in[i] < 0)
            value = -value;
        out[i] = value;
        if (paired)
            out[h + i] = ratio[i] * value;
    }
}

ImpulseLoader::Scratch::Scratch()
    : impulseTime(kLongFftSize), impulseSpectrum(kLongFftSize), normalizedSpectrum(kLongFftSize),
      impulseMagnitude(kLongFftSize), impulseRatio(kLongFftSize)
{
}

ImpulseLoader::ImpulseLoader() = default;

PreparedImpulse ImpulseLoader::prepare(const char* path, float hostRate)
{
    // try_to_lock: a call that finds the shared scratch busy allocates its own rather than
    // waiting.
    std::unique_lock<std::mutex> held(lock, std::try_to_lock);
    if (held.owns_lock())
        return prepareIn(shared, path, hostRate);
    std::unique_ptr<Scratch> own(new Scratch);
    return prepareIn(*own, path, hostRate);
}

PreparedImpulse ImpulseLoader::prepareIn(Scratch& scratch, const char* path, float hostRate)
{
    std::vector<double>& impulseTime = scratch.impulseTime;
    const int n = fftSizeForRate(hostRate);
    const int h = n / 2;
    // The shared scratch still holds the previous impulse; without clearing, a longer earlier
    // file's tail would remain past the new samples.
    std::fill(impulseTime.begin(), impulseTime.end(), 0.0);

    PreparedImpulse result;
    result.fftSize = n;
    int loadStatus = 1;
    if (path) {
        WavReader reader(path, &loadStatus);
        if (loadStatus == 1) {
            const float fileRate = float(reader.sampleRate);
            const int frames = reader.sampleCount / reader.channels;
            int stored = 0;
            for (int frame = 0; frame < frames && stored < h; ++frame) {
                // Samples are interleaved, so frame * channels is each frame's first channel.
                double x = reader.samples[size_t(frame) * size_t(reader.channels)];
                // A float file may carry inf or NaN, which would silence the slot for good.
                if (!std::isfinite(x))
                    x = 0.0;
                // Once one sample passes the threshold, every later one is kept, quiet or not.
                if (std::fabs(x) > kSilenceThreshold || stored > 0)
                    impulseTime[size_t(stored++)] = x;
            }
            if (fileRate / hostRate != 1.0f) {
                // e.g. 1000 samples from 48000 to 44100 Hz: ceil(999 / 48000 * 44100) = 918, then
                // capped at h and the resampled size.
                const float wanted = std::ceil((stored - 1) / fileRate * hostRate);
                std::vector<double> r = resampleImpulse(stored, impulseTime.data(), hostRate, reader.sampleRate, h);
                long long count = wanted > 0.0f ? (long long)std::min(wanted, float(h)) : 0;
                count = std::min<long long>(count, (long long)r.size());
                // Fewer than two samples cannot be resampled: they stay as they are.
                if (stored <= 1)
                    count = stored;
                std::fill(impulseTime.begin(), impulseTime.end(), 0.0);
                std::copy(r.begin(), r.begin() + count, impulseTime.begin());
            }
        }
    } else {
        loadStatus = 0;
    }
    // readOk reports only the read; a spectrum is produced either way.
    result.readOk = loadStatus == 1;
    scratch.fftLoader.forward(n, impulseTime.data(), scratch.impulseSpectrum.data());
    normalizeSpectrum(n, scratch.impulseSpectrum.data(), scratch.normalizedSpectrum.data(),
                      scratch.impulseMagnitude.data(), scratch.impulseRatio.data());
    result.spectrum.assign(scratch.normalizedSpectrum.begin(), scratch.normalizedSpectrum.begin() + n);
    return result;
}

} // namespace drelk
