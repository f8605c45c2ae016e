// Builds WAV files byte by byte, including the odd and hostile ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace drelk_test {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, unsigned v);
void put32(Bytes& b, std::uint32_t v);
void putId(Bytes& b, const char* id);

struct WavSpec {
    int formatCode = 1;
    int channels = 1;
    int rate = 44100;
    int bits = 16;
    int fmtSize = 16;       // 16, 18 or 40 (40 writes an extensible extension)
    int subFormat = 1;      // for fmtSize 40
    Bytes before;           // chunks between fmt and data, already encoded
    Bytes after;            // chunks after data
    long long dataSizeOverride = -1; // a data size other than the bytes given
};

// A chunk with its pad byte when the size is odd.
Bytes chunk(const char* id, const Bytes& body);
// RIFF/WAVE header, fmt chunk, extra chunks, data chunk with these raw sample bytes.
Bytes makeWav(const WavSpec& spec, const Bytes& data);
// Interleaved samples in [-1, 1] encoded at the format's width (32 bits as float for code 3).
Bytes encodeSamples(const WavSpec& spec, const std::vector<double>& samples);
// A mono or multichannel float/int file from samples.
Bytes makeWav(const WavSpec& spec, const std::vector<double>& samples);

void writeFile(const std::string& path, const Bytes& bytes);

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return folder; } // ends with '/'
    std::string file(const std::string& name) const { return folder + name; }

private:
    std::string folder;
};

} // namespace drelk_test
