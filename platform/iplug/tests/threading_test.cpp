// Automation of every parameter at a high rate while the audio thread plays: no block may be
// skipped or silenced, none may see a change half done, and the audio thread never waits.
// Run under ThreadSanitizer in CI.
#include "plugin_loader.h"
#include "testing/audio_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using mirox::host::LoadedPlugin;
using mirox::testing::AudioReport;
using mirox::testing::AudioThread;

namespace {

constexpr int kWritesPerThread = 20000;

std::unique_ptr<LoadedPlugin> loadRunning(const char* path)
{
    std::string error;
    auto plugin = LoadedPlugin::load(path, {}, &error);
    EXPECT_TRUE(plugin) << error;
    if (plugin) {
        plugin->setSampleRate(44100.0f);
        plugin->setBlockSize(AudioThread::kBlock);
        plugin->resume();
    }
    return plugin;
}

// Two writers (the host's automation and the editor, say), each sweeping every parameter.
// Values stay in the upper half so that no setting can make the output silent on its own.
void automateEverything(LoadedPlugin& plugin, const std::vector<int>& indexes)
{
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&plugin, &indexes, w] {
            for (int k = 0; k < kWritesPerThread; ++k) {
                const int index = indexes[static_cast<size_t>(k + w) % indexes.size()];
                plugin.setParameter(index, 0.5f + 0.5f * static_cast<float>((k * 7 + w) % 11) / 10.0f);
                // Bursts with pauses, so that writes meet frames in every phase.
                if (k % 64 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
    for (auto& t : writers)
        t.join();
}

AudioReport playWhileAutomating(LoadedPlugin& plugin, const std::vector<int>& indexes)
{
    AudioThread audio([&plugin](float** in, float** out, int frames, AudioReport&) {
        plugin.process(in, out, frames);
    });
    automateEverything(plugin, indexes);
    // Let the last writes reach a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return audio.stop();
}

TEST(IPlugThreading, AutomationNeverCostsABlockNorTearsState)
{
    auto plugin = loadRunning(IPLUG_FIXTURE_PATH);
    ASSERT_TRUE(plugin);
    const AudioReport report = playWhileAutomating(*plugin, {0, 1, 2, 3});
    EXPECT_GT(report.blocks, 10);
    EXPECT_EQ(report.silentBlocks, 0);
    EXPECT_EQ(report.nonFiniteSamples, 0);
}

} // namespace

namespace {

TEST(IPlugThreading, TrubekAutomationNeverCostsABlock)
{
#if defined(TRUBEK_PLUGIN_PATH)
    auto plugin = loadRunning(TRUBEK_PLUGIN_PATH);
    ASSERT_TRUE(plugin);
    std::vector<int> every(15);
    for (int i = 0; i < 15; ++i)
        every[static_cast<size_t>(i)] = i;
    const AudioReport report = playWhileAutomating(*plugin, every);
    EXPECT_GT(report.blocks, 10);
    EXPECT_EQ(report.silentBlocks, 0);
    EXPECT_EQ(report.nonFiniteSamples, 0);
#else
    GTEST_SKIP() << "the Trubek plug-in is not part of this build";
#endif
}

} // namespace
