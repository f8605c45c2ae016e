/*
 * Reads and writes audio between files and the planar Audio struct, where each channel is its own
 * vector while files hold samples interleaved frame by frame. With libsndfile, reading accepts
 * whatever sf_open can open and writing produces a float WAV. With MIROX_NO_SNDFILE defined,
 * reading always fails with a message and a hand-built RIFF/WAVE float writer takes over, so
 * callers check canReadAudioFiles first. Every failure returns false and puts the path at the
 * start of the message in error.
 */
#include "audio_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#if !defined(MIROX_NO_SNDFILE)
#include <sndfile.h>
#endif

namespace mirox::host {

#if !defined(MIROX_NO_SNDFILE)

bool canReadAudioFiles() { return true; }

bool readAudioFile(const std::string& path, Audio* audio, std::string* error)
{
    SF_INFO info;
    // Read mode needs a zeroed SF_INFO, because libsndfile reads the format field on open.
    std::memset(&info, 0, sizeof(info));
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        *error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    // A file with zero frames passes this check and yields channels of length zero.
    if (info.channels < 1 || info.frames < 0 || info.samplerate <= 0) {
        sf_close(file);
        *error = path + ": no audio in the file";
        return false;
    }
    const size_t frames = static_cast<size_t>(info.frames);
    const size_t channels = static_cast<size_t>(info.channels);
    // Interleaved layout: in stereo the order is L0 R0 L1 R1, so frame n of channel c sits at
    // n*channels+c, and frame 3 right is index 7.
    std::vector<float> interleaved(frames * channels);
    const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    // A negative result is treated as nothing read, and a short read keeps only the frames that
    // arrived, so the channels can be shorter than info.frames.
    const size_t read = got > 0 ? static_cast<size_t>(got) : 0;
    audio->rate = info.samplerate;
    audio->channels.assign(channels, std::vector<float>(read));
    for (size_t n = 0; n < read; ++n)
        for (size_t c = 0; c < channels; ++c)
            audio->channels[c][n] = interleaved[n * channels + c];
    return true;
}

bool writeAudioFile(const std::string& path, const Audio& audio, std::string* error)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    // The rate is truncated, so 44100.5 is written as 44100.
    info.samplerate = static_cast<int>(audio.rate);
    info.channels = static_cast<int>(audio.channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        *error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    // The float format's optional PEAK chunk carries the time of writing: without it, two
    // renders of the same samples are the same file, byte for byte.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    const size_t frames = audio.frames();
    const size_t channels = audio.channels.size();
    // frames comes from channel 0 alone, so this relies on every channel being the same length.
    std::vector<float> interleaved(frames * channels);
    for (size_t n = 0; n < frames; ++n)
        for (size_t c = 0; c < channels; ++c)
            interleaved[n * channels + c] = audio.channels[c][n];
    const sf_count_t written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    // By this point the file is already closed, so a short write leaves a partial file behind.
    if (written != static_cast<sf_count_t>(frames)) {
        *error = path + ": short write";
        return false;
    }
    return true;
}

#else

bool canReadAudioFiles() { return false; }

bool readAudioFile(const std::string& path, Audio*, std::string* error)
{
    *error = path + ": this build reads no audio files; render the built-in phrase instead";
    return false;
}

namespace {

// Emits the low `bytes` bytes of v, least significant first, whatever the host's byte order: 16
// with 4 bytes becomes 10 00 00 00.
void putLE(std::FILE* f, std::uint32_t v, int bytes)
{
    for (int b = 0; b < bytes; ++b)
        std::fputc(static_cast<int>((v >> (8 * b)) & 0xFF), f);
}

} // namespace

// A plain RIFF/WAVE file with IEEE float samples (format tag 3), little-endian.
bool writeAudioFile(const std::string& path, const Audio& audio, std::string* error)
{
    constexpr std::uint32_t kFormatFloat = 3;
    constexpr std::uint32_t kBytesPerSample = 4;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = path + ": cannot create the file";
        return false;
    }
    const std::uint32_t channels = static_cast<std::uint32_t>(audio.channels.size());
    const std::uint32_t rate = static_cast<std::uint32_t>(audio.rate);
    // For example, 48000 stereo frames take 48000*2*4 = 384000 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(audio.frames()) * channels * kBytesPerSample;
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and its
    // header, and 8 for the data header, making 36 plus the data.
    putLE(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // 16 bytes of fmt body: format tag 2, channels 2, rate 4, byte rate 4, block align 2, bits per
    // sample 2.
    putLE(f, 16, 4);
    putLE(f, kFormatFloat, 2);
    putLE(f, channels, 2);
    putLE(f, rate, 4);
    // The byte rate is 48000*2*4 = 384000 for stereo at 48 kHz.
    putLE(f, rate * channels * kBytesPerSample, 4);
    putLE(f, channels * kBytesPerSample, 2);
    putLE(f, 8 * kBytesPerSample, 2);
    std::fwrite("data", 1, 4, f);
    putLE(f, dataBytes, 4);
    for (size_t n = 0; n < audio.frames(); ++n)
        for (const auto& channel : audio.channels) {
            std::uint32_t bits;
            // memcpy carries the float's bit pattern into an integer without breaking aliasing
            // rules, and putLE then writes it little-endian.
            std::memcpy(&bits, &channel[n], sizeof(bits));
            putLE(f, bits, 4);
        }
    // Buffered bytes are flushed on close, so an error from fclose is reported as a write failure.
    const bool ok = std::fclose(f) == 0;
    if (!ok)
        *error = path + ": write failed";
    return ok;
}

#endif

} // namespace mirox::host
