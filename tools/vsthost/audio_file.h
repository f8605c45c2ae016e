// Reading and writing audio files for the test host: libsndfile where we have it, a tiny
// float WAV writer of our own where we do not (the Windows build).
#pragma once

#include <string>
#include <vector>

namespace mirox::host {

struct Audio {
    double rate = 48000.0;
    std::vector<std::vector<float>> channels; // one vector per channel, all the same length
    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

bool canReadAudioFiles();
bool readAudioFile(const std::string& path, Audio* audio, std::string* error);
// Writes 32-bit float samples.
bool writeAudioFile(const std::string& path, const Audio& audio, std::string* error);

} // namespace mirox::host
