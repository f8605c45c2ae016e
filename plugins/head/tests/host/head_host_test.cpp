// The built head module, loaded and driven as a host does, through the binary interface.
#include "bank_facts.h"
#include "guitar_phrase.h"
#include "plugin_loader.h"
#include "testing/host_render.h"
#include "testing/level_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using mirox::host::LoadedPlugin;

// Pairs a built module's path with the name it must report as both effect name and product string.
// The two entries are the plain and SSE builds, so each test that walks kModules checks both.
struct Module {
    const char* path;
    const char* name;
};
const Module kModules[] = {{MIROX_HEAD_PLAIN_PATH, "Vardel_Pelvo_Head_v2_11"},
                           {MIROX_HEAD_SSE_PATH, "Vardel_Pelvo_Head_v2_11_SSE"}};

// Loads the module with an empty second argument. An empty result is recorded as a non-fatal
// failure along with the loader's error text, and is still returned, so the caller's ASSERT_TRUE
// is what stops the test.
std::unique_ptr<LoadedPlugin> load(const char* path)
{
    std::string error;
    auto plugin = LoadedPlugin::load(path, {}, &error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

std::vector<float> render(LoadedPlugin& p, int blocks) { return mirox::testing::renderTestSignal(p, blocks); }

// Each build is loaded fresh and must report the fixed identity strings, vendor version and unique
// id. Its whole bank must match the reference bytes, and every program must be named Init.
TEST(HeadModule, IdentityAndFreshBank)
{
    for (const Module& m : kModules) {
        auto p = load(m.path);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->effectName(), m.name);
        EXPECT_EQ(p->productString(), m.name);
        EXPECT_EQ(p->vendorString(), "Mirox Plugins");
        EXPECT_EQ(p->vendorVersion(), 2010);
        EXPECT_EQ(p->uniqueIdText(), "PLVH");
        EXPECT_EQ(p->getChunk(false), bank_facts::freshBank()) << m.name;
        for (int r = 0; r < bank_facts::kPrograms; ++r)
            EXPECT_EQ(p->programName(r), "Init");
    }
}

TEST(HeadModule, ChunksOfTheWrongSizeAreRefused)
{
    auto p = load(kModules[0].path);
    ASSERT_TRUE(p);
    // Moving parameter 7 first makes this bank differ from a fresh one. A refused chunk that
    // quietly reset the bank would then show up in the comparisons below.
    p->setParameter(7, 0.3f);
    const std::vector<unsigned char> bank = p->getChunk(false);
    for (const auto& c : bank_facts::kWrongSizes) {
        if (c.size < 0)
            continue; // a host hands a byte count, never a negative one
        EXPECT_EQ(p->setChunk(std::vector<unsigned char>(static_cast<size_t>(c.size), 0x41), c.preset), 0) << c.size;
    }
    EXPECT_EQ(p->getChunk(false), bank);
    // getChunk(true) is the current program's record alone. Handing it back is accepted (returns
    // 1) and leaves the whole bank byte-identical, unlike the refused sizes, which return 0.
    EXPECT_EQ(p->setChunk(p->getChunk(true), true), 1);
    EXPECT_EQ(p->getChunk(false), bank);
}

// Knobs turned in each voicing, saved, reloaded into a fresh instance and restored: the same
// sound, bit for bit, as the saving instance gives after restoring its own chunk.
TEST(HeadModule, SavedChunkRestoresTheSameSound)
{
    // A voicing is set by Channel (parameter 1) and Clean/Crunch (parameter 2): clean 0/0, crunch
    // 0/1, overdrive 1/0.
    struct Voicing {
        const char* name;
        float channel, cleanCrunch;
    };
    const Voicing voicings[] = {{"clean", 0.0f, 0.0f}, {"crunch", 0.0f, 1.0f}, {"overdrive", 1.0f, 0.0f}};
    for (const Voicing& v : voicings) {
        auto first = load(kModules[0].path);
        ASSERT_TRUE(first);
        first->setSampleRate(48000.0f);
        first->setParameter(1, v.channel);
        first->setParameter(2, v.cleanCrunch);
        // The nine knob indexes get 0.23, 0.31, and so on, each 0.08 higher, so index 12 ends at
        // 0.23 + 8 × 0.08 = 0.87. No two knobs share a value, so a swapped slot would change the
        // sound.
        float value = 0.23f;
        for (int index : {0, 5, 6, 7, 8, 9, 10, 11, 12}) {
            first->setParameter(index, value);
            value += 0.08f;
        }
        // Indexes 3, 4 and 13 are on/off switches, turned on so they are part of the saved state
        // too.
        first->setParameter(3, 1.0f);
        first->setParameter(4, 1.0f);
        first->setParameter(13, 1.0f);
        const std::vector<unsigned char> bank = first->getChunk(false);
        // The saving instance restores its own bank before rendering. Both renders then start from
        // the state a chunk restore leaves, not from the state the knob turns left.
        ASSERT_EQ(first->setChunk(bank, false), 1);
        first->resume();
        const std::vector<float> expected = render(*first, 6);

        auto second = load(kModules[0].path);
        ASSERT_TRUE(second);
        second->setSampleRate(48000.0f);
        ASSERT_EQ(second->setChunk(bank, false), 1);
        second->resume();
        const std::vector<float> actual = render(*second, 6);
        ASSERT_EQ(actual.size(), expected.size());
        // memcmp compares raw bits, so even a change between 0 and -0 in one sample fails the
        // check, which float equality would not catch.
        EXPECT_EQ(std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(float)), 0) << v.name;
        EXPECT_EQ(second->getChunk(false), bank) << v.name;
    }
}

using mirox::testing::processOf;

// Host rates from 4 kHz to 384 kHz, the quality switch taking turns (2x to 8x): silence
// stays silence after the first second and the built-in phrase stays finite and bounded, in
// each build.
TEST(HeadModule, OddHostRatesKeepSilenceSilentAndThePhraseBounded)
{
    // Each rate is paired with a value for parameter 14, the quality switch, so low and high
    // quality take turns across the list.
    const struct {
        double rate;
        float highQuality;
    } cases[] = {{4000.0, 0.0f},  {4000.0, 1.0f},  {5512.0, 1.0f},  {11025.0, 0.0f},  {22050.0, 1.0f},
                 {49999.0, 0.0f}, {50000.0, 1.0f}, {96000.0, 0.0f}, {192000.0, 1.0f}, {384000.0, 0.0f}};
    for (const Module& m : kModules)
        for (const auto& c : cases) {
            auto p = load(m.path);
            ASSERT_TRUE(p);
            // The rate and switches are set before resume, so the module starts processing already
            // configured for this case.
            p->setSampleRate(static_cast<float>(c.rate));
            p->setParameter(14, c.highQuality);
            p->setParameter(13, 1.0f);
            p->resume();
            const amptest::RateLevels levels =
                amptest::levelsAtRate(processOf(*p), c.rate, mirox::host::synthesiseGuitarPhrase(c.rate), 0.5);
            const std::string where = std::string(m.name) + " at " + std::to_string(c.rate) + ", quality " +
                                      std::to_string(c.highQuality);
            EXPECT_LT(levels.silence.peak, amptest::kSilencePeak) << where;
            EXPECT_TRUE(levels.phrase.finite) << where;
            EXPECT_LT(levels.phrase.peak, amptest::kPhrasePeak) << where;
        }
}

// Input at -3e38 for 0.2 s, then back to 0.5: a second later the module sounds as a fresh one.
TEST(HeadModule, InputFarOutOfRangeAndBackSoundsFreshWithinASecond)
{
    // One instance per build is upset and its twin is not. Both are fed the same sine, so the
    // twin's level is the reference the upset one must return to.
    for (const Module& m : kModules) {
        auto p = load(m.path);
        auto fresh = load(m.path);
        ASSERT_TRUE(p && fresh);
        // Each instance gets its own SineRun, built alike, so the two signals stay in step without
        // sharing one generator.
        amptest::SineRun upset{44100.0, 0.3f}, steady{44100.0, 0.3f};
        for (LoadedPlugin* q : {p.get(), fresh.get()}) {
            q->setSampleRate(44100.0f);
            q->resume();
        }
        upset.run(processOf(*p), 0.3, 0.3);
        steady.run(processOf(*fresh), 0.3, 0.3);
        p->setParameter(0, -3e38f);
        upset.run(processOf(*p), 0.2, 0.2);
        steady.run(processOf(*fresh), 0.2, 0.2);
        p->setParameter(0, 0.5f);
        // Only after a full second back at 0.5 is the level compared. The EXPECT_NEAR below allows
        // the two RMS levels to differ by at most 1 dB either way.
        const amptest::Level after = upset.run(processOf(*p), 1.0, 0.2);
        const amptest::Level reference = steady.run(processOf(*fresh), 1.0, 0.2);
        EXPECT_NEAR(amptest::decibels(after.rms, reference.rms), 0.0, 1.0) << m.name;
    }
}

} // namespace
