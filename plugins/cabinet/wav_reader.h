// Reads a whole WAV file into doubles in one go: all channels, interleaved, in file order.
// It keeps the file's rate, sample width and channel count; no resampling, no channel
// handling, no normalisation.
#pragma once

#include <cstdio>

namespace drelk {

class WavReader {
public:
    // The caller sets *status to 1; a failed read writes 0 there and leaves no samples.
    WavReader(const char* path, int* status);
    // The same from a stream that is already open (not closed here).
    WavReader(std::FILE* stream, int* status);
    ~WavReader();
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    // The sample at readPosition, then one further. Callers stay within 0..sampleCount-1.
    double readSample() { return samples[readPosition++]; }

    double sampleRate = 0.0;
    int bitsPerSample = 0;
    int channels = 0;
    double* samples = nullptr;
    int readPosition = 0;
    int sampleCount = 0;

private:
    bool read(std::FILE* stream);
};

} // namespace drelk
