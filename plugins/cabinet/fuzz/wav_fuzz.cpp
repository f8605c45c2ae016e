// Feeds arbitrary bytes to the WAV reader (as a stream) and to the whole impulse
// preparation (as a file), at both transform lengths.
#include "impulse_loader.h"
#include "wav_reader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string scratchPath()
{
    // Named by process id so parallel fuzzing processes never write over each other's input; built
    // once and reused.
    static const std::string path = "/tmp/cabinet_wav_fuzz_" + std::to_string(getpid()) + ".wav";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (stream) {
        int status = 1;
        drelk::WavReader reader(stream, &status);
        if (status == 1) {
            double sum = 0.0;
            while (reader.readPosition < reader.sampleCount)
                sum += reader.readSample();
            (void)sum;
        }
        std::fclose(stream);
    }

    std::FILE* file = std::fopen(scratchPath().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // Static, so the loader's shared scratch carries over between inputs as it does between loads.
    static drelk::ImpulseLoader loader;
    // The size's lowest bit chooses the host rate, so odd sizes run at 96000 Hz and even ones at
    // 44100 Hz.
    const float rate = (size & 1) ? 96000.0f : 44100.0f;
    const drelk::PreparedImpulse prepared = loader.prepare(scratchPath().c_str(), rate);
    // Any non-finite spectrum value aborts, which the fuzzer reports as a crash.
    for (double v : prepared.spectrum)
        if (!std::isfinite(v))
            std::abort();
    return 0;
}
