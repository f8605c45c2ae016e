// Turns a WAV file into the normalised packed spectrum of a slot: first channel from its
// first audible sample, at most N/2 samples, resampled to the host rate, transformed, and
// divided by its largest bin magnitude.
//
// The loader runs on whatever thread asked for the load. It works in its own scratch memory
// under its own lock, so two loads from two threads cannot corrupt each other; a load that
// finds the lock taken works in scratch of its own rather than wait behind a long read (a
// host may automate a reload from its audio thread). The result is handed out by copy: the
// caller installs it under the plug-in's change lock afterwards.
#pragma once

#include "real_fft.h"

#include <mutex>
#include <vector>

namespace drelk {

// Samples at or below this magnitude before the impulse starts are dropped.
constexpr double kSilenceThreshold = 1e-10;
// Keeps the divisions of the normalisation finite for all-zero bins.
constexpr double kTinyDenominator = 1e-40;

// Outputs of resampleImpulse: ceil(newRate * ((count - 1) / oldRate)), as a 64-bit count.
long long resampledLength(int count, float newRate, double oldRate);

// count samples at oldRate resampled to newRate by cubic Hermite interpolation. Only the
// first min(resampledLength, limit) outputs are computed and returned: the loader never uses
// more, and a very low file rate would otherwise ask for millions of points. With fewer than
// two samples or fewer than two outputs there is nothing to interpolate: the result is the
// first sample alone (or nothing for no samples).
std::vector<double> resampleImpulse(int count, const double* samples, float newRate, double oldRate, int limit);

// out = in / (largest bin magnitude of in); n values each, packed layout. magnitude and
// ratio are work arrays of n doubles. An all-zero spectrum stays all zero.
void normalizeSpectrum(int n, const double* in, double* out, double* magnitude, double* ratio);

struct PreparedImpulse {
    int fftSize = 0;             // the transform length the spectrum was made for
    bool readOk = false;         // false: the file could not be read; the spectrum is silent
    std::vector<double> spectrum; // fftSize values
};

class ImpulseLoader {
public:
    ImpulseLoader();
    ImpulseLoader(const ImpulseLoader&) = delete;
    ImpulseLoader& operator=(const ImpulseLoader&) = delete;

    // A null path is a file that cannot be read: the result is a silent impulse.
    PreparedImpulse prepare(const char* path, float hostRate);

private:
    struct Scratch {
        Scratch();
        RealFftPair fftLoader;
        std::vector<double> impulseTime, impulseSpectrum, normalizedSpectrum, impulseMagnitude, impulseRatio;
    };
    static PreparedImpulse prepareIn(Scratch& scratch, const char* path, float hostRate);

    std::mutex lock;
    Scratch shared;
};

} // namespace drelk
