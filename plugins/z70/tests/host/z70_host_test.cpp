// The built Z70 module, loaded and driven as a host does, through the binary interface only.
#include "plugin_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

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

TEST(Z70Module, InstancesAreCreatedQuicklyAndIndependently)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<LoadedPlugin>> many;
    for (int i = 0; i < 4; ++i)
        many.push_back(load());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Generous against a loaded machine and sanitizers; the benchmark measures the real figure.
    EXPECT_LT(ms / 4, 1000.0);
    many[0]->setParameter(0, 0.1f);
    EXPECT_NEAR(many[1]->parameter(0), 0.49995f, 1e-4);
}

} // namespace
