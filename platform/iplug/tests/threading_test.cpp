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
// Blocks run after the last write before the report is read: more than the tests ask for.
constexpr long kBlocksAfterTheWrites = 11;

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

// With an editor, the interface thread meanwhile redraws what the writes moved (no window:
// the editor draws into its own canvas only).
AudioReport playWhileAutomating(LoadedPlugin& plugin, const std::vector<int>& indexes, bool withEditor = false)
{
    AudioThread audio([&plugin](float** in, float** out, int frames, AudioReport&) {
        plugin.process(in, out, frames);
    });
    std::atomic<bool> writing{true};
    std::thread interface;
    if (withEditor) {
        plugin.dispatch(effEditOpen);
        interface = std::thread([&plugin, &writing] {
            while (writing.load()) {
                plugin.dispatch(effEditIdle);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    automateEverything(plugin, indexes);
    writing = false;
    if (interface.joinable())
        interface.join();
    if (withEditor)
        plugin.dispatch(effEditClose);
    // Let the last writes reach a frame.
    EXPECT_TRUE(audio.awaitBlocks(kBlocksAfterTheWrites).complete);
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

// Heavy changes (preset, rate, block size) follow the layer-wide rule: they may cost a block,
// never a torn state; the writes between them still arrive.
TEST(IPlugThreading, HeavyChangesBesideAutomationNeverTearState)
{
    auto plugin = loadRunning(IPLUG_FIXTURE_PATH);
    ASSERT_TRUE(plugin);
    AudioThread audio([&plugin](float** in, float** out, int frames, AudioReport&) {
        plugin->process(in, out, frames);
    });
    std::thread heavy([&plugin] {
        const float rates[] = {44100.0f, 48000.0f, 96000.0f};
        for (int k = 0; k < 300; ++k) {
            switch (k % 3) {
            case 0:
                plugin->setProgram(0);
                break;
            case 1:
                plugin->setSampleRate(rates[(k / 3) % 3]);
                break;
            default:
                plugin->setBlockSize(k % 2 ? 32 : AudioThread::kBlock);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    automateEverything(*plugin, {0, 1, 2, 3});
    heavy.join();
    plugin->setParameter(0, 0.75f);
    EXPECT_TRUE(audio.awaitBlocks(kBlocksAfterTheWrites).complete);
    const AudioReport report = audio.stop();
    EXPECT_GT(report.blocks, 10);
    EXPECT_EQ(report.nonFiniteSamples, 0);
    EXPECT_EQ(plugin->parameter(0), 0.75f);
}

} // namespace

namespace {

// Hosts that scan or open several instances at once: every one is whole.
TEST(IPlugThreading, InstancesCreatedAtOnceAreWhole)
{
#if defined(TRUBEK_PLUGIN_PATH)
    const char* path = TRUBEK_PLUGIN_PATH;
#else
    const char* path = IPLUG_FIXTURE_PATH;
#endif
    std::string error;
    auto lib = mirox::host::PluginLibrary::open(path, &error);
    ASSERT_TRUE(lib) << error;
    std::atomic<int> whole{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < 6; ++t)
        hosts.emplace_back([&lib, &whole] {
            for (int k = 0; k < 5; ++k) {
                AEffect* e = lib->entry()([](AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) -> VstIntPtr {
                    return opcode == audioMasterVersion ? kVstVersion : 0;
                });
                if (e && e->magic == kEffectMagic && e->numPrograms == 1 && e->object) {
                    e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
                    ++whole;
                }
                if (e)
                    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
            }
        });
    for (auto& h : hosts)
        h.join();
    EXPECT_EQ(whole.load(), 30);
}

TEST(IPlugThreading, TrubekAutomationNeverCostsABlock)
{
#if defined(TRUBEK_PLUGIN_PATH)
    auto plugin = loadRunning(TRUBEK_PLUGIN_PATH);
    ASSERT_TRUE(plugin);
    std::vector<int> every(15);
    for (int i = 0; i < 15; ++i)
        every[static_cast<size_t>(i)] = i;
    const AudioReport report = playWhileAutomating(*plugin, every, true);
    EXPECT_GT(report.blocks, 10);
    EXPECT_EQ(report.silentBlocks, 0);
    EXPECT_EQ(report.nonFiniteSamples, 0);
#else
    GTEST_SKIP() << "the Trubek plug-in is not part of this build";
#endif
}

} // namespace
