// The built Ulvren module, loaded and driven as a host does, through the binary interface.
#include "guitar_phrase.h"
#include "plugin_loader.h"
#include "testing/host_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using mirox::host::LoadedPlugin;

constexpr int kChannel = 1, kDrive = 2, kMix = 3, kVolume = 8, kStereo = 9, kHighQuality = 10, kBoost = 11;

std::unique_ptr<LoadedPlugin> load()
{
    std::string error;
    auto plugin = LoadedPlugin::load(MIROX_ULVREN_PATH, {}, &error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

// Runs a mono or stereo signal through in blocks of 256 and returns both outputs interleaved
// by block; the right input is a delayed, softer copy of the left.
std::vector<float> renderSignal(LoadedPlugin& p, const std::vector<float>& signal)
{
    constexpr int kFrames = 256;
    std::vector<float> in[2], out[2], all;
    for (int c = 0; c < 2; ++c) {
        in[c].assign(kFrames, 0.0f);
        out[c].assign(kFrames, 0.0f);
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (size_t start = 0; start < signal.size(); start += kFrames) {
        for (int i = 0; i < kFrames; ++i) {
            const size_t n = start + i;
            in[0][i] = n < signal.size() ? signal[n] : 0.0f;
            in[1][i] = n >= 37 && n - 37 < signal.size() ? 0.7f * signal[n - 37] : 0.0f;
        }
        p.process(inputs, outputs, kFrames);
        for (int c = 0; c < 2; ++c)
            all.insert(all.end(), out[c].begin(), out[c].end());
    }
    return all;
}

std::vector<float> phrase(double rate, size_t samples)
{
    std::vector<float> s = mirox::host::synthesiseGuitarPhrase(rate);
    s.resize(std::min(s.size(), samples));
    return s;
}

float peak(const std::vector<float>& v, size_t from, size_t to)
{
    float m = 0.0f;
    for (size_t i = from; i < to && i < v.size(); ++i)
        m = std::max(m, std::isfinite(v[i]) ? std::fabs(v[i]) : INFINITY);
    return m;
}

} // namespace

TEST(UlvrenModule, IdentityShapeAndFreshBank)
{
    auto p = load();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->effectName(), "Vardel_Ulvren_Preamp_v1_0");
    EXPECT_EQ(p->productString(), "Vardel_Ulvren_Preamp_v1_0");
    EXPECT_EQ(p->vendorString(), "Mirox Plugins");
    EXPECT_EQ(p->vendorVersion(), 1000);
    EXPECT_EQ(p->uniqueIdText(), "ULVP");
    const AEffect* e = p->effect();
    EXPECT_EQ(e->numParams, 12);
    EXPECT_EQ(e->numPrograms, 10);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->version, 1);
    EXPECT_NE(e->flags & effFlagsCanReplacing, 0);
    EXPECT_NE(e->flags & effFlagsProgramChunks, 0);
    EXPECT_NE(e->flags & effFlagsHasEditor, 0);
    ERect* r = nullptr;
    ASSERT_EQ(p->dispatch(effEditGetRect, 0, 0, &r), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->right - r->left, 660);
    EXPECT_EQ(r->bottom - r->top, 175);

    const std::vector<unsigned char> bank = p->getChunk(false);
    ASSERT_EQ(bank.size(), 1840u);
    EXPECT_EQ(p->getChunk(true).size(), 184u);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(p->programName(k), "Init");
}

TEST(UlvrenModule, ParameterTextsAsTheHostReadsThem)
{
    auto p = load();
    ASSERT_TRUE(p);
    const char* names[12] = {"Input", "Channel", "Drive", "Mix PLS", "Low", "Mid",
                             "High", "Contour", "Volume", "Mono/Stereo", "LowQ/HighQ", "KVT Boost"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(p->parameterName(i), names[i]);
        EXPECT_EQ(p->parameterLabel(i), i == kVolume ? "dB" : "") << i;
        const auto display = p->queryText(effGetParamDisplay, i);
        EXPECT_TRUE(display.terminated) << i;
        EXPECT_LE(display.bytesWritten, 9) << i;
    }
    EXPECT_EQ(p->parameterDisplay(kMix), "0.500000");
    p->setParameter(kVolume, 0.0f);
    EXPECT_EQ(p->parameterDisplay(kVolume), "-oo");
    p->setParameter(kVolume, 1.0f);
    EXPECT_EQ(p->parameterDisplay(kVolume), "0.000000");
    // Out of range: nothing written, value 0.
    for (int i : {12, -1}) {
        EXPECT_EQ(p->queryText(effGetParamName, i).bytesWritten, 0) << i;
        EXPECT_EQ(p->queryText(effGetParamDisplay, i).bytesWritten, 0) << i;
        EXPECT_EQ(p->parameter(i), 0.0f);
    }
}

TEST(UlvrenModule, ChunksOfTheWrongSizeAreRefused)
{
    auto p = load();
    ASSERT_TRUE(p);
    const std::vector<unsigned char> bank = p->getChunk(false);
    for (size_t size : {183u, 185u, 1839u, 1841u}) {
        const bool preset = size < 1000;
        EXPECT_EQ(p->setChunk(std::vector<unsigned char>(size, 0x41), preset), 0) << size;
    }
    EXPECT_EQ(p->setChunk(bank, true), 0);
    EXPECT_EQ(p->getChunk(false), bank);
    EXPECT_EQ(p->setChunk(bank, false), 1);
}

// Ten programs set up by hand (both channels, each quality, mono and stereo, with KVT Boost
// and Mix PLS), saved as a bank into a song and restored into a fresh instance: each program
// then sounds, bit for bit, like an instance set up by hand the same way.
TEST(UlvrenModule, EveryProgramComesBackFromASavedBank)
{
    struct Setting {
        float channel, drive, mix, stereo, highQuality, boost;
    };
    const Setting settings[10] = {
        {0, 0.5f, 0.5f, 0, 0, 0},   {1, 0.7f, 0.5f, 0, 0, 0},   {0, 0.9f, 0.0f, 1, 0, 0},
        {1, 0.3f, 0.2f, 1, 1, 1},   {0, 0.2f, 1.0f, 0, 1, 1},   {1, 1.0f, 0.8f, 1, 0, 1},
        {0, 0.6f, 0.35f, 1, 1, 0},  {1, 0.45f, 0.1f, 0, 1, 0},  {0, 0.05f, 0.65f, 0, 0, 1},
        {1, 0.85f, 0.9f, 1, 1, 1},
    };
    // Knobs first, in the channel the program selects; then the switches.
    auto configure = [](LoadedPlugin& p, const Setting& s, int k) {
        p.setParameter(kChannel, s.channel);
        float value = 0.2f + 0.05f * k;
        for (int index : {0, 4, 5, 6, 7, 8}) {
            p.setParameter(index, value);
            value += 0.07f;
        }
        p.setParameter(kDrive, s.drive);
        p.setParameter(kMix, s.mix);
        p.setParameter(kStereo, s.stereo);
        p.setParameter(kHighQuality, s.highQuality);
        p.setParameter(kBoost, s.boost);
    };

    auto saver = load();
    ASSERT_TRUE(saver);
    saver->setSampleRate(48000.0f);
    for (int k = 0; k < 10; ++k) {
        saver->setProgram(k);
        // The other channel's memory gets values of its own, which the song must keep too.
        saver->setParameter(kChannel, 1.0f - settings[k].channel);
        saver->setParameter(0, 0.9f - 0.03f * k);
        configure(*saver, settings[k], k);
    }
    const std::vector<unsigned char> song = saver->getChunk(false);
    ASSERT_EQ(song.size(), 1840u);

    const std::vector<float> signal = phrase(48000.0, 6000);
    for (int k = 0; k < 10; ++k) {
        auto restored = load();
        ASSERT_TRUE(restored);
        restored->setSampleRate(48000.0f);
        ASSERT_EQ(restored->setChunk(song, false), 1);
        restored->setProgram(k);
        restored->resume();
        EXPECT_EQ(restored->getChunk(false), song) << k;

        auto byHand = load();
        ASSERT_TRUE(byHand);
        byHand->setSampleRate(48000.0f);
        configure(*byHand, settings[k], k);
        byHand->resume();

        const std::vector<float> expected = renderSignal(*byHand, signal);
        const std::vector<float> actual = renderSignal(*restored, signal);
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_EQ(std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(float)), 0) << k;
        EXPECT_GT(peak(actual, 0, actual.size()), 1e-3f) << k;
    }
}

// At host rates from 50 kHz up the circuit runs at 100 to 192 kHz with LowQ. Silence must
// stay silent there, and the phrase must die away after it ends, in both channels.
TEST(UlvrenModule, SilenceStaysSilentAtEveryRateAndQuality)
{
    mirox::testing::forEachRateQualityChannel(
        {44100.0f, 48000.0f, 50000.0f, 64000.0f, 96000.0f}, [] { return load(); },
        {kChannel, kHighQuality, kStereo},
        [](LoadedPlugin& p) {
            p.setParameter(kDrive, 1.0f);
            p.setParameter(kBoost, 1.0f);
        },
        [](LoadedPlugin& p, float rate, const std::string& where) {
            const size_t second = static_cast<size_t>(rate);
            const std::vector<float> silence = renderSignal(p, std::vector<float>(second, 0.0f));
            // The chain settles from its set-up state within a few hundred milliseconds,
            // below -40 dBFS; a stage swinging by itself shows as a bang of -10 dBFS.
            EXPECT_LT(peak(silence, 0, silence.size()), 1e-2f) << where;
            EXPECT_LT(peak(silence, silence.size() / 2, silence.size()), 1e-5f) << where;

            std::vector<float> played = phrase(rate, second);
            played.resize(3 * second, 0.0f);
            const std::vector<float> out = renderSignal(p, played);
            EXPECT_GT(peak(out, 0, out.size() / 3), 1e-2f) << where;
            EXPECT_LT(peak(out, out.size() * 5 / 6, out.size()), 1e-5f) << where;
        });
}

// Host rates from 4 to 384 kHz, both qualities, both channels: silence stays silence after the
// first second, and the phrase stays finite and below +40 dBFS. (At 4 kHz with LowQ the fixed
// 10 kHz low-pass lay above half the oversampled rate, and the parallel channel swung by itself
// at -5 dBFS.)
TEST(UlvrenModule, SilenceStaysSilentAndThePhraseBoundedAtOddRates)
{
    mirox::testing::forEachRateQualityChannel(
        {4000.0f, 4410.0f, 4500.0f, 5000.0f, 5100.0f, 6000.0f, 8000.0f, 11025.0f, 22050.0f, 32000.0f, 192000.0f,
         384000.0f},
        [] { return load(); }, {kChannel, kHighQuality, kStereo},
        [](LoadedPlugin& p, float rate, const std::string& where) {
            const size_t second = static_cast<size_t>(rate);
            // Both outputs of each block in turn: index 2 n lies in the block of host sample n.
            const std::vector<float> silence = renderSignal(p, std::vector<float>(second + second / 10, 0.0f));
            EXPECT_LT(peak(silence, 2 * second, silence.size()), 1e-5f) << where;
            const std::vector<float> out = renderSignal(p, phrase(rate, second * 3 / 10));
            EXPECT_LT(peak(out, 0, out.size()), 100.0f) << where;
        });
}

namespace {

uint64_t fnv1a(const std::vector<float>& samples)
{
    uint64_t h = 14695981039346656037ull;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(samples.data());
    for (size_t i = 0; i < samples.size() * sizeof(float); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

} // namespace

// Renders at 44.1 and 48 kHz, pinned by their hashes, taken when the engine was first built:
// whatever is mended for other rates must leave these bit for bit. (Re-bless only for a
// deliberate change of the sound, after listening.)
TEST(UlvrenModule, RendersAtTheCommonRatesStayAsBuilt)
{
    struct Case {
        float rate, quality, channel;
        uint64_t hash;
    };
    const Case cases[] = {
        {44100.0f, 0.0f, 0.0f, 0xfae4c7fa590f12b2ull}, {44100.0f, 0.0f, 1.0f, 0x173a55b5416366cull},
        {44100.0f, 1.0f, 0.0f, 0x2f0644803e454a0cull}, {44100.0f, 1.0f, 1.0f, 0xd1232332d390f57cull},
        {48000.0f, 0.0f, 0.0f, 0xf84628e777a07ec1ull}, {48000.0f, 0.0f, 1.0f, 0xcb4b11679b1ff5edull},
        {48000.0f, 1.0f, 0.0f, 0xe962c7bda8f65f22ull}, {48000.0f, 1.0f, 1.0f, 0xc51e14c0a1f8c66ull},
    };
    for (const Case& c : cases) {
        auto p = load();
        ASSERT_TRUE(p);
        p->setSampleRate(c.rate);
        p->setParameter(kChannel, c.channel);
        p->setParameter(kDrive, 0.8f);
        p->setParameter(kBoost, c.channel);
        p->setParameter(kStereo, 1.0f);
        p->setParameter(kHighQuality, c.quality);
        p->resume();
        const uint64_t h = fnv1a(renderSignal(*p, phrase(c.rate, static_cast<size_t>(c.rate))));
        EXPECT_EQ(h, c.hash) << c.rate << " " << c.quality << " " << c.channel << " 0x" << std::hex << h;
    }
}

// What a careless or hostile host may send, through the binary interface: odd rates and block
// sizes, samples that are not numbers, rates that are not positive, values far out of range,
// program indexes outside the bank and chunks of the wrong size. Nothing that leaves the
// preamp may be non-finite, a rate it cannot use must leave it playing at the rate before, and
// once the host is sane again it must sound like a fresh instance.
TEST(UlvrenModule, HostileCallsNeitherBreakNorSilenceThePreamp)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    long n = 0;
    // Plays a 196 Hz tone (as if at 44.1 kHz) in blocks of `frames` until `samples` have gone
    // through; every 97th sample is poisoned when asked. Returns the peak of both outputs.
    auto play = [&n, nan, inf](LoadedPlugin& p, int frames, int samples, bool poison) {
        std::vector<float> in[2], out[2];
        for (int c = 0; c < 2; ++c) {
            in[c].assign(frames, 0.0f);
            out[c].assign(frames, 0.0f);
        }
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        float level = 0.0f;
        for (int done = 0; done < samples; done += frames) {
            for (int i = 0; i < frames; ++i, ++n) {
                const float x = 0.3f * static_cast<float>(std::sin(2.0 * M_PI * 196.0 * n / 44100.0));
                in[0][i] = poison && n % 97 == 0 ? nan : x;
                in[1][i] = poison && n % 97 == 1 ? (n % 2 ? inf : -inf) : x;
            }
            p.process(inputs, outputs, frames);
            for (int c = 0; c < 2; ++c)
                for (float y : out[c]) {
                    EXPECT_TRUE(std::isfinite(y)) << frames << " frames";
                    if (!std::isfinite(y))
                        return level;
                    level = std::max(level, std::fabs(y));
                }
        }
        return level;
    };

    auto p = load();
    ASSERT_TRUE(p);
    const std::vector<unsigned char> freshBank = p->getChunk(false);
    p->setParameter(kStereo, 1.0f);
    p->resume();
    for (float rate : {8000.0f, 44100.0f, 50000.0f, 96000.0f, 192000.0f}) {
        p->setSampleRate(rate);
        for (float channel : {0.0f, 1.0f}) {
            p->setParameter(kChannel, channel);
            for (int frames : {1, 7, 4096})
                EXPECT_GT(play(*p, frames, 8192, true), 0.05f) << rate << " Hz, " << frames << " frames";
        }
        // No frames: nothing written.
        std::vector<float> untouched(4, 7.0f);
        float* outs[2] = {untouched.data(), untouched.data() + 2};
        p->process(outs, outs, 0);
        EXPECT_EQ(untouched, std::vector<float>(4, 7.0f));
        for (float bad : {0.0f, -1.0f, nan, inf}) {
            p->setSampleRate(bad);
            EXPECT_GT(play(*p, 256, 2048, false), 0.05f) << "still playing after a rate of " << bad;
        }
    }

    // Switches and Volume far out of range only set flags or scale the output; values that
    // are not numbers are not taken; program indexes outside the bank and chunks of any other
    // size change nothing.
    for (int index : {kChannel, kStereo, kHighQuality, kBoost, kVolume})
        for (float v : {1e30f, -1e30f, nan, inf}) {
            p->setParameter(index, v);
            play(*p, 64, 256, true);
        }
    for (int index = 0; index < 12; ++index) {
        const float before = p->parameter(index);
        p->setParameter(index, nan);
        EXPECT_EQ(p->parameter(index), before) << index;
    }
    p->setProgram(3);
    for (VstIntPtr program : {VstIntPtr{-1}, VstIntPtr{10}, VstIntPtr{1000000000}}) {
        p->dispatch(effSetProgram, 0, program);
        EXPECT_EQ(p->program(), 3) << program;
        play(*p, 64, 64, false);
    }
    for (size_t size : {0u, 1u, 183u, 1839u, 184u * 11})
        for (bool preset : {true, false})
            EXPECT_EQ(p->setChunk(std::vector<unsigned char>(size, 0xFF), preset), 0) << size;
    for (int k = 0; k < 200; ++k) {
        p->setProgram(k % 10);
        play(*p, 1 + k % 7, 7, false);
    }

    // Sane again: the fresh bank, program 0, 44.1 kHz. After a second the level is that of an
    // instance that never saw any of it.
    p->setSampleRate(44100.0f);
    ASSERT_EQ(p->setChunk(freshBank, false), 1);
    p->setProgram(0);
    auto fresh = load();
    ASSERT_TRUE(fresh);
    fresh->resume();
    // Both hear the same tone from here on.
    const long start = n;
    float heard = 0.0f, expected = 0.0f;
    for (LoadedPlugin* instance : {p.get(), fresh.get()}) {
        n = start;
        play(*instance, 512, 44100, false);
        (instance == p.get() ? heard : expected) = play(*instance, 512, 8192, false);
    }
    EXPECT_NEAR(heard, expected, 0.01f * expected);
}

// The editor as a host opens it: with the layer's offscreen switch set, the panel of
// 660 x 175 is drawn into a PNG file; closing and reopening works through the same calls.
TEST(UlvrenModule, EditorOpensThroughTheDispatcher)
{
    auto p = load();
    ASSERT_TRUE(p);
    const std::string path = ::testing::TempDir() + "ulvren_host_editor.png";
    std::remove(path.c_str());
    setenv("MIROX_GUI_OFFSCREEN", path.c_str(), 1);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(p->dispatch(effEditOpen), 1);
        p->dispatch(effEditIdle);
        EXPECT_EQ(p->dispatch(effSetEditKnobMode, 0, 0), 1);
        p->dispatch(effEditClose);
    }
    unsetenv("MIROX_GUI_OFFSCREEN");
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    std::remove(path.c_str());
    ASSERT_GE(bytes.size(), 24u);
    auto be32 = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
               bytes[at + 3];
    };
    EXPECT_EQ(std::memcmp(bytes.data() + 12, "IHDR", 4), 0);
    EXPECT_EQ(be32(16), 660u);
    EXPECT_EQ(be32(20), 175u);
}
