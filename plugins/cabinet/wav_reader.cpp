/*
 * Parses a WAV stream into a newly allocated array of doubles. read checks the fixed 36-byte
 * RIFF/WAVE/fmt header, picks a sample kind from the width and the format code or extensible
 * sub-format, walks chunks with 64-bit positions until "data", then reads and converts as many
 * whole samples as the file holds. Every failure returns false before samples is set, and the
 * constructors turn that into *status = 0. The destructor frees samples.
 */
#include "wav_reader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace drelk {
namespace {

// 12 bytes of RIFF header, 8 of fmt chunk header and the 16-byte base fmt body.
constexpr int kHeaderBytes = 36;
constexpr int kChunkHeaderBytes = 8;
constexpr std::uint32_t kBaseFmtBytes = 16;
// Extensible format: the sub-format's first two bytes sit 8 bytes into the fmt extension.
constexpr std::uint32_t kExtensibleFmtExtraBytes = 24;
constexpr int kSubFormatOffset = 8;
constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;

// The most negative code maps to exactly -1.0 and the most positive to 1 minus one step.
constexpr double kScale8 = 0.0078125;               // 2^-7
constexpr double kScale16 = 0.000030517578125;      // 2^-15
constexpr double kScale24 = 1.1920928955078125e-7;  // 2^-23
constexpr double kScale32 = 1.0 / 2147483648.0;     // 2^-31

std::uint32_t u32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t u16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// 64-bit positions: a chunk size near 4 GiB must never turn into a backward seek.
bool seekTo(std::FILE* f, std::int64_t pos)
{
#if defined(_WIN32)
    return _fseeki64(f, pos, SEEK_SET) == 0;
#else
    return fseeko(f, static_cast<off_t>(pos), SEEK_SET) == 0;
#endif
}

std::int64_t tell(std::FILE* f)
{
#if defined(_WIN32)
    return _ftelli64(f);
#else
    return static_cast<std::int64_t>(ftello(f));
#endif
}

// Finds the size by seeking to the end and back to where it started; any failing step gives -1,
// which the caller's size check rejects.
std::int64_t streamSize(std::FILE* f)
{
    const std::int64_t here = tell(f);
    if (here < 0)
        return -1;
#if defined(_WIN32)
    if (_fseeki64(f, 0, SEEK_END) != 0)
        return -1;
#else
    if (fseeko(f, 0, SEEK_END) != 0)
        return -1;
#endif
    const std::int64_t size = tell(f);
    if (!seekTo(f, here))
        return -1;
    return size;
}

enum class SampleKind { Unsigned8, Signed16, Signed24, Signed32, Float32 };

void convert(const unsigned char* raw, double* out, int count, SampleKind kind)
{
    switch (kind) {
    case SampleKind::Unsigned8:
        for (int i = 0; i < count; ++i)
            out[i] = (int(raw[i]) - 128) * kScale8;
        break;
    case SampleKind::Signed16:
        for (int i = 0; i < count; ++i)
            out[i] = std::int16_t(u16(raw + 2 * i)) * kScale16;
        break;
    case SampleKind::Signed24:
        for (int i = 0; i < count; ++i) {
            const unsigned char* p = raw + 3 * i;
            // The top byte is read signed to sign-extend: 00 00 80 gives -128 * 65536 = -8388608,
            // which is -1.0.
            const std::int32_t v = int(p[0]) | (int(p[1]) << 8) | (int(static_cast<signed char>(p[2])) * 65536);
            out[i] = v * kScale24;
        }
        break;
    case SampleKind::Signed32:
        for (int i = 0; i < count; ++i)
            out[i] = std::int32_t(u32(raw + 4 * i)) * kScale32;
        break;
    case SampleKind::Float32:
        for (int i = 0; i < count; ++i) {
            const std::uint32_t bits = u32(raw + 4 * i);
            float v;
            std::memcpy(&v, &bits, sizeof(v));
            out[i] = v;
        }
        break;
    }
}

} // namespace

WavReader::WavReader(const char* path, int* status)
{
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    // read runs only on an opened file, and the file is closed either way.
    const bool ok = f && read(f);
    if (f)
        std::fclose(f);
    if (!ok && status)
        *status = 0;
}

WavReader::WavReader(std::FILE* stream, int* status)
{
    // This constructor never closes the stream.
    if (!(stream && read(stream)) && status)
        *status = 0;
}

WavReader::~WavReader() { delete[] samples; }

bool WavReader::read(std::FILE* f)
{
    // Cleared first so that every early return leaves no samples.
    samples = nullptr;
    readPosition = 0;
    sampleCount = 0;

    // Rejects empty and truncated files, and a size that could not be measured.
    const std::int64_t fileSize = streamSize(f);
    if (fileSize < kHeaderBytes)
        return false;
    unsigned char header[kHeaderBytes];
    if (std::fread(header, 1, kHeaderBytes, f) != size_t(kHeaderBytes))
        return false;
    // Only the first three bytes of the fmt id are compared.
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0 ||
        std::memcmp(header + 12, "fmt", 3) != 0)
        return false;
    const std::uint32_t fmtSize = u32(header + 16);
    const int formatCode = u16(header + 20);
    // Read as int16 so that 0xFFFF becomes -1 and fails the check below; the rate is read as int32
    // for the same reason.
    const int channelCount = std::int16_t(u16(header + 22));
    const std::int32_t rate = std::int32_t(u32(header + 24));
    const int bits = std::int16_t(u16(header + 34));
    // A shorter fmt chunk would make its own fields overlap the next chunk header.
    if (fmtSize < kBaseFmtBytes)
        return false;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // Such a file cannot be framed or resampled.
    if (channelCount <= 0 || rate <= 0)
        return false;

    std::int64_t pos = kHeaderBytes;
    // Bytes of fmt body past the base 16: 0, 2 or 24 for sizes 16, 18 and 40; they must lie inside
    // the file.
    const std::int64_t extraBytes = std::int64_t(fmtSize) - kBaseFmtBytes;
    if (pos + extraBytes > fileSize)
        return false;
    int sampleFormat = formatCode;
    // A shorter extensible fmt keeps 0xFFFE as its format, which fails at 32 bits.
    if (formatCode == kFormatExtensible && extraBytes >= kExtensibleFmtExtraBytes) {
        unsigned char extension[kExtensibleFmtExtraBytes];
        if (std::fread(extension, 1, sizeof(extension), f) != sizeof(extension))
            return false;
        sampleFormat = u16(extension + kSubFormatOffset);
    }
    pos += extraBytes;
    // Skips whatever is left of the fmt body, whether or not the extension was read.
    if (!seekTo(f, pos))
        return false;

    SampleKind kind;
    // Widths 8, 16 and 24 always convert as integers, whatever the format code.
    switch (bits) {
    case 8: kind = SampleKind::Unsigned8; break;
    case 16: kind = SampleKind::Signed16; break;
    case 24: kind = SampleKind::Signed24; break;
    default:
        if (sampleFormat == kFormatPcm)
            kind = SampleKind::Signed32;
        else if (sampleFormat == kFormatFloat)
            kind = SampleKind::Float32;
        else
            return false; // no conversion is defined for it: never undefined samples
        break;
    }

    // Walk the chunks up to "data"; a chunk that claims to end past the file ends the walk.
    std::uint32_t dataSize = 0;
    for (;;) {
        // Each chunk header must fit inside the file.
        if (pos + kChunkHeaderBytes > fileSize)
            return false;
        unsigned char chunk[kChunkHeaderBytes];
        if (std::fread(chunk, 1, kChunkHeaderBytes, f) != size_t(kChunkHeaderBytes))
            return false;
        pos += kChunkHeaderBytes;
        const std::uint32_t size = u32(chunk + 4);
        // Not range-checked here; it is clamped after the loop.
        if (std::memcmp(chunk, "data", 4) == 0) {
            dataSize = size;
            break;
        }
        if (pos + std::int64_t(size) > fileSize)
            return false;
        // Odd sizes also skip their pad byte, so a 7-byte LIST advances by 8; 64-bit arithmetic
        // keeps a size near 4 GiB from wrapping.
        pos += std::int64_t(size) + (size & 1u);
        if (!seekTo(f, pos))
            return false;
    }

    // Only what the file holds: a data size beyond its end keeps the bytes that are there.
    const int bytesPerSample = bits / 8;
    // E.g. a claimed million bytes with four left gives four.
    std::int64_t dataBytes = std::min<std::int64_t>(dataSize, fileSize - pos);
    // Whole samples only: 5 bytes at 16 bits give 2.
    std::int64_t count = dataBytes / bytesPerSample;
    // sampleCount is an int.
    if (count > INT_MAX)
        return false;
    dataBytes = count * bytesPerSample;
    unsigned char* raw = new (std::nothrow) unsigned char[size_t(dataBytes) + 1];
    double* converted = new (std::nothrow) double[size_t(count) + 1];
    // Nothrow allocation returns null instead of throwing, so both buffers are freed and the read
    // fails.
    if (!raw || !converted) {
        delete[] raw;
        delete[] converted;
        return false;
    }
    const size_t got = std::fread(raw, 1, size_t(dataBytes), f);
    // Recounted from the bytes actually read, so a short read keeps only whole samples.
    count = std::int64_t(got) / bytesPerSample;
    convert(raw, converted, int(count), kind);
    delete[] raw;

    // A data chunk of size zero still succeeds, with a count of 0.
    samples = converted;
    sampleCount = int(count);
    sampleRate = double(rate);
    bitsPerSample = bits;
    channels = channelCount;
    readPosition = 0;
    return true;
}

} // namespace drelk
