// Quality switches, program and chunk loads and rate changes from the interface thread while
// the audio thread runs blocks through the layer's entry: every redesign meets a block only
// whole (ThreadSanitizer sees no race), nothing leaves the plug-in that is not finite, and
// after the storm the preamp is exactly where the last load put it.
#include "ulvren_test_support.h"

#include "testing/audio_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace ulvrentest;
using namespace ulvren;
using mirox::testing::AudioReport;
using mirox::testing::AudioThread;
using mirox::testing::Clock;

TEST(UlvrenThreading, RedesignsAndLoadsWhileAudioRuns)
{
    auto fx = makeUlvren();
    AEffect* effect = fx->getAeffect();
    fx->setParameter(kParamStereo, 1.0f);
    fx->setParameter(kParamDrive, 0.9f);
    std::vector<unsigned char> bank = chunkBytes(*fx, false);
    std::vector<unsigned char> preset = chunkBytes(*fx, true);

    {
        AudioThread audio([effect](float** in, float** out, int frames, AudioReport&) {
            effect->processReplacing(effect, in, out, frames);
        });
        const auto start = Clock::now();
        // A few hundred milliseconds of changes with short gaps, as a host replays automation
        // while the user browses programs.
        for (int r = 0; r < 40 || Clock::now() - start < std::chrono::milliseconds(300); ++r) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            switch (r % 6) {
            case 0:
                fx->setParameter(kParamHighQuality, (r / 6) % 2 ? 1.0f : 0.0f);
                break;
            case 1:
                fx->setProgram(r % 10);
                break;
            case 2:
                fx->setParameter(kParamChannel, (r / 6) % 2 ? 0.0f : 1.0f);
                fx->setParameter(kParamBoost, (r / 12) % 2 ? 1.0f : 0.0f);
                break;
            case 3:
                ASSERT_EQ(fx->setChunk(bank.data(), static_cast<VstInt32>(bank.size()), false), 1);
                break;
            case 4:
                fx->setSampleRate(r % 12 < 6 ? 48000.0f : 96000.0f);
                break;
            default:
                ASSERT_EQ(fx->setChunk(preset.data(), static_cast<VstInt32>(preset.size()), true), 1);
                fx->setParameter(kParamMix, 0.1f * (r % 10));
                break;
            }
        }
        const AudioReport report = audio.stop();
        EXPECT_GT(report.blocks, 0);
        EXPECT_EQ(report.nonFiniteSamples, 0);
    }

    // One last known load: the bank at 44.1 kHz, program 0, then a fresh instance loaded the
    // same way must sound the same.
    fx->setSampleRate(44100.0f);
    fx->setProgram(0);
    ASSERT_EQ(fx->setChunk(bank.data(), static_cast<VstInt32>(bank.size()), false), 1);
    auto fresh = makeUlvren();
    ASSERT_EQ(fresh->setChunk(bank.data(), static_cast<VstInt32>(bank.size()), false), 1);
    EXPECT_EQ(fx->getOversamplingFactor(), fresh->getOversamplingFactor());
    EXPECT_EQ(chunkBytes(*fx, false), chunkBytes(*fresh, false));
}
