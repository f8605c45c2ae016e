// Heavy changes from a second thread against a running audio thread: no block may see a
// change half done, the output stays finite, and the audio thread never waits for a change.
#include "fixture_support.h"
#include "testing/audio_thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using mirox::host::LoadedPlugin;
using mirox::testing::AudioReport;
using mirox::testing::AudioThread;

namespace {

constexpr VstInt32 kBlock = AudioThread::kBlock;
constexpr std::chrono::microseconds kPauseBetweenChanges{100};
constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f};

// The other thread's work: every kind of heavy change and plain value writes, in turn.
void hammer(LoadedPlugin& plugin, int rounds, VstInt32 numParams)
{
    const auto bank = plugin.getChunk(false);
    const auto preset = plugin.getChunk(true);
    unsigned seed = 1;
    for (int r = 0; r < rounds; ++r) {
        seed = seed * 1103515245u + 12345u;
        const float value = static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
        switch (r % 5) {
        case 0:
            plugin.setSampleRate(kRates[(r / 5) % 4]);
            break;
        case 1:
            plugin.setProgram(static_cast<VstInt32>(seed % static_cast<unsigned>(plugin.effect()->numPrograms)));
            break;
        case 2:
            plugin.setChunk(preset, true);
            break;
        case 3:
            plugin.setChunk(bank, false);
            break;
        default:
            plugin.setParameter(static_cast<VstInt32>(seed % static_cast<unsigned>(numParams)), value);
            break;
        }
        // Let whole blocks run between changes too, so that they meet plain value writes
        // and freshly changed state, not only a held lock.
        std::this_thread::sleep_for(kPauseBetweenChanges);
    }
}

// The host's own path: the layer skips a block that meets a change.
mirox::testing::BlockCall hostBlock(LoadedPlugin& plugin)
{
    return [&plugin](float** inputs, float** outputs, int frames, AudioReport&) {
        plugin.process(inputs, outputs, frames);
    };
}

std::unique_ptr<LoadedPlugin> loadPlugin(const char* path)
{
    std::string error;
    auto plugin = LoadedPlugin::load(path, {}, &error);
    EXPECT_TRUE(plugin) << error;
    if (plugin) {
        plugin->setSampleRate(44100.0f);
        plugin->setBlockSize(kBlock);
        plugin->resume();
    }
    return plugin;
}

TEST(Threading, FixtureChangesNeverTearAHalfDoneState)
{
    auto plugin = loadPlugin(fixture_facts::kPath);
    ASSERT_TRUE(plugin);
    AudioThread audio(hostBlock(*plugin));
    hammer(*plugin, 400, fixture_facts::kNumParams);
    const AudioReport report = audio.stop();
    EXPECT_GT(report.blocks, 0);
    EXPECT_EQ(report.nonFiniteSamples, 0);
}

TEST(Threading, AudioNeverWaitsForASlowChange)
{
    constexpr int kSlowLoads = 2;
    constexpr long kBlocksDuringTheLoad = 20;

    auto plugin = loadPlugin(fixture_facts::kPath);
    ASSERT_TRUE(plugin);
    auto slowPreset = plugin->getChunk(true);
    ASSERT_EQ(slowPreset.size(), fixture_facts::kProgramRecordSize);
    slowPreset[fixture_facts::kFlagsOffset] |= fixture_facts::kSlowLoadFlag;

    AudioThread audio(hostBlock(*plugin));
    for (int k = 0; k < kSlowLoads; ++k) {
        // The load holds the change lock until the audio thread has run its blocks: a block
        // that waited for the lock would never complete.
        std::thread loader([&] { EXPECT_EQ(plugin->setChunk(slowPreset, true), 1); });
        while (plugin->dispatch(effVendorSpecific, 0, fixture_facts::kSlowLoadWaitingRequest) != 1)
            std::this_thread::yield();
        const mirox::testing::BlockStretch during = audio.awaitBlocks(kBlocksDuringTheLoad);
        plugin->dispatch(effVendorSpecific, 0, fixture_facts::kSlowLoadReleaseRequest);
        loader.join();
        EXPECT_TRUE(during.complete) << "the audio thread waited for the load";
        // The blocks that ran meanwhile were skipped with silence, not interleaved.
        EXPECT_EQ(during.silent, during.blocks);
    }
    const AudioReport report = audio.stop();
    EXPECT_EQ(report.nonFiniteSamples, 0);
}

TEST(Threading, HeadChangesNeverTearAHalfDoneState)
{
#if defined(HEAD_PLUGIN_PATH)
    constexpr VstInt32 kHeadParams = 15;
    auto plugin = loadPlugin(HEAD_PLUGIN_PATH);
    ASSERT_TRUE(plugin);
    ASSERT_EQ(plugin->effect()->numParams, kHeadParams);
    AudioThread audio(hostBlock(*plugin));
    hammer(*plugin, 400, kHeadParams);
    const AudioReport report = audio.stop();
    EXPECT_GT(report.blocks, 0);
    EXPECT_EQ(report.nonFiniteSamples, 0);
#else
    GTEST_SKIP() << "the head plug-in is not part of this build";
#endif
}

} // namespace
