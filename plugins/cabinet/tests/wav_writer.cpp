/*
 * Builds WAV files byte by byte in memory and writes them into a temporary folder for the reader
 * tests. makeWav lays out the RIFF/WAVE header, a fmt chunk of the spec's size with its extension,
 * the caller's extra chunks, and the data chunk, then patches the RIFF size at the end; the sample
 * overload first runs encodeSamples at the spec's width. Spec values are written as given and
 * never checked, so broken and hostile files can be built too. TempFolder creates a unique
 * directory and removes it with everything inside when it is destroyed.
 */
#include "wav_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace drelk_test {

// Little-endian, low byte first; bits above 16 are dropped.
void put16(Bytes& b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

void put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xFF);
}

// Copies exactly four characters, so id must have at least four.
void putId(Bytes& b, const char* id)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(id[i]));
}

// The size field holds the body length without the pad byte, and the pad keeps the next chunk on
// an even offset.
Bytes chunk(const char* id, const Bytes& body)
{
    Bytes b;
    putId(b, id);
    put32(b, std::uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1)
        b.push_back(0);
    return b;
}

Bytes makeWav(const WavSpec& spec, const Bytes& data)
{
    Bytes b;
    putId(b, "RIFF");
    put32(b, 0); // patched below
    putId(b, "WAVE");
    putId(b, "fmt ");
    put32(b, std::uint32_t(spec.fmtSize));
    put16(b, unsigned(spec.formatCode));
    put16(b, unsigned(spec.channels));
    put32(b, std::uint32_t(spec.rate));
    // Byte rate and block align come from the spec, e.g. 44100 Hz mono 16-bit gives 88200 and 2.
    put32(b, std::uint32_t(spec.rate * spec.channels * spec.bits / 8));
    put16(b, unsigned(spec.channels * spec.bits / 8));
    put16(b, unsigned(spec.bits));
    // Extension length: 0 for an 18-byte fmt, 22 for a 40-byte one.
    if (spec.fmtSize >= 18)
        put16(b, unsigned(spec.fmtSize - 18));
    if (spec.fmtSize >= 40) {
        // Valid bits (2 bytes), mask (4), sub-format (2) and the 14-byte tail make up the 22
        // extension bytes.
        put16(b, unsigned(spec.bits)); // valid bits
        put32(b, 0);                   // channel mask
        put16(b, unsigned(spec.subFormat));
        static const unsigned char guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        b.insert(b.end(), guidTail, guidTail + 14);
    }
    b.insert(b.end(), spec.before.begin(), spec.before.end());
    putId(b, "data");
    // A negative override means the real byte count.
    put32(b, std::uint32_t(spec.dataSizeOverride >= 0 ? spec.dataSizeOverride : (long long)data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1)
        b.push_back(0);
    b.insert(b.end(), spec.after.begin(), spec.after.end());
    // Counts everything after the first eight bytes, e.g. 38 for a 46-byte file.
    const std::uint32_t riffSize = std::uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = (riffSize >> (8 * i)) & 0xFF;
    return b;
}

Bytes encodeSamples(const WavSpec& spec, const std::vector<double>& samples)
{
    Bytes b;
    for (double x : samples) {
        switch (spec.bits) {
        case 8:
            // Unsigned with 128 as zero: 1.0 becomes 255 and -1.0 becomes 1.
            b.push_back(static_cast<unsigned char>(std::lround(x * 127.0) + 128));
            break;
        case 16:
            // The int16 cast and mask give two's-complement bytes, e.g. -0.25 becomes -8192, which
            // is 0xE000.
            put16(b, unsigned(std::int16_t(std::lround(x * 32767.0))) & 0xFFFF);
            break;
        case 24: {
            // The low three bytes of the two's-complement value.
            const std::int32_t v = std::int32_t(std::lround(x * 8388607.0));
            b.push_back(v & 0xFF);
            b.push_back((v >> 8) & 0xFF);
            b.push_back((v >> 16) & 0xFF);
            break;
        }
        default: {
            // Every other width is written as 32 bits: float for code 3 or for extensible
            // sub-format 3, integer otherwise.
            const bool isFloat = spec.formatCode == 3 || (spec.fmtSize >= 40 && spec.subFormat == 3);
            if (isFloat) {
                const float f = float(x);
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                put32(b, bits);
            } else {
                put32(b, std::uint32_t(std::int32_t(std::llround(x * 2147483647.0))));
            }
        }
        }
    }
    return b;
}

Bytes makeWav(const WavSpec& spec, const std::vector<double>& samples) { return makeWav(spec, encodeSamples(spec, samples)); }

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TempFolder::TempFolder()
{
    // Uses TMPDIR when it is set and non-empty, otherwise /tmp.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/cabinet_test_XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed");
    // The trailing slash lets file() just append a name.
    folder = std::string(buffer.data()) + "/";
}

TempFolder::~TempFolder()
{
    // The folder is removed through the shell; the exit status is read and ignored, so the
    // destructor never throws.
    const std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) {
    }
}

} // namespace drelk_test
