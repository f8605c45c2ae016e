// Every built plug-in module, loaded and driven as a host does, against what a careless or
// hostile host (or the plug-in before it in the chain) may send: absurd parameter values,
// absurd samples, odd sample rates, and silence from the first block. Each test runs a whole
// table of cases and reports every failing one on a line of its own, with the figure measured.
#include "cab_program.h"
#include "guitar_phrase.h"
#include "plugin_loader.h"
#include "wav_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using mirox::host::LoadedPlugin;
using mirox::host::LoadOptions;

constexpr int kBlock = 512;
constexpr float kRate = 44100.0f;
constexpr double kSineHz = 220.0;
constexpr double kSineLevel = 0.3;
constexpr float kLoudest = 100.0f;     // +40 dBFS
constexpr float kSilent = 1e-3f;       // -60 dBFS
constexpr double kRecoveryDb = 1.0;

struct Module {
    const char* name;
    const char* path;
    int stereoSwitch; // parameter index of the mono/stereo switch, or -1
    bool iplugLayer;  // the IPlug-style layer stores values limited to 0..1
    bool cabinet;     // plays a short synthetic impulse in slot 1
    // Silent from its first sample on silence. The others start their valves from rest and
    // settle to the operating point in their first moments, a soft thump their circuits make.
    bool startsSettled;
};

const Module kModules[] = {
    {"HeadPlain", MIROX_PROBE_HEAD_PLAIN, 13, false, false, true},
    {"HeadSse", MIROX_PROBE_HEAD_SSE, 13, false, false, true},
    {"Cabinet", MIROX_PROBE_CABINET, -1, false, true, true},
    {"Trubek", MIROX_PROBE_TRUBEK, 14, true, false, false},
    {"Z70", MIROX_PROBE_Z70, 9, true, false, true},
    {"Torvig", MIROX_PROBE_TORVIG, 11, false, false, false},
    {"Ulvren", MIROX_PROBE_ULVREN, 9, false, false, false},
    {"Zolvend", MIROX_PROBE_ZOLVEND, 5, false, false, true},
};

// Read-backs that a documented rule, not the value sent, decides.
bool readBackByRule(const Module& m, int index)
{
    if (std::strncmp(m.name, "Head", 4) == 0)
        return index == 5 || index == 6; // the Clean voicing holds both Drive knobs at 0.5
    if (m.cabinet) // buttons read 0; Latency stores the quarter value it chose
        return (index >= 18 && index <= 23) || (index >= 50 && index <= 67) || index == 80;
    if (std::strcmp(m.name, "Zolvend") == 0)
        return index == 4; // the oversampling choice stores 0, 0.5 or 1
    return false;
}

std::string figure(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

// "RMS 0.01 against 0.1 fresh (-20.0 dB)"
std::string againstFresh(double rms, double fresh)
{
    std::string text = "RMS " + figure(rms) + " against " + figure(fresh) + " fresh";
    if (!std::isfinite(rms))
        return text;
    char db[32];
    std::snprintf(db, sizeof db, " (%+.1f dB)", 20.0 * std::log10(std::max(rms, 1e-30) / fresh));
    return text + db;
}

// The cabinet's impulse: a short damped resonance in a folder of its own, named by a preset.
struct CabinetImpulse {
    CabinetImpulse()
    {
        std::vector<double> samples;
        for (int i = 0; i < 256; ++i)
            samples.push_back(0.5 * std::exp(-i / 40.0) * std::cos(i * 0.2));
        drelk_test::WavSpec spec;
        spec.bits = 32;
        spec.formatCode = 3;
        drelk_test::writeFile(folder.file("probe.wav"), drelk_test::makeWav(spec, samples));
    }
    void applyTo(LoadedPlugin& p) const
    {
        std::vector<unsigned char> bytes = p.getChunk(true);
        drelk::CabProgramRecord record;
        ASSERT_EQ(bytes.size(), sizeof record);
        std::memcpy(&record, bytes.data(), sizeof record);
        std::snprintf(record.folder[0], sizeof record.folder[0], "%s", folder.path().c_str());
        std::snprintf(record.fileName[0], sizeof record.fileName[0], "probe.wav");
        record.bypass[0] = 1.0f;
        std::memcpy(bytes.data(), &record, sizeof record);
        ASSERT_EQ(p.setChunk(bytes, true), 1);
    }
    drelk_test::TempFolder folder;
};

struct Level {
    float peak = 0.0f;
    size_t peakFrame = 0; // from the start of the stretch measured
    double squares = 0.0;
    size_t samples = 0;
    size_t nonFinite = 0;
    void add(float v, size_t frame)
    {
        ++samples;
        if (!std::isfinite(v)) {
            if (!nonFinite++)
                peakFrame = frame;
            return;
        }
        if (std::fabs(v) > peak && !nonFinite) {
            peak = std::fabs(v);
            peakFrame = frame;
        }
        squares += double(v) * v;
    }
    double rms() const { return nonFinite ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(squares / samples); }
    // The peak (or the first sample that is not finite) and when it came.
    std::string worst(float rate) const
    {
        const std::string at = " at " + std::to_string(int(1000.0 * peakFrame / rate)) + " ms";
        if (nonFinite)
            return std::to_string(nonFinite) + " non-finite samples, the first" + at;
        return figure(peak) + at;
    }
};

class Probe : public ::testing::TestWithParam<Module> {
protected:
    const Module& module() const { return GetParam(); }

    std::vector<bool> modes() const
    {
        if (module().stereoSwitch < 0)
            return {false};
        return {false, true};
    }
    std::string label(bool stereo) const
    {
        if (module().stereoSwitch < 0)
            return module().name;
        return std::string(module().name) + (stereo ? " stereo" : " mono");
    }

    // A fresh instance at `rate`, set up as a host does; parameter `index`, when given, is set
    // to `value` before the first block.
    std::unique_ptr<LoadedPlugin> open(float rate, bool stereo, int index = -1, float value = 0.0f)
    {
        LoadOptions options;
        options.sampleRate = rate;
        options.blockSize = kBlock;
        std::string error;
        auto p = LoadedPlugin::load(module().path, options, &error);
        if (!p) {
            ADD_FAILURE() << module().path << ": " << error;
            return p;
        }
        if (module().cabinet)
            impulse().applyTo(*p);
        p->setSampleRate(rate);
        p->setBlockSize(kBlock);
        if (stereo)
            p->setParameter(module().stereoSwitch, 1.0f);
        if (index >= 0)
            p->setParameter(index, value);
        p->resume();
        return p;
    }

    static const CabinetImpulse& impulse()
    {
        static const CabinetImpulse shared;
        return shared;
    }

    // Plays `blocks` blocks of `signal` from `at` into both inputs; the level of both outputs.
    static Level play(LoadedPlugin& p, const std::vector<float>& signal, size_t& at, int blocks)
    {
        std::vector<float> in[2], out[2];
        for (auto* buffer : {in, out})
            for (int c = 0; c < 2; ++c)
                buffer[c].resize(kBlock);
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        Level level;
        for (int b = 0; b < blocks; ++b, at += kBlock) {
            for (int i = 0; i < kBlock; ++i)
                in[0][i] = in[1][i] = at + i < signal.size() ? signal[at + i] : 0.0f;
            for (int c = 0; c < 2; ++c)
                std::fill(out[c].begin(), out[c].end(), 0.0f);
            p.process(inputs, outputs, kBlock);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kBlock; ++i)
                    level.add(out[c][i], size_t(b) * kBlock + i);
        }
        return level;
    }

    static int blocksOf(double seconds, float rate) { return int(std::ceil(seconds * rate / kBlock)); }

    // The recovery timeline at 44.1 kHz: a little sound, the event, a quarter second with it,
    // the way back, then one second to settle and one second measured.
    static constexpr int kLead = 9, kHold = 22, kSettle = 87, kMeasure = 87;
    static constexpr int kTimeline = kLead + kHold + kSettle + kMeasure;

    static std::vector<float> sine()
    {
        std::vector<float> s(size_t(kTimeline) * kBlock);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = float(kSineLevel * std::sin(2.0 * M_PI * kSineHz * double(i) / kRate));
        return s;
    }

    // The measured second's RMS of a fresh instance playing the unchanged sine.
    double freshRms(bool stereo)
    {
        auto p = open(kRate, stereo);
        if (!p)
            return 0.0;
        const std::vector<float> signal = sine();
        size_t at = 0;
        play(*p, signal, at, kLead + kHold + kSettle);
        return play(*p, signal, at, kMeasure).rms();
    }

    static bool recovered(double rms, double reference)
    {
        return std::isfinite(rms) && std::fabs(20.0 * std::log10(std::max(rms, 1e-30) / reference)) <= kRecoveryDb;
    }

    void report(const std::vector<std::string>& failures)
    {
        std::string all;
        for (const std::string& line : failures)
            all += "\n  " + line;
        if (!failures.empty())
            ADD_FAILURE() << failures.size() << " failing case(s):" << all;
    }
};

// Absurd values set while the sine plays: the output stays finite (and below +40 dBFS for
// values from -1 to 2), the value reads back as sent, and once the knob is back where it was
// the plug-in sounds like a fresh instance within a second.
TEST_P(Probe, AbsurdParameterValuesAndTheWayBack)
{
    const float values[] = {-1.0f, -0.2f, 1.5f, 2.0f, 1e10f, -1e10f, 1e30f, -1e30f, 3e38f, -3e38f};
    const std::vector<float> signal = sine();
    std::vector<std::string> failures;
    for (bool stereo : modes()) {
        const double reference = freshRms(stereo);
        ASSERT_GT(reference, 1e-3) << label(stereo) << ": a fresh instance is silent on the sine";
        auto names = open(kRate, false);
        ASSERT_TRUE(names);
        for (int index = 0; index < names->effect()->numParams; ++index) {
            if (stereo && index == module().stereoSwitch)
                continue;
            const std::string name = names->parameterName(index) + "(" + std::to_string(index) + ")";
            for (float value : values) {
                auto p = open(kRate, stereo);
                ASSERT_TRUE(p);
                const std::string what = label(stereo) + " " + name + "=" + figure(value);
                const float before = p->parameter(index);
                size_t at = 0;
                play(*p, signal, at, kLead);
                p->setParameter(index, value);
                const Level held = play(*p, signal, at, kHold);
                const float stored = p->parameter(index);
                p->setParameter(index, before);
                play(*p, signal, at, kSettle);
                const Level after = play(*p, signal, at, kMeasure);

                const bool bounded = std::fabs(value) <= 2.0f;
                if (held.nonFinite || (bounded && held.peak >= kLoudest))
                    failures.push_back(what + ": peak " + held.worst(kRate));
                const float expected = module().iplugLayer ? std::clamp(value, 0.0f, 1.0f) : value;
                if (stored != expected && !readBackByRule(module(), index))
                    failures.push_back(what + ": reads back " + figure(stored));
                if (!recovered(after.rms(), reference))
                    failures.push_back(what + " then " + figure(before) + ": " + againstFresh(after.rms(), reference));
            }
        }
    }
    report(failures);
}

// An absurd sample or block in the sine: within a second the plug-in sounds like a fresh one.
TEST_P(Probe, AbsurdInputAndTheWayBack)
{
    struct Case {
        const char* name;
        int length;
        float value;
        bool alternate;
    };
    const Case cases[] = {
        {"one sample of 1e30", 1, 1e30f, false},
        {"one sample of 1e6", 1, 1e6f, false},
        {"a block of +-3e38", kBlock, 3e38f, true},
        {"a block of NaN", kBlock, std::numeric_limits<float>::quiet_NaN(), false},
    };
    std::vector<std::string> failures;
    for (bool stereo : modes()) {
        const double reference = freshRms(stereo);
        ASSERT_GT(reference, 1e-3) << label(stereo) << ": a fresh instance is silent on the sine";
        for (const Case& c : cases) {
            std::vector<float> signal = sine();
            const size_t start = size_t(kLead) * kBlock + (c.length == 1 ? 100 : 0);
            for (int i = 0; i < c.length; ++i)
                signal[start + size_t(i)] = c.alternate && (i & 1) ? -c.value : c.value;
            auto p = open(kRate, stereo);
            ASSERT_TRUE(p);
            size_t at = 0;
            play(*p, signal, at, kLead + kHold + kSettle);
            const Level after = play(*p, signal, at, kMeasure);
            if (!recovered(after.rms(), reference))
                failures.push_back(label(stereo) + " after " + c.name + ": " + againstFresh(after.rms(), reference));
        }
    }
    report(failures);
}

// Any rate a host may run at: one second of the phrase stays finite and bounded, and the
// silence after it is silent once its first second is over.
TEST_P(Probe, OddHostRates)
{
    const float rates[] = {4000, 8000, 11025, 16000, 22050, 23400, 32000, 44100, 48000, 88200, 96000, 176400, 192000,
                           384000};
    std::vector<std::string> failures;
    for (float rate : rates) {
        std::vector<float> phrase = mirox::host::synthesiseGuitarPhrase(rate);
        phrase.resize(size_t(blocksOf(1.0, rate)) * kBlock, 0.0f);
        for (bool stereo : modes()) {
            auto p = open(rate, stereo);
            ASSERT_TRUE(p);
            const std::string what = label(stereo) + " at " + std::to_string(int(rate)) + " Hz";
            size_t at = 0;
            const Level played = play(*p, phrase, at, blocksOf(1.0, rate));
            play(*p, phrase, at, blocksOf(1.0, rate));
            const Level quiet = play(*p, phrase, at, blocksOf(1.0, rate));
            if (played.nonFinite || played.peak >= kLoudest)
                failures.push_back(what + ": phrase peak " + played.worst(rate));
            // -60 dBFS: a runaway or a self-oscillation is far above it, while a circuit's own
            // slow decay (the Zolvend's reaches about -80 dBFS a second after a phrase) is not.
            if (quiet.nonFinite || quiet.peak >= kSilent)
                failures.push_back(what + ": second 2 of the silence after the phrase, peak " + quiet.worst(rate) + " into it");
        }
    }
    report(failures);
}

// A fresh instance fed silence gives silence from its first sample, at the defaults and with
// any one parameter at either end.
TEST_P(Probe, FreshInstanceOnSilence)
{
    if (!module().startsSettled)
        GTEST_SKIP() << module().name << " settles its valves in its first moments";
    const std::vector<float> silence;
    std::vector<std::string> failures;
    for (float rate : {44100.0f, 48000.0f, 192000.0f}) {
        auto first = open(rate, false);
        ASSERT_TRUE(first);
        const int count = first->effect()->numParams;
        for (int index = -1; index < count; ++index)
            for (float end : {0.0f, 1.0f}) {
                if (index < 0 && end > 0.0f)
                    continue;
                auto p = index < 0 ? std::move(first) : open(rate, false, index, end);
                ASSERT_TRUE(p);
                size_t at = 0;
                const Level out = play(*p, silence, at, blocksOf(0.5, rate));
                if (out.nonFinite || out.peak >= kSilent)
                    failures.push_back(std::string(module().name) + " at " + std::to_string(int(rate)) + " Hz, " +
                                       (index < 0 ? std::string("defaults")
                                                  : p->parameterName(index) + "(" + std::to_string(index) +
                                                        ")=" + figure(end)) +
                                       ": peak " + out.worst(rate));
            }
    }
    report(failures);
}

// Every module the build declares as a deliverable has a row above, and every row names one.
TEST(HostileHost, EveryDeclaredModuleHasARow)
{
    std::vector<std::string> declared, rows;
    std::string list = MIROX_PROBE_DECLARED;
    for (size_t end; (end = list.find('|')) != std::string::npos; list.erase(0, end + 1))
        declared.push_back(list.substr(0, end));
    for (const Module& m : kModules)
        rows.push_back(m.path);
    std::sort(declared.begin(), declared.end());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(declared, rows);
}

void PrintTo(const Module& m, std::ostream* os) { *os << m.name; }

INSTANTIATE_TEST_SUITE_P(EveryModule, Probe, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<Module>& info) { return std::string(info.param.name); });

} // namespace
