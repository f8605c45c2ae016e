// The Z70 module played on a stand-in audio thread while the host's interface thread moves
// every parameter, switches quality and stereo, and changes the rate: the audio stays finite.
// Run under ThreadSanitizer in CI.
#include "plugin_loader.h"
#include "testing/audio_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using mirox::host::LoadedPlugin;
using mirox::testing::AudioReport;
using mirox::testing::AudioThread;

namespace {

TEST(Z70Threading, ParameterAndRateChangesDuringPlaybackStayFinite)
{
    std::string error;
    auto plugin = LoadedPlugin::load(Z70_MODULE_PATH, {}, &error);
    ASSERT_TRUE(plugin) << error;
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(AudioThread::kBlock);
    plugin->resume();
    AudioThread audio([&plugin](float** in, float** out, int frames, AudioReport&) {
        plugin->process(in, out, frames);
    });
    for (int k = 0; k < 600; ++k) {
        plugin->setParameter(k % 11, static_cast<float>((k * 7) % 11) / 10.0f);
        if (k % 150 == 75)
            plugin->setSampleRate(k % 300 == 75 ? 48000.0f : 44100.0f);
        if (k % 16 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(audio.awaitBlocks(11).complete);
    const AudioReport report = audio.stop();
    EXPECT_GT(report.blocks, 10);
    EXPECT_EQ(report.nonFiniteSamples, 0);
}

} // namespace
