// The built Trubek module as a host sees it: identity, parameters and program, sound in every
// channel and oversampling setting, the host's own save and restore, and safe answers.
#include "plugin_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using mirox::host::LoadedPlugin;
using mirox::host::PluginLibrary;

namespace {

// Path of the built module, supplied by the build.
constexpr const char* kPath = MIROX_TRUBEK_PATH;
constexpr int kParams = 15;
// Indices into the parameter table below: Channel, PreEQ, Oversampling and Mono/Stereo.
constexpr int kChannelParam = 1, kPreEqParam = 7, kOversamplingParam = 12, kMonoStereoParam = 14;

std::unique_ptr<LoadedPlugin> load()
{
    std::string error;
    // Any loader error text goes into the failure message; a null plugin is still returned, and
    // callers stop on it with ASSERT_TRUE.
    auto plugin = LoadedPlugin::load(kPath, {}, &error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

struct Render {
    std::vector<float> left, right;
};

// A plucked-string-like test signal: a decaying tone on the left, another on the right.
Render render(LoadedPlugin& plugin, int frames, bool sameInputs = false, int block = 512)
{
    // Two input and two output buffers; outputs start at zero so any frame left unprocessed would
    // show as silence.
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(static_cast<size_t>(frames));
        out[c].assign(static_cast<size_t>(frames), 0.0f);
    }
    for (int n = 0; n < frames; ++n) {
        // The envelope restarts every 11025 frames and decays to about exp(-2.2), roughly 0.11,
        // before each restart.
        const float env = std::exp(-0.0002f * static_cast<float>(n % 11025));
        in[0][static_cast<size_t>(n)] = 0.4f * env * std::sin(0.0257f * static_cast<float>(n));
        // With sameInputs the right channel copies the left, so any difference in the outputs
        // comes from the plugin.
        in[1][static_cast<size_t>(n)] = sameInputs ? in[0][static_cast<size_t>(n)]
                                                   : 0.3f * env * std::sin(0.0411f * static_cast<float>(n));
    }
    // Processes in blocks of block frames with a shorter last block: 22050 frames at 512 are 43
    // full blocks and one of 34.
    for (int at = 0; at < frames; at += block) {
        const int count = std::min(block, frames - at);
        float* ins[2] = {in[0].data() + at, in[1].data() + at};
        float* outs[2] = {out[0].data() + at, out[1].data() + at};
        plugin.process(ins, outs, count);
    }
    return {out[0], out[1]};
}

// Returns infinity at the first non-finite sample, so a NaN fails every upper-bound check on the
// peak.
float peak(const std::vector<float>& v)
{
    float p = 0.0f;
    for (float s : v) {
        if (!std::isfinite(s))
            return std::numeric_limits<float>::infinity();
        p = std::max(p, std::fabs(s));
    }
    return p;
}

TEST(TrubekHost, IdentityParametersAndProgram)
{
    auto plugin = load();
    ASSERT_TRUE(plugin);
    AEffect* e = plugin->effect();
    EXPECT_EQ(plugin->effectName(), "Trubek");
    EXPECT_EQ(plugin->vendorString(), "Mirox plugins");
    EXPECT_EQ(plugin->productString(), "");
    EXPECT_EQ(plugin->vendorVersion(), 0x10000);
    EXPECT_EQ(plugin->uniqueIdText(), "TRBK");
    EXPECT_EQ(e->numParams, kParams);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(plugin->programName(0), "-");
    EXPECT_EQ(plugin->currentProgramName(), "-");
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_TRUE(e->flags & effFlagsHasEditor);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    // With no program chunks the host has to save and restore each parameter, as the save test
    // below does.
    EXPECT_FALSE(e->flags & effFlagsProgramChunks);
    EXPECT_TRUE(plugin->getChunk(false).empty());

    struct Row {
        const char* name;
        const char* display;
        float value;
    };
    // Displays are derived from the normalised values: Input at 0.5 shows 1.000, and the three-way
    // switches at 1.0 show 2.
    const Row rows[kParams] = {
        {"Input", "1.000", 0.5f},     {"Channel", "2", 1.0f},    {"Drive", "0.500", 0.5f},  {"Low", "0.500", 0.5f},
        {"Mid", "0.500", 0.5f},       {"High", "0.500", 0.5f},   {"Contour", "0.500", 0.5f}, {"PreEQ", "2", 1.0f},
        {"Structure", "0", 0.0f},     {"Plexi", "0", 0.0f},      {"Boost", "0", 0.0f},      {"Output", "0.500", 0.5f},
        {"Oversampling", "2", 1.0f},  {"Power", "0.500", 0.5f},  {"Mono/Stereo", "0", 0.0f},
    };
    for (int i = 0; i < kParams; ++i) {
        EXPECT_EQ(plugin->parameterName(i), rows[i].name) << i;
        EXPECT_EQ(plugin->parameterDisplay(i), rows[i].display) << i;
        EXPECT_EQ(plugin->parameterLabel(i), "") << i;
        EXPECT_EQ(plugin->parameter(i), rows[i].value) << i;
    }
    // Outside the parameters: nothing is written and 0 is read.
    EXPECT_EQ(plugin->queryText(effGetParamName, kParams).bytesWritten, 0);
    EXPECT_EQ(plugin->parameter(kParams), 0.0f);
    EXPECT_EQ(plugin->parameter(-1), 0.0f);
}

TEST(TrubekHost, DefaultInstancePlaysMonoOnBothChannels)
{
    auto plugin = load();
    ASSERT_TRUE(plugin);
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(512);
    plugin->resume();
    const Render r = render(*plugin, 22050);
    EXPECT_GT(peak(r.left), 0.01f);
    EXPECT_LT(peak(r.left), 10.0f);
    // Mono/Stereo defaults to 0, so the right output equals the left exactly although the two
    // inputs differ.
    EXPECT_EQ(r.right, r.left);
}

TEST(TrubekHost, AHostThatProcessesBeforeOpeningHearsTheDefaultAmp)
{
    std::string error;
    auto lib = PluginLibrary::open(kPath, &error);
    ASSERT_TRUE(lib) << error;
    // A minimal host callback that answers only the version query and returns 0 for everything
    // else.
    auto host = [](AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) -> VstIntPtr {
        return opcode == audioMasterVersion ? kVstVersion : 0;
    };
    auto run = [&](bool open) {
        AEffect* e = lib->entry()(host);
        std::vector<float> in(4096), left(4096), right(4096);
        for (size_t n = 0; n < in.size(); ++n)
            in[n] = 0.4f * std::sin(0.0257f * static_cast<float>(n));
        // The output must be identical with or without effOpen, so processing has to work on an
        // instance that was never opened.
        if (open)
            e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {left.data(), right.data()};
        e->processReplacing(e, ins, outs, static_cast<VstInt32>(in.size()));
        e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
        return left;
    };
    const std::vector<float> unopened = run(false);
    EXPECT_GT(peak(unopened), 0.01f);
    EXPECT_EQ(unopened, run(true));
}

TEST(TrubekHost, EveryChannelAndOversamplingSoundsInMonoAndStereo)
{
    // 36 combinations of channel, oversampling, mono/stereo and PreEQ, each on a fresh instance.
    for (float channel : {0.0f, 0.5f, 1.0f})
        for (float oversampling : {0.0f, 0.5f, 1.0f})
            for (float stereo : {0.0f, 1.0f})
                for (float preEq : {0.0f, 1.0f}) {
                    auto plugin = load();
                    ASSERT_TRUE(plugin);
                    plugin->setSampleRate(48000.0f);
                    plugin->setBlockSize(256);
                    plugin->setParameter(kChannelParam, channel);
                    plugin->setParameter(kOversamplingParam, oversampling);
                    plugin->setParameter(kMonoStereoParam, stereo);
                    plugin->setParameter(kPreEqParam, preEq);
                    // Every parameter is set before resume, so processing starts with the chosen
                    // setting.
                    plugin->resume();
                    // 9600 frames in blocks of 256 are 37 full blocks and one of 128.
                    const Render r = render(*plugin, 9600, false, 256);
                    const std::string where = "channel " + std::to_string(channel) + " oversampling " +
                                              std::to_string(oversampling) + " stereo " + std::to_string(stereo) +
                                              " preEQ " + std::to_string(preEq);
                    EXPECT_GT(peak(r.left), 1e-3f) << where;
                    EXPECT_LT(peak(r.left), 20.0f) << where;
                    EXPECT_GT(peak(r.right), 1e-3f) << where;
                    EXPECT_LT(peak(r.right), 20.0f) << where;
                    // In mono both outputs must be identical; in stereo the different inputs must
                    // give different outputs.
                    if (stereo == 0.0f)
                        EXPECT_EQ(r.right, r.left) << where;
                    else
                        EXPECT_NE(r.right, r.left) << where;
                }
}

TEST(TrubekHost, TheHostsOwnSaveBringsEverythingBack)
{
    const float saved[kParams] = {0.8f, 0.5f, 0.73f, 0.2f, 0.9f, 0.35f, 0.6f, 0.5f,
                                  1.0f, 0.0f, 1.0f, 0.4f, 0.5f, 0.65f, 1.0f};
    auto first = load();
    ASSERT_TRUE(first);
    for (int i = 0; i < kParams; ++i)
        first->setParameter(i, saved[i]);
    // The values are read back as a host would save them, rather than taken from what was written.
    std::vector<float> stored(kParams);
    for (int i = 0; i < kParams; ++i)
        stored[static_cast<size_t>(i)] = first->parameter(i);
    const Render before = render(*first, 8192);

    auto second = load();
    ASSERT_TRUE(second);
    for (int i = 0; i < kParams; ++i)
        second->setParameter(i, stored[static_cast<size_t>(i)]);
    for (int i = 0; i < kParams; ++i) {
        EXPECT_EQ(second->parameter(i), stored[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(second->parameterDisplay(i), first->parameterDisplay(i)) << i;
    }
    const Render after = render(*second, 8192);
    // Whole buffers are compared for equality, so the second instance must reproduce the first
    // sample for sample.
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
}

TEST(TrubekHost, BadRatesAndValuesGetSafeAnswers)
{
    auto plugin = load();
    ASSERT_TRUE(plugin);
    // Every unusable rate is passed in turn; the render below must still be finite and audible.
    for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()})
        plugin->setSampleRate(rate);
    // A non-finite write leaves the default 0.5, a write to a missing index is ignored, and 5.0
    // ends at 1.0.
    plugin->setParameter(0, std::numeric_limits<float>::quiet_NaN());
    plugin->setParameter(2, -std::numeric_limits<float>::infinity());
    plugin->setParameter(99, 0.3f);
    plugin->setParameter(13, 5.0f); // beyond 1: the end of the range
    EXPECT_EQ(plugin->parameter(0), 0.5f);
    EXPECT_EQ(plugin->parameter(2), 0.5f);
    EXPECT_EQ(plugin->parameter(13), 1.0f);
    float* none[2] = {nullptr, nullptr};
    // A zero-frame call with null buffers has to return without touching them.
    plugin->process(none, none, 0);
    const Render r = render(*plugin, 4096);
    EXPECT_GT(peak(r.left), 1e-3f);
    EXPECT_TRUE(std::isfinite(peak(r.left)));
}

} // namespace
