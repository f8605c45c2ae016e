/*
 * Tests WavReader by building WAV byte images with the writer helpers, writing each into a
 * temporary folder and reading it back through the path constructor. readBytes copies the samples
 * and format fields out on success, and on failure checks that the reader holds no samples. The
 * cases cover each sample width and format code, interleaved frames, chunks to skip, a data size
 * past the end, broken headers and chunk sizes, paths that cannot be read, and common rates.
 */
#include "wav_reader.h"
#include "wav_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace drelk;
using namespace drelk_test;

namespace {

// Status starts at 1 because the reader only ever writes 0 there; on failure the other fields keep
// their zeros.
struct ReadResult {
    int status = 1;
    std::vector<double> samples;
    int channels = 0;
    int bits = 0;
    double rate = 0;
};

ReadResult readBytes(const Bytes& bytes)
{
    // The folder and its file are removed when readBytes returns, which is fine because the reader
    // closes the file inside its constructor and the samples are copied into r first.
    TempFolder folder;
    const std::string path = folder.file("x.wav");
    writeFile(path, bytes);
    ReadResult r;
    WavReader reader(path.c_str(), &r.status);
    if (r.status == 1) {
        r.samples.assign(reader.samples, reader.samples + reader.sampleCount);
        r.channels = reader.channels;
        r.bits = reader.bitsPerSample;
        r.rate = reader.sampleRate;
    } else {
        // Holds the reader to its rule that a failed read leaves no samples and a zero count.
        EXPECT_EQ(reader.samples, nullptr);
        EXPECT_EQ(reader.sampleCount, 0);
    }
    return r;
}

// Code 1 is integer PCM, 3 is float and 0xFFFE is extensible; a fmtSize of 40 makes makeWav write
// the extension carrying subFormat.
WavSpec spec(int bits, int code = 1, int fmtSize = 16, int subFormat = 1)
{
    WavSpec s;
    s.bits = bits;
    s.formatCode = code;
    s.fmtSize = fmtSize;
    s.subFormat = subFormat;
    return s;
}

} // namespace

struct ConversionCase {
    const char* name;
    WavSpec spec;
    Bytes data;
    double expected;
};

TEST(WavReader, ConvertsEveryWidth)
{
    // Stores the float's bit pattern little-endian as a four-byte data body, so float cases can be
    // written exactly.
    auto f32 = [](float v) {
        Bytes b;
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put32(b, bits);
        return b;
    };
    // Expected values follow the reader's scaling: 8-bit 255 gives (255 - 128) / 128, 16-bit
    // 0x7FFF gives 32767 / 32768, bytes FF 7F 00 form 0x007FFF times 2^-23, 0xC0000000 as int32 is
    // -2^30 and gives -0.5, and 24-bit 0x400000 is 2^22 times 2^-23, giving 0.5.
    const ConversionCase cases[] = {
        {"8-bit silence", spec(8), {128}, 0.0},
        {"8-bit low", spec(8), {0}, -1.0},
        {"8-bit high", spec(8), {255}, 127 * 0.0078125},
        {"16-bit 0x8000", spec(16), {0x00, 0x80}, -1.0},
        {"16-bit 0x7FFF", spec(16), {0xFF, 0x7F}, 32767 * 0.000030517578125},
        {"24-bit FF 7F 00", spec(24), {0xFF, 0x7F, 0x00}, 32767 * 1.1920928955078125e-7},
        {"24-bit negative", spec(24), {0x00, 0x00, 0x80}, -1.0},
        {"32-bit integer", spec(32), {0x00, 0x00, 0x00, 0xC0}, -0.5},
        {"32-bit float", spec(32, 3), f32(0.25f), 0.25},
        {"32-bit float, fmt 18", spec(32, 3, 18), f32(-0.75f), -0.75},
        {"extensible float", spec(32, 0xFFFE, 40, 3), f32(0.125f), 0.125},
        {"extensible integer", spec(32, 0xFFFE, 40, 1), {0x00, 0x00, 0x00, 0x40}, 0.5},
        {"extensible 24-bit", spec(24, 0xFFFE, 40, 1), {0x00, 0x00, 0x40}, 0.5},
    };
    for (const auto& c : cases) {
        const ReadResult r = readBytes(makeWav(c.spec, c.data));
        ASSERT_EQ(r.status, 1) << c.name;
        ASSERT_EQ(r.samples.size(), 1u) << c.name;
        EXPECT_DOUBLE_EQ(r.samples[0], c.expected) << c.name;
        EXPECT_EQ(r.bits, c.spec.bits) << c.name;
    }
}

TEST(WavReader, StereoKeepsFramesInterleaved)
{
    // At 16 bits, 0.5 encodes as lround(16383.5) = 16384 and -0.25 as -8192, so both decode almost
    // exactly; index 1999 is the last right-channel sample and shows that the interleaving holds
    // to the end.
    WavSpec s = spec(16);
    s.channels = 2;
    s.rate = 48000;
    std::vector<double> samples;
    for (int i = 0; i < 1000; ++i) {
        samples.push_back(0.5);
        samples.push_back(-0.25);
    }
    const ReadResult r = readBytes(makeWav(s, samples));
    ASSERT_EQ(r.status, 1);
    ASSERT_EQ(r.samples.size(), 2000u);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.rate, 48000.0);
    EXPECT_NEAR(r.samples[0], 0.5, 1e-4);
    EXPECT_NEAR(r.samples[1], -0.25, 1e-4);
    EXPECT_NEAR(r.samples[1999], -0.25, 1e-4);
}

TEST(WavReader, SkipsChunksBeforeAndAfterData)
{
    WavSpec s = spec(16);
    // Seven bytes make the chunk odd, so the reader must skip size plus one to land on the next
    // chunk header.
    s.before = chunk("LIST", Bytes(7, 'x'));            // odd: followed by its pad byte
    Bytes fact = chunk("fact", Bytes{1, 0, 0, 0});
    s.before.insert(s.before.end(), fact.begin(), fact.end());
    Bytes peak = chunk("PEAK", Bytes(24, 0));
    s.before.insert(s.before.end(), peak.begin(), peak.end());
    s.after = chunk("LIST", Bytes(11, 'y'));
    // 0x4000 decodes to 0.5 and 0xC000 to -0.5; the fifth byte is half a sample and is dropped,
    // while makeWav adds a pad byte after it.
    const ReadResult r = readBytes(makeWav(s, Bytes{0x00, 0x40, 0x00, 0xC0, 0x01}));
    ASSERT_EQ(r.status, 1);
    ASSERT_EQ(r.samples.size(), 2u); // the odd data byte is no whole sample
    EXPECT_DOUBLE_EQ(r.samples[0], 0.5);
    EXPECT_DOUBLE_EQ(r.samples[1], -0.5);
}

TEST(WavReader, DataSizeBeyondTheFileKeepsWhatIsThere)
{
    WavSpec s = spec(16);
    // The header claims a million data bytes but only four follow, so the reader keeps those;
    // 0x2000 is 8192, which gives 0.25.
    s.dataSizeOverride = 1000000;
    const ReadResult r = readBytes(makeWav(s, Bytes{0x00, 0x40, 0x00, 0x20}));
    ASSERT_EQ(r.status, 1);
    ASSERT_EQ(r.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(r.samples[1], 0.25);
}

TEST(WavReader, RefusesHostileFiles)
{
    // A 16-bit mono file with a 16-byte fmt: fmt size at offset 16, format code 20, channels 22,
    // rate 24, bits 34, "data" id 36, samples from 44.
    const Bytes good = makeWav(spec(16), Bytes{0, 0x40});
    // Overwrites width bytes at offset with value, lowest byte first.
    auto patched = [&](size_t offset, std::uint32_t value, int width) {
        Bytes b = good;
        for (int i = 0; i < width; ++i)
            b[offset + size_t(i)] = (value >> (8 * i)) & 0xFF;
        return b;
    };
    auto withBefore = [](Bytes extra) {
        WavSpec s = spec(16);
        s.before = std::move(extra);
        return makeWav(s, Bytes{0, 0x40});
    };
    Bytes huge;
    putId(huge, "JUNK");
    put32(huge, 0xFFFFFFF8u); // would seek back onto itself as a signed size
    Bytes maxSize;
    putId(maxSize, "JUNK");
    put32(maxSize, 0xFFFFFFFFu); // with its pad byte, wraps to zero in 32 bits
    Bytes pastEnd;
    putId(pastEnd, "LIST");
    // Claims 5000 bytes where the file holds far fewer, so the walk must stop at the size check.
    put32(pastEnd, 5000);
    WavSpec junkFirst = spec(16);
    // Builds RIFF and WAVE, then a JUNK chunk, then the usual fmt and data taken from offset 12 of
    // a normal file; the reader expects the fmt id right after WAVE.
    Bytes junkFile;
    putId(junkFile, "RIFF");
    put32(junkFile, 100);
    putId(junkFile, "WAVE");
    Bytes junk = chunk("JUNK", Bytes(28, 0));
    junkFile.insert(junkFile.end(), junk.begin(), junk.end());
    Bytes rest = makeWav(junkFirst, Bytes{0, 0x40});
    junkFile.insert(junkFile.end(), rest.begin() + 12, rest.end());
    Bytes noData = good;
    // Renaming the data id leaves the chunk walk nothing to find, so it runs out of file.
    std::memcpy(noData.data() + 36, "date", 4);

    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty file", Bytes{}},
        {"truncated header", Bytes(good.begin(), good.begin() + 30)},
        {"not RIFF", patched(0, 0x46464952u + 1, 4)},
        {"not WAVE", patched(8, 0, 4)},
        {"JUNK before fmt", junkFile},
        {"fmt size below 16", patched(16, 12, 4)},
        {"fmt size past the end", patched(16, 0x7FFFFFF0u, 4)},
        {"zero channels", patched(22, 0, 2)},
        {"negative channels", patched(22, 0xFFFF, 2)},
        {"rate 0", patched(24, 0, 4)},
        {"negative rate", patched(24, 0x80000000u, 4)},
        {"12 bits", patched(34, 12, 2)},
        {"32-bit ADPCM code", makeWav(spec(32, 2), Bytes(4, 0))},
        {"extensible without its extension", makeWav(spec(32, 0xFFFE, 18), Bytes(4, 0))},
        {"extensible with an unknown sub-format", makeWav(spec(32, 0xFFFE, 40, 7), Bytes(4, 0))},
        {"chunk size 0xFFFFFFF8", withBefore(huge)},
        {"chunk size 0xFFFFFFFF", withBefore(maxSize)},
        {"chunk past the end", withBefore(pastEnd)},
        {"no data chunk", noData},
        {"header only", Bytes(good.begin(), good.begin() + 36)},
    };
    // Every case must fail with status 0, and readBytes also checks that no samples are left.
    for (const auto& c : cases) {
        const ReadResult r = readBytes(c.bytes);
        EXPECT_EQ(r.status, 0) << c.name;
    }
}

TEST(WavReader, MissingFileAndDirectoryFail)
{
    TempFolder folder;
    int status = 1;
    { WavReader reader(folder.file("missing.wav").c_str(), &status); }
    EXPECT_EQ(status, 0);
    status = 1;
    { WavReader reader(folder.path().c_str(), &status); }
    EXPECT_EQ(status, 0);
    status = 1;
    { WavReader reader(static_cast<const char*>(nullptr), &status); }
    EXPECT_EQ(status, 0);
}

TEST(WavReader, RatesAsUsersHaveThem)
{
    // Three channels of three frames at 24 bits make 27 data bytes, an odd size that gets a pad
    // byte, and the count must still be 9.
    for (int rate : {44100, 48000, 96000}) {
        WavSpec s = spec(24);
        s.rate = rate;
        s.channels = 3;
        const ReadResult r = readBytes(makeWav(s, std::vector<double>(9, 0.5)));
        ASSERT_EQ(r.status, 1) << rate;
        EXPECT_EQ(r.rate, double(rate));
        EXPECT_EQ(r.channels, 3);
        EXPECT_EQ(r.samples.size(), 9u);
    }
}
