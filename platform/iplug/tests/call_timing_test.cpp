// When the layer calls OnParamChange, Reset and ProcessDoubleReplacing, seen from inside the
// fixture while a host drives it through its entry and dispatcher.
#include "fixture_iplug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

using namespace iplug_fixture;

namespace {

// Turns events into text such as "P3 P0 X16 ": P for OnParamChange, R for Reset, X for a process
// call, then the value (parameter index, frame count, or 0 for a reset) and a space. Expected
// strings therefore end in a space, and no events give "".
std::string describe(const std::vector<Event>& events)
{
    std::string s;
    for (const Event& e : events) {
        s += e.call == Call::ParamChange ? "P" : e.call == Call::Reset ? "R" : "X";
        s += std::to_string(e.value) + " ";
    }
    return s;
}

// Inputs are 0.5 and outputs -7, so any output sample still -7 after a block was never written.
struct Frames {
    static constexpr int kMax = 4096;
    float in[2][kMax];
    float out[2][kMax];
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    Frames()
    {
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < kMax; ++n) {
                in[c][n] = 0.5f;
                out[c][n] = -7.0f;
            }
    }
};

// A label for failure messages, the host's actions, and the describe() text they must produce.
struct TimingCase {
    const char* what;
    std::function<void(InProcessHost&)> host;
    const char* expected;
};

TEST(IPlugCallTiming, EachHostCallReachesThePlugInAsDescribed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const TimingCase cases[] = {
        {"open", [](InProcessHost& h) { h.dispatch(effOpen); }, "P0 P1 P2 P3 "},
        {"preset select", [](InProcessHost& h) { h.dispatch(effSetProgram, 0, 0); }, "P0 P1 P2 P3 "},
        {"preset beyond the count", [](InProcessHost& h) { h.dispatch(effSetProgram, 0, 1); }, ""},
        {"rate", [](InProcessHost& h) { h.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f); }, "R0 "},
        {"rates 0, negative, not finite",
         [&](InProcessHost& h) {
             // None of these rates reaches Reset; the next test shows the stored rate is kept as
             // well.
             for (float r : {0.0f, -44100.0f, nan, inf})
                 h.dispatch(effSetSampleRate, 0, 0, nullptr, r);
         },
         ""},
        {"block size", [](InProcessHost& h) { h.dispatch(effSetBlockSize, 0, 256); }, "R0 "},
        {"switch off", [](InProcessHost& h) { h.dispatch(effMainsChanged, 0, 0); }, "R0 "},
        {"switch on", [](InProcessHost& h) { h.dispatch(effMainsChanged, 0, 1); }, ""},
        {"write while no audio runs: at once", [](InProcessHost& h) { h.setParameter(kMode, 0.0f); }, "P1 "},
        {"write of a bad index or value",
         [&](InProcessHost& h) {
             // Indexes kNumParams and -1 are outside 0 .. NParams() - 1, and NaN and -infinity are
             // bad values; none of these writes reaches OnParamChange.
             h.setParameter(kNumParams, 0.5f);
             h.setParameter(-1, 0.5f);
             h.setParameter(kGain, nan);
             h.setParameter(kGain, -inf);
         },
         ""},
        {"zero-length block", [](InProcessHost& h) {
             Frames f;
             h.process(f.ins, f.outs, 0);
         }, ""},
        {"long block sliced at the block size",
         [](InProcessHost& h) {
             // After R0 for the size change, 1000 frames go to the plug-in in slices of at most
             // 256: 256 + 256 + 256 + 232 = 1000.
             Frames f;
             h.dispatch(effSetBlockSize, 0, 256);
             h.process(f.ins, f.outs, 1000);
         },
         "R0 X256 X256 X256 X232 "},
        {"writes while running wait for the frame",
         [](InProcessHost& h) {
             // Once switched on, audio counts as running, so the write is queued; with no frame
             // processed, nothing is called.
             h.dispatch(effMainsChanged, 0, 1);
             h.setParameter(kGain, 0.2f);
         },
         ""},
        {"writes while running: at the next frame, in order",
         [](InProcessHost& h) {
             // The queue keeps every write in order, the repeated kLevel included, and drains all
             // three before the 16-frame block runs.
             Frames f;
             h.dispatch(effMainsChanged, 0, 1);
             h.setParameter(kLevel, 0.1f);
             h.setParameter(kGain, 0.2f);
             h.setParameter(kLevel, 0.3f);
             h.process(f.ins, f.outs, 16);
         },
         "P3 P0 P3 X16 "},
        {"writes waiting when switched off: applied before the reset",
         [](InProcessHost& h) {
             // The queued Switch write runs before the reset; after switching off, no audio runs,
             // so the second write runs at once.
             h.dispatch(effMainsChanged, 0, 1);
             h.setParameter(kSwitch, 1.0f);
             h.dispatch(effMainsChanged, 0, 0);
             h.setParameter(kSwitch, 0.0f);
         },
         "P2 R0 P2 "},
    };
    // Each case gets a fresh host, with events cleared after construction, so only its own actions
    // are described.
    for (const TimingCase& c : cases) {
        InProcessHost host;
        ASSERT_TRUE(host.plug);
        host.plug->ClearEvents();
        c.host(host);
        EXPECT_EQ(describe(eventsOf(*host.plug)), c.expected) << c.what;
    }
}

TEST(IPlugCallTiming, ConstructionCallsNothingAndTheRateReachesReset)
{
    InProcessHost host;
    ASSERT_TRUE(host.plug);
    EXPECT_EQ(describe(eventsOf(*host.plug)), "");
    // Reset records the rate already in place: 96000. A rate of 0 is then ignored, leaving 96000.
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(host.plug->RateAtLastReset(), 96000.0);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(host.plug->GetSampleRate(), 96000.0);
}

TEST(IPlugBridge, FloatsBecomeDoublesAndBackWithBadSamplesSilenced)
{
    InProcessHost host;
    ASSERT_TRUE(host.plug);
    Frames f;
    // Gain 0.5 gives 0.5, -0.25 and 0.125 for the finite samples; NaN and infinity come out as 0.
    // The right channel is the negated left.
    const float input[] = {1.0f, std::nanf(""), std::numeric_limits<float>::infinity(), -0.5f, 0.25f};
    for (int n = 0; n < 5; ++n) {
        f.in[0][n] = input[n];
        f.in[1][n] = -input[n];
    }
    host.setParameter(kGain, 0.25f); // gain 0.5
    host.process(f.ins, f.outs, 5);
    const float expectedLeft[] = {0.5f, 0.0f, 0.0f, -0.25f, 0.125f};
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(f.out[0][n], expectedLeft[n]) << n;
        EXPECT_EQ(f.out[1][n], -expectedLeft[n]) << n;
    }
    // Sample 5 is past the 5-frame block, so it must still hold -7.
    EXPECT_EQ(f.out[0][5], -7.0f) << "wrote past the block";
}

TEST(IPlugHostFace, IdentityPresetAndTexts)
{
    InProcessHost host;
    ASSERT_TRUE(host.effect);
    AEffect* e = host.effect;
    // One program, from the fixture's MakeDefaultPreset; chunks are off, so effGetChunk returns 0.
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numParams, kNumParams);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->uniqueID, fourCharCode("MxIf"));
    EXPECT_EQ(e->version, kVendorVersion);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    EXPECT_FALSE(e->flags & effFlagsProgramChunks);
    EXPECT_FALSE(e->flags & effFlagsHasEditor);
    EXPECT_EQ(host.dispatch(effGetVendorVersion), kVendorVersion);
    void* chunk = nullptr;
    EXPECT_EQ(host.dispatch(effGetChunk, 0, 0, &chunk), 0);

    auto text = [&](VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0) {
        char buffer[256];
        // Filled with 'Z' and terminated at the end, so a call that writes no terminated string
        // yields a long 'Z' run, not a stale match.
        std::memset(buffer, 'Z', sizeof(buffer));
        buffer[255] = 0;
        host.dispatch(opcode, index, value, buffer);
        return std::string(buffer);
    };
    EXPECT_EQ(text(effGetEffectName), kEffectName);
    EXPECT_EQ(text(effGetVendorString), kVendor);
    // The fixture passes an empty product name.
    EXPECT_EQ(text(effGetProductString), "");
    EXPECT_EQ(text(effGetProgramName), kPresetName);
    EXPECT_EQ(text(effGetProgramNameIndexed, 0, -1), kPresetName);
    struct Texts {
        int index;
        const char *name, *label, *display;
    };
    const Texts texts[] = {
        {kGain, "Gain", "x", "1.00"}, {kMode, "Mode", "steps", "1"}, {kSwitch, "Switch", "", "off"},
        {kLevel, "Level", "", "0.500"}};
    for (const Texts& t : texts) {
        EXPECT_EQ(text(effGetParamName, t.index), t.name);
        EXPECT_EQ(text(effGetParamLabel, t.index), t.label);
        EXPECT_EQ(text(effGetParamDisplay, t.index), t.display);
    }
    // Gain 1.0 of 0..2 and Mode 1 of 0..2 both read as 0.5; an index out of range reads 0.
    EXPECT_EQ(host.parameter(kGain), 0.5f);
    EXPECT_EQ(host.parameter(kMode), 0.5f);
    EXPECT_EQ(host.parameter(kNumParams), 0.0f);
    // Out of 0..1: taken at the nearest end.
    host.setParameter(kGain, 3.0f);
    EXPECT_EQ(host.parameter(kGain), 1.0f);
    // Normalised 1.0 is Gain 2.0, shown with two decimals.
    EXPECT_EQ(text(effGetParamDisplay, kGain), "2.00");
}

TEST(IPlugHostFace, APlugInWithoutPresetsGetsOneDefault)
{
    IPlugInstanceInfo info;
    IPlugVST bare(info, 1, "1-1 2-2", 1, "Bare", "", "Mirox plugins", 1, fourCharCode("Bare"), 0, 0, false, false,
                  false, 0);
    bare.GetParam(0)->InitDouble("Level", 0.25, 0.0, 1.0, 0.01, "");
    // Built directly with no MakeDefaultPreset call, the plug-in has no preset until
    // EnsureDefaultPreset adds one holding Level 0.25; the second call adds none.
    EXPECT_EQ(bare.getAeffect()->numPrograms, 0);
    bare.EnsureDefaultPreset();
    EXPECT_EQ(bare.getAeffect()->numPrograms, 1);
    bare.EnsureDefaultPreset();
    EXPECT_EQ(bare.NPresets(), 1);
    bare.setParameter(0, 1.0f);
    bare.setProgram(0);
    // Selecting the preset puts back its 0.25 over the written 1.0.
    EXPECT_EQ(bare.getParameter(0), 0.25f);
}

TEST(IPlugHostFace, SelectingThePresetRestoresItsValues)
{
    InProcessHost host;
    ASSERT_TRUE(host.effect);
    host.setParameter(kGain, 0.0f);
    host.setParameter(kSwitch, 1.0f);
    // No audio runs, so the write reached OnParamChange at once and gain is already 0.
    EXPECT_EQ(host.plug->Gain(), 0.0);
    host.dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(host.parameter(kGain), 0.5f);
    EXPECT_EQ(host.parameter(kSwitch), 0.0f);
    // Restoring the preset runs OnParamChange for Gain, so the fixture's gain returns to 1.0.
    EXPECT_EQ(host.plug->Gain(), 1.0);
}

} // namespace
