// The built Zolvend module, loaded and driven as a host does, through the binary interface.
#include "guitar_phrase.h"
#include "plugin_loader.h"
#include "testing/host_render.h"
#include "testing/level_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using mirox::host::LoadedPlugin;

// The bank chunk holds 10 program records of 48 bytes each, 480 in all; each record has a 24-byte
// name field at offset 0, then six floats at offsets 24 to 44, so 24 + 6 × 4 = 48.
constexpr int kRecordSize = 48;
// Frames per block in render; the editor and zero-length tests use their own buffers instead.
constexpr int kFrames = 256;
// Parameter indices as the module numbers them; 0 to 2 are the three knobs, and the volume test
// drives index 2 directly.
constexpr VstInt32 kPower = 3;
constexpr VstInt32 kOversampling = 4;
constexpr VstInt32 kStereo = 5;

// Only EXPECT can be used here, since fatal gtest assertions need a void function; each caller
// follows with ASSERT_TRUE on the result, so a failed load stops that test.
std::unique_ptr<LoadedPlugin> load()
{
    std::string error;
    auto plugin = LoadedPlugin::load(MIROX_ZOLVEND_PATH, {}, &error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

// Copies the bytes instead of casting the pointer, so a float can be read at any byte offset into
// the chunk without aliasing or alignment trouble.
float readFloat(const unsigned char* p)
{
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Both outputs of `blocks` blocks of a two-partial signal, different per channel.
std::vector<float> render(LoadedPlugin& p, int blocks, float poison = 0.0f)
{
    // The result interleaves whole blocks, not samples: for each block, 256 left samples then 256
    // right ones. Twelve blocks give 12 × 2 × 256 = 6144 floats.
    std::vector<float> in[2], out[2], all;
    for (int c = 0; c < 2; ++c) {
        in[c].resize(kFrames);
        out[c].resize(kFrames);
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (int k = 0; k < blocks; ++k) {
        for (int i = 0; i < kFrames; ++i) {
            // The sample index runs on across blocks, so the signal is continuous; block 1, frame
            // 0 is n = 256.
            const double n = k * kFrames + i;
            in[0][i] = static_cast<float>(0.4 * std::sin(0.031 * n) + 0.1 * std::sin(0.19 * n));
            in[1][i] = static_cast<float>(0.3 * std::sin(0.027 * n));
        }
        // The poison sample is written after the signal for that block, so every block carries one
        // bad sample per channel (left frame 7, right frame 9). A poison of 0 leaves the signal
        // untouched.
        if (poison != 0.0f)
            in[0][7] = in[1][9] = poison;
        p.process(inputs, outputs, kFrames);
        for (int c = 0; c < 2; ++c)
            all.insert(all.end(), out[c].begin(), out[c].end());
    }
    return all;
}

// Returns false at the first NaN or infinity.
bool allFinite(const std::vector<float>& v)
{
    for (float x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

// Sums squares in double so that thousands of small samples don't lose precision.
double energy(const std::vector<float>& v)
{
    double e = 0.0;
    for (float x : v)
        e += static_cast<double>(x) * x;
    return e;
}

TEST(ZolvendModule, IdentityAndFreshBank)
{
    auto p = load();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->effectName(), "Zolvend_alpha");
    EXPECT_EQ(p->productString(), "Zolvend_alpha");
    EXPECT_EQ(p->vendorString(), "Dusgard Digital");
    EXPECT_EQ(p->vendorVersion(), 1000);
    EXPECT_EQ(p->uniqueIdText(), "ZOLV");
    EXPECT_EQ(p->effect()->numPrograms, 10);
    EXPECT_EQ(p->effect()->numParams, 6);
    EXPECT_EQ(p->effect()->numInputs, 2);
    EXPECT_EQ(p->effect()->numOutputs, 2);
    EXPECT_NE(p->effect()->flags & effFlagsProgramChunks, 0);
    EXPECT_NE(p->effect()->flags & effFlagsHasEditor, 0);

    // A bank request returns all ten records back to back: 10 × 48 = 480 bytes.
    const std::vector<unsigned char> bank = p->getChunk(false);
    ASSERT_EQ(bank.size(), 480u);
    // Defaults in index order; Power (3) starts on, and oversampling (4) and Stereo (5) start at
    // 0.
    const float defaults[6] = {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f};
    for (int r = 0; r < 10; ++r) {
        const unsigned char* record = bank.data() + kRecordSize * r;
        // "Init" ends at byte 4, and the loop below requires the rest of the 24-byte name field to
        // be zero padding.
        EXPECT_STREQ(reinterpret_cast<const char*>(record), "Init");
        for (int i = 4; i < 24; ++i)
            EXPECT_EQ(record[i], 0) << r;
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ(readFloat(record + 24 + 4 * v), defaults[v]) << r << " " << v;
        EXPECT_EQ(p->programName(r), "Init");
    }
    // A preset request returns just the current program's single record.
    EXPECT_EQ(p->getChunk(true).size(), 48u);
    // Index 4 gives neither a name nor display text through the dispatcher, while index 3 does.
    EXPECT_EQ(p->queryText(effGetParamName, 4).bytesWritten, 0);
    EXPECT_EQ(p->queryText(effGetParamDisplay, 4).bytesWritten, 0);
    EXPECT_EQ(p->parameterName(3), "Power");
    EXPECT_EQ(p->parameterDisplay(0), "0.500000");
}

// Each offered chunk has the wrong size for its kind: only 48 bytes can be a preset and only 480 a
// bank. Each must be refused with 0, and the bank must stay byte for byte as before.
TEST(ZolvendModule, BadChunksProgramsAndRatesChangeNothing)
{
    auto p = load();
    ASSERT_TRUE(p);
    const std::vector<unsigned char> bank = p->getChunk(false);
    struct Offer {
        size_t size;
        bool preset;
    };
    for (const Offer& o : {Offer{47, true}, Offer{49, true}, Offer{480, true}, Offer{479, false}, Offer{481, false},
                           Offer{48, false}, Offer{0, false}}) {
        std::vector<unsigned char> wrong(o.size, 0x41);
        EXPECT_EQ(p->setChunk(wrong, o.preset), 0) << o.size;
    }
    EXPECT_EQ(p->getChunk(false), bank);

    // Program indices below 0 or from 10 up must be ignored, leaving program 3 current.
    p->setProgram(3);
    for (VstInt32 index : {-1, 10, -100})
        p->dispatch(effSetProgram, 0, index);
    EXPECT_EQ(p->program(), 3);
    EXPECT_EQ(p->getChunk(false), bank);

    // An unterminated name from a chunk is read within its field.
    std::vector<unsigned char> unterminated = bank;
    // Fills the 24-byte name of program 9 with 'Q' and no terminator; the name read back must stop
    // at the field's end.
    std::memset(unterminated.data() + kRecordSize * 9, 'Q', 24);
    ASSERT_EQ(p->setChunk(unterminated, false), 1);
    EXPECT_EQ(p->programName(9), std::string(24, 'Q'));

    // After each bad rate, the module must still play: the output stays finite with non-zero
    // energy even with an infinite input sample in every block.
    for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()})
        p->setSampleRate(rate);
    p->resume();
    const std::vector<float> out = render(*p, 4, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(allFinite(out));
    EXPECT_GT(energy(out), 0.0);
}

TEST(ZolvendModule, PlaysAtEveryFactorWithPowerAndStereoEitherWay)
{
    for (float oversampling : {0.0f, 0.5f, 1.0f})
        for (float power : {0.0f, 1.0f})
            for (float stereo : {0.0f, 1.0f}) {
                // Each combination gets a fresh instance, so settings never carry over from the
                // last one.
                auto p = load();
                ASSERT_TRUE(p);
                p->setSampleRate(48000.0f);
                p->setParameter(kOversampling, oversampling);
                p->setParameter(kPower, power);
                p->setParameter(kStereo, stereo);
                p->resume();
                const std::vector<float> out = render(*p, 12);
                EXPECT_TRUE(allFinite(out));
                EXPECT_GT(energy(out), 1e-3) << oversampling << power << stereo;
                // Last block: left output block, then right.
                const float* left = out.data() + out.size() - 2 * kFrames;
                const float* right = left + kFrames;
                const bool same = std::memcmp(left, right, kFrames * sizeof(float)) == 0;
                // The inputs differ per channel, yet the outputs must match exactly when Power or
                // Stereo is off, and must differ only when both are on.
                EXPECT_EQ(same, power == 0.0f || stereo == 0.0f) << oversampling << power << stereo;
                EXPECT_EQ(p->parameter(kOversampling), oversampling);
            }
}

// Every program set differently, the bank saved, reloaded into a fresh instance and
// restored: each program sounds the same, bit for bit, as in the saving instance.
TEST(ZolvendModule, SavedBankRestoresEveryProgramBitForBit)
{
    // Each program gets distinct values. Knob i of program p is 0.1p + 0.07i, so program 3, knob 2
    // is 0.44. Oversampling cycles through 0, 0.35 and 0.7. Program 4 alone has Power off, and
    // even programs have Stereo on.
    auto first = load();
    ASSERT_TRUE(first);
    first->setSampleRate(44100.0f);
    for (int program = 0; program < 10; ++program) {
        first->setProgram(program);
        for (VstInt32 i = 0; i < 3; ++i)
            first->setParameter(i, 0.1f * static_cast<float>(program) + 0.07f * static_cast<float>(i));
        first->setParameter(kPower, program == 4 ? 0.0f : 1.0f);
        first->setParameter(kOversampling, 0.35f * static_cast<float>(program % 3));
        first->setParameter(kStereo, program % 2 == 0 ? 1.0f : 0.0f);
        // The cast is needed because dispatch takes a non-const pointer; the temporary string
        // lives until the end of this full expression.
        first->dispatch(effSetProgramName, 0, 0, const_cast<char*>(("Song part " + std::to_string(program)).c_str()));
    }
    const std::vector<unsigned char> bank = first->getChunk(false);
    // The saving instance also loads its own bank, so both instances reach each program through
    // the same setChunk path before they are compared.
    ASSERT_EQ(first->setChunk(bank, false), 1);
    first->resume();

    auto second = load();
    ASSERT_TRUE(second);
    second->setSampleRate(44100.0f);
    ASSERT_EQ(second->setChunk(bank, false), 1);
    second->resume();
    // Saving the restored instance must give the identical 480 bytes.
    EXPECT_EQ(second->getChunk(false), bank);
    // Programs are visited out of order and revisited, so each switch is compared after the
    // instance has played another program.
    for (int program : {0, 3, 4, 8, 9, 1}) {
        first->setProgram(program);
        second->setProgram(program);
        EXPECT_EQ(second->currentProgramName(), "Song part " + std::to_string(program));
        const std::vector<float> expected = render(*first, 5);
        const std::vector<float> actual = render(*second, 5);
        ASSERT_EQ(actual.size(), expected.size());
        // The bytes are compared rather than the float values, so even a difference in the sign of
        // zero or in a NaN's bits counts.
        EXPECT_EQ(std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(float)), 0) << program;
        for (VstInt32 i = 0; i < 6; ++i)
            EXPECT_EQ(second->parameter(i), first->parameter(i)) << program << " " << i;
    }
}

TEST(ZolvendModule, ZeroLengthBlockWritesNothing)
{
    auto p = load();
    ASSERT_TRUE(p);
    float in[2][4] = {{0.3f, 0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f, 0.3f}};
    // The value 7 marks untouched samples; a block of zero frames must leave all eight as they
    // are.
    float out[2][4] = {{7.0f, 7.0f, 7.0f, 7.0f}, {7.0f, 7.0f, 7.0f, 7.0f}};
    float* inputs[2] = {in[0], in[1]};
    float* outputs[2] = {out[0], out[1]};
    p->process(inputs, outputs, 0);
    for (int c = 0; c < 2; ++c)
        for (float v : out[c])
            EXPECT_EQ(v, 7.0f);
}

// The editor through the dispatcher, drawn offscreen: its size, and a redraw for each state
// of Power (the lamp comes and goes) while the host switches it.
TEST(ZolvendModule, EditorOpensDrawsAndCloses)
{
    auto p = load();
    ASSERT_TRUE(p);
    ERect* r = nullptr;
    // The dispatcher returns 1 and points r at the editor rectangle; the width and height are
    // taken from its edges.
    ASSERT_EQ(p->dispatch(effEditGetRect, 0, 0, &r), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->right - r->left, 261);
    EXPECT_EQ(r->bottom - r->top, 377);
    const std::string path = ::testing::TempDir() + "zolvend_host_editor.png";
    std::vector<std::string> shots;
    // The variable must be set before the editor opens, so that each redraw is written to the
    // file.
    setenv("MIROX_GUI_OFFSCREEN", path.c_str(), 1);
    ASSERT_EQ(p->dispatch(effEditOpen, 0, 0, nullptr), 1);
    for (float power : {1.0f, 0.0f, 1.0f}) {
        // Removing the file first means a missing redraw leaves nothing to read, and the size
        // check fails instead of passing on the last picture.
        std::remove(path.c_str());
        p->setParameter(kPower, power);
        p->dispatch(effEditIdle);
        std::ifstream in(path, std::ios::binary);
        shots.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        EXPECT_GT(shots.back().size(), 1000u) << power;
    }
    p->dispatch(effEditClose);
    unsetenv("MIROX_GUI_OFFSCREEN");
    std::remove(path.c_str());
    // Shots 0 and 2 are both taken with Power on, so they must match byte for byte; the Power-off
    // shot must differ from them.
    EXPECT_NE(shots[0], shots[1]);
    EXPECT_EQ(shots[0], shots[2]);
}

using mirox::testing::processOf;

// Host rates from 4 kHz to 384 kHz, at 2x, 4x and 8x: silence stays silence after the first
// second and the built-in phrase stays finite and bounded.
TEST(ZolvendModule, OddHostRatesKeepSilenceSilentAndThePhraseBounded)
{
    const struct {
        double rate;
        float oversampling;
    } cases[] = {{4000.0, 0.0f},  {4000.0, 1.0f},  {5512.0, 0.5f},   {11025.0, 1.0f},
                 {22050.0, 0.0f}, {96000.0, 1.0f}, {192000.0, 0.5f}, {384000.0, 0.0f}};
    for (const auto& c : cases) {
        auto p = load();
        ASSERT_TRUE(p);
        p->setSampleRate(static_cast<float>(c.rate));
        // Each case pairs an extreme host rate with one oversampling setting, with Stereo and
        // Power both on.
        p->setParameter(kOversampling, c.oversampling);
        p->setParameter(kStereo, 1.0f);
        p->setParameter(kPower, 1.0f);
        p->resume();
        const amptest::RateLevels levels =
            amptest::levelsAtRate(processOf(*p), c.rate, mirox::host::synthesiseGuitarPhrase(c.rate), 0.5);
        EXPECT_LT(levels.silence.peak, amptest::kSilencePeak) << c.rate << ", " << c.oversampling;
        EXPECT_TRUE(levels.phrase.finite) << c.rate << ", " << c.oversampling;
        EXPECT_LT(levels.phrase.peak, amptest::kPhrasePeak) << c.rate << ", " << c.oversampling;
    }
}

// Volume at 1e30 for half a second, then back to 0.5: a second later the module sounds as a
// fresh one (the output no longer sits near the float limit).
TEST(ZolvendModule, VolumeFarOutOfRangeAndBackSoundsFreshWithinASecond)
{
    auto p = load();
    auto fresh = load();
    ASSERT_TRUE(p && fresh);
    // Each instance has its own SineRun, and both are given the same sequence of runs, so their
    // inputs stay matched throughout.
    amptest::SineRun upset{44100.0, 0.3f}, steady{44100.0, 0.3f};
    for (LoadedPlugin* q : {p.get(), fresh.get()}) {
        q->setSampleRate(44100.0f);
        q->setParameter(kPower, 1.0f);
        q->resume();
    }
    upset.run(processOf(*p), 0.3, 0.3);
    steady.run(processOf(*fresh), 0.3, 0.3);
    // Only the first instance gets the out-of-range Volume; the fresh one keeps its default as the
    // reference.
    p->setParameter(2, 1e30f);
    const amptest::Level during = upset.run(processOf(*p), 0.5, 0.5);
    steady.run(processOf(*fresh), 0.5, 0.5);
    EXPECT_TRUE(during.finite);
    p->setParameter(2, 0.5f);
    const amptest::Level after = upset.run(processOf(*p), 1.0, 0.2);
    const amptest::Level reference = steady.run(processOf(*fresh), 1.0, 0.2);
    // After a second back at 0.5, the upset instance's RMS must be within 1 dB of the fresh
    // instance's.
    EXPECT_NEAR(amptest::decibels(after.rms, reference.rms), 0.0, 1.0);
}

} // namespace
