// The built Z70 module, loaded and driven as a host does, through the binary interface only.
#include "plugin_loader.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define Z70_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define Z70_UNDER_SANITIZER 1
#endif
#endif

namespace {

using mirox::host::LoadedPlugin;

std::unique_ptr<LoadedPlugin> load()
{
    std::string error;
    auto plugin = LoadedPlugin::load(Z70_MODULE_PATH, {}, &error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

TEST(Z70Module, Identity)
{
    auto p = load();
    ASSERT_TRUE(p);
    AEffect* e = p->effect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(p->effectName(), "ZVN Z70 v0.6");
    EXPECT_EQ(p->vendorString(), "ZVN AUDIO");
    EXPECT_EQ(p->productString(), "");
    EXPECT_EQ(p->vendorVersion(), 0x10000);
    EXPECT_EQ(e->uniqueID, ('K' << 24) | ('x' << 16) | ('o' << 8) | 'b');
    EXPECT_EQ(p->uniqueIdText(), "Kxob");
    EXPECT_EQ(e->numParams, 11);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_TRUE(e->flags & effFlagsHasEditor);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    EXPECT_FALSE(e->flags & effFlagsProgramChunks);
    EXPECT_FALSE(e->flags & effFlagsIsSynth);
    EXPECT_FALSE(p->programName(0).empty());
}

TEST(Z70Module, ParametersAsTheHostSeesThem)
{
    auto p = load();
    ASSERT_TRUE(p);
    struct Row {
        const char* name;
        const char* label;
        float value;         // host value of the default
        const char* display; // of the default
    };
    const Row rows[] = {
        {"Input", "Input", 0.49995f, "0.500"}, {"Drive", "Drive", 0.5f, "0.500"},
        {"Bass", "Bass", 0.5f, "0.500"},       {"Lo Mid", "Lo Mid", 0.5f, "0.500"},
        {"Hi Mid", "Hi Mid", 0.5f, "0.500"},   {"High", "High", 0.5f, "0.500"},
        {"Tone", "", 0.0f, "off"},             {"Gain", "Lo/Hi", 0.0f, "0"},
        {"Output", "Output", 0.5f, "0.50"},    {"Stereo", "", 0.0f, "off"},
        {"Hi Quality", "On/Off", 0.0f, "0"},
    };
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(p->parameterName(i), rows[i].name) << i;
        EXPECT_EQ(p->parameterLabel(i), rows[i].label) << i;
        EXPECT_NEAR(p->parameter(i), rows[i].value, 1e-4) << i;
        EXPECT_EQ(p->parameterDisplay(i), rows[i].display) << i;
    }
    p->setParameter(6, 1.0f);
    EXPECT_EQ(p->parameterDisplay(6), "on");
    p->setParameter(7, 1.0f);
    EXPECT_EQ(p->parameterDisplay(7), "1");
    // Outside 0..10: 0, and nothing written.
    for (int i : {-1, 11, 1000}) {
        EXPECT_EQ(p->parameter(i), 0.0f) << i;
        EXPECT_EQ(p->queryText(effGetParamName, i).bytesWritten, 0) << i;
    }
    // The one preset brings the defaults back.
    p->setParameter(1, 0.9f);
    p->setProgram(0);
    EXPECT_NEAR(p->parameter(1), 0.5f, 1e-6);
    EXPECT_NEAR(p->parameter(6), 0.0f, 1e-6);
}

std::vector<float> render(LoadedPlugin& p, int frames, bool silence, std::vector<float>* right = nullptr)
{
    constexpr int kBlock = 512;
    std::vector<float> in[2], out[2], all;
    for (int c = 0; c < 2; ++c) {
        in[c].resize(kBlock);
        out[c].resize(kBlock);
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (int done = 0; done < frames; done += kBlock) {
        for (int i = 0; i < kBlock; ++i) {
            const double n = done + i;
            in[0][i] = silence ? 0.0f : static_cast<float>(0.3 * std::sin(0.0313 * n));
            in[1][i] = silence ? 0.0f : static_cast<float>(0.3 * std::sin(0.0471 * n));
        }
        p.process(inputs, outputs, kBlock);
        all.insert(all.end(), out[0].begin(), out[0].end());
        if (right)
            right->insert(right->end(), out[1].begin(), out[1].end());
    }
    return all;
}

TEST(Z70Module, DefaultInstancePlaysFiniteAndIdenticalOnBothSidesInMono)
{
    auto p = load();
    ASSERT_TRUE(p);
    p->setSampleRate(44100.0f);
    p->setBlockSize(512);
    p->resume();
    std::vector<float> right;
    const std::vector<float> left = render(*p, 44100, false, &right);
    ASSERT_EQ(left.size(), right.size());
    double peak = 0.0;
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_TRUE(std::isfinite(left[i])) << i;
        ASSERT_EQ(left[i], right[i]) << i;
        peak = std::max(peak, std::fabs(static_cast<double>(left[i])));
    }
    EXPECT_GT(peak, 0.01);
    EXPECT_LT(peak, 4.0);
}

TEST(Z70Module, SilenceSettlesAfterTheStartUpStep)
{
    auto p = load();
    ASSERT_TRUE(p);
    p->setSampleRate(44100.0f);
    p->setBlockSize(512);
    p->resume();
    const std::vector<float> out = render(*p, 2 * 44100, true);
    double early = 0.0, late = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out[i]));
        double& peak = i < 22050 ? early : late;
        peak = std::max(peak, std::fabs(static_cast<double>(out[i])));
    }
    // The warm-up is shorter than the slowest couplings: a decaying step remains in the first
    // tenths of a second, then the output is silent.
    EXPECT_LT(early, 0.5);
    EXPECT_LT(late, 1e-4);
}

// A host that announces a rate no audio host runs at, then a real one: silence must come back
// as silence. (Below a few tens of hertz the circuits settle, during the warm-up, into states
// that then take minutes to leave at the real rate.)
TEST(Z70Module, AfterANonsenseRateSilenceComesBackAsSilence)
{
    for (float nonsense : {0.5f, 5.0f, 1e-30f, 0.0f, -1.0f, NAN}) {
        auto p = load();
        ASSERT_TRUE(p);
        p->setSampleRate(nonsense);
        p->setSampleRate(44100.0f);
        p->setBlockSize(512);
        p->resume();
        const std::vector<float> out = render(*p, 2 * 44100, true);
        double late = 0.0;
        for (size_t i = 44100; i < out.size(); ++i)
            late = std::max(late, std::fabs(static_cast<double>(out[i])));
        EXPECT_LT(late, 1e-4) << "after " << nonsense << " Hz";
    }
}

// Values far outside 0..1 take the nearest end, a value that is not finite changes nothing,
// and program numbers other than the one preset's select nothing; the instance plays on.
TEST(Z70Module, HostileParameterValuesAndProgramNumbersAreContained)
{
    auto p = load();
    ASSERT_TRUE(p);
    p->setSampleRate(44100.0f);
    p->setBlockSize(512);
    p->resume();
    struct Step {
        float sent;
        float seen; // host value read back
    };
    const Step steps[] = {{1e30f, 1.0f}, {NAN, 1.0f}, {-1e30f, 0.0f}, {INFINITY, 0.0f}, {0.3f, 0.3f}, {-INFINITY, 0.3f}};
    for (int i = 0; i < 11; ++i) {
        for (const Step& s : steps) {
            p->setParameter(i, s.sent);
            const float expected = (i == 6 || i == 7 || i == 9 || i == 10) ? (s.seen >= 0.5f ? 1.0f : 0.0f) : s.seen;
            EXPECT_NEAR(p->parameter(i), expected, 1e-6) << "parameter " << i << " after " << s.sent;
        }
    }
    p->setParameter(1, 0.9f);
    for (int program : {-1, 10, 1000000000, INT_MIN}) {
        p->setProgram(program);
        EXPECT_EQ(p->program(), 0) << program;
        EXPECT_NEAR(p->parameter(1), 0.9f, 1e-6) << program; // nothing restored
    }
    for (float drive : {1e30f, -1e30f, NAN}) {
        p->setParameter(1, drive);
        p->setParameter(10, drive);
        const std::vector<float> out = render(*p, 22050, false);
        for (size_t n = 0; n < out.size(); ++n)
            ASSERT_TRUE(std::isfinite(out[n])) << drive << ", sample " << n;
    }
}

TEST(Z70Module, EditorSize)
{
    auto p = load();
    ASSERT_TRUE(p);
    ERect* rect = nullptr;
    ASSERT_EQ(p->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->right - rect->left, 600);
    EXPECT_EQ(rect->bottom - rect->top, 170);
}

// How long a creation takes is a figure of bench/z70_bench.cpp (BM_Z70Create).
TEST(Z70Module, InstancesAreCreatedIndependently)
{
    std::vector<std::unique_ptr<LoadedPlugin>> many;
    for (int i = 0; i < 4; ++i)
        many.push_back(load());
    for (const auto& p : many)
        ASSERT_TRUE(p);
    many[0]->setParameter(0, 0.1f);
    EXPECT_NEAR(many[1]->parameter(0), 0.49995f, 1e-4);
}

// The host's block size is only a promise about the longest call: whatever it announces, the
// module plays the same samples, block by block.
TEST(Z70Module, AnyAnnouncedBlockSizePlaysTheSameSamples)
{
    constexpr int kFrames = 12000;
    auto play = [](int announced, int block) {
        auto p = load();
        std::vector<float> left;
        if (!p)
            return left;
        p->setSampleRate(44100.0f);
        p->setBlockSize(announced);
        p->resume();
        p->setParameter(9, 1.0f); // stereo: both sides at work
        std::vector<float> in[2], out[2];
        for (int c = 0; c < 2; ++c) {
            in[c].resize(static_cast<size_t>(block));
            out[c].resize(static_cast<size_t>(block));
        }
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        for (int done = 0; done < kFrames; done += block) {
            for (int i = 0; i < block; ++i) {
                in[0][i] = static_cast<float>(0.4 * std::sin(0.021 * (done + i)));
                in[1][i] = static_cast<float>(0.2 * std::sin(0.057 * (done + i)));
            }
            p->process(inputs, outputs, block);
            left.insert(left.end(), out[0].begin(), out[0].end());
            left.insert(left.end(), out[1].begin(), out[1].end());
        }
        return left;
    };
    const std::vector<float> reference = play(512, 500);
    ASSERT_FALSE(reference.empty());
    struct Case {
        int announced, block;
    };
    // Calls longer than the announced size, an announced 0 (refused), and sizes far above any
    // real host's.
    for (const Case c : {Case{1, 1}, Case{7, 7}, Case{4096, 4000}, Case{0, 3000}, Case{512, 6000},
                         Case{1 << 20, 12000}}) {
        const std::vector<float> got = play(c.announced, c.block);
        ASSERT_EQ(got.size() % 2, 0u);
        // Compare per side, sample by sample: both runs interleave the sides per call.
        const auto side = [](const std::vector<float>& all, int block, int channel) {
            std::vector<float> one;
            for (size_t start = 0; start < all.size(); start += 2 * static_cast<size_t>(block))
                one.insert(one.end(), all.begin() + static_cast<long>(start + channel * block),
                           all.begin() + static_cast<long>(start + (channel + 1) * block));
            return one;
        };
        for (int channel = 0; channel < 2; ++channel) {
            const std::vector<float> want = side(reference, 500, channel);
            const std::vector<float> have = side(got, c.block, channel);
            ASSERT_GE(have.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i)
                ASSERT_EQ(want[i], have[i]) << "announced " << c.announced << ", block " << c.block << ", side "
                                            << channel << ", sample " << i;
        }
    }
}

// A host that announces an absurd block size must not bring the process down (the layer would
// otherwise size its buffers by the announcement). Runs in a child limited to 2 GB of address
// space, so a failing build cannot take the machine's memory with it; exits 0 when it played.
[[noreturn]] void playAfterAHugeAnnouncedBlockSize()
{
    const rlim_t limit = rlim_t(2) << 30;
    const rlimit space = {limit, limit};
    setrlimit(RLIMIT_AS, &space);
    auto p = load();
    if (!p)
        std::exit(2);
    p->setSampleRate(44100.0f);
    p->setBlockSize(INT_MAX);
    p->resume();
    std::vector<float> in(256, 0.25f), left(256), right(256);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    for (int b = 0; b < 8; ++b)
        p->process(inputs, outputs, 256);
    std::exit(std::isfinite(left[255]) && left[255] != 0.0f ? 0 : 3);
}

TEST(Z70Module, AHugeAnnouncedBlockSizeNeitherAllocatesItNorCrashes)
{
#if defined(Z70_UNDER_SANITIZER)
    GTEST_SKIP() << "an address-space limit does not mix with sanitizer shadow memory";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playAfterAHugeAnnouncedBlockSize(), ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
