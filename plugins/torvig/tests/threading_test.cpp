// Program, chunk, rate and quality changes from an interface thread while the host's audio
// thread runs blocks through the layer's entry (which skips a block that meets a change in
// progress). Run under ThreadSanitizer in CI.
#include "torvig_test_support.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testing/audio_thread.h"
#include "testing/rate_call_race.h"

namespace {

using namespace torvig;
using namespace torvigtest;
using mirox::testing::AudioReport;
using mirox::testing::AudioThread;

TEST(TorvigThreadingTest, ChangesFromAnotherThreadWhileAudioRuns)
{
    auto fx = makeTorvig();
    AEffect* e = fx->getAeffect();
    fx->setParameter(kParamStereo, 1.0f);
    // Program 1 in channel 2 with Stack 1, program 0 left in channel 1.
    fx->setProgram(1);
    fx->setParameter(kParamChannel, 1.0f);
    fx->setParameter(kParamStack, 1.0f);
    fx->setProgram(0);
    void* data = nullptr;
    const VstInt32 size = fx->getChunk(&data, false);
    const std::vector<unsigned char> bank(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);

    AudioThread audio([e](float** in, float** out, int frames, AudioReport&) { e->processReplacing(e, in, out, frames); });
    const float rates[] = {44100.0f, 96000.0f, 48000.0f};
    for (int i = 0; i < 300; ++i) {
        switch (i % 6) {
        case 0:
            fx->setProgram(i % 2);
            break;
        case 1:
            fx->setParameter(kParamHighQuality, static_cast<float>(i % 4 == 1));
            break;
        case 2:
            fx->setSampleRate(rates[i % 3]);
            break;
        case 3:
            fx->setChunk(const_cast<unsigned char*>(bank.data()), static_cast<VstInt32>(bank.size()), false);
            break;
        case 4:
            fx->setParameter(kParamChannel, static_cast<float>(i % 12 == 4));
            break;
        default:
            fx->setParameter(kParamDrive, static_cast<float>(i % 7) / 6.0f);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    // The last requests: HighQ on, 48 kHz. Let the audio thread act on them.
    fx->setParameter(kParamHighQuality, 1.0f);
    fx->setSampleRate(48000.0f);
    EXPECT_TRUE(audio.awaitBlocks(2).complete);
    const AudioReport report = audio.stop();
    EXPECT_GT(report.blocks, 0);
    EXPECT_EQ(report.nonFiniteSamples, 0);
    EXPECT_LT(report.silentBlocks, report.blocks);
    EXPECT_FALSE(fx->redesignRequested());
    EXPECT_EQ(fx->getOversamplingFactor(), 8);
}

// A HighQ or LowQ request that lands while a host's rate call is redesigning on another
// thread must still reach the engine.
TEST(TorvigThreadingTest, NoQualityRequestIsLostToARateCall)
{
    auto fx = makeTorvig();
    auto highQuality = [](int round) { return round % 2 == 0; };
    const int lost = mirox::testing::requestsLostToRateCalls(
        *fx, 44100.0f, 2000, [&](int k) { fx->setParameter(kParamHighQuality, highQuality(k) ? 1.0f : 0.0f); },
        [&](int k) { return fx->getOversamplingFactor() == (highQuality(k) ? 8 : 4); });
    EXPECT_EQ(lost, 0);
}

} // namespace
