// The plug-in linked in: created through its entry and driven through its record as a host
// does, while the test looks at the state behind the parameters.
#include "iplug_effect.h"

#include "igraphics.h"
#include "image.h"
#include "native_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// Declared so each instance is created through the plug-in's own entry with the callback below.
extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster);

namespace {

using z70::IPlugEffect;

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    // Answers only the version query; anything else the plug-in asks gets 0.
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Holds one plug-in made through the entry; plug stays null if the entry returns null or its
// object is not an IPlugEffect.
struct Instance {
    AEffect* effect = nullptr;
    IPlugEffect* plug = nullptr;

    Instance()
    {
        effect = VSTPluginMain(&hostCallback);
        if (effect)
            plug = dynamic_cast<IPlugEffect*>(static_cast<AudioEffect*>(effect->object));
    }
    // Closing in the destructor means an instance is closed even when an ASSERT ends its test
    // early; an instance whose entry failed is not dispatched to.
    ~Instance()
    {
        if (effect)
            dispatch(effClose);
    }
    // Every argument but the opcode defaults to zero or null, as most opcodes here need none.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    void set(int index, float value) { effect->setParameter(effect, index, value); }
    void open() { dispatch(effOpen); }
    // The new rate travels in the dispatcher's float argument.
    void rate(float r) { dispatch(effSetSampleRate, 0, 0, nullptr, r); }
    // The lamp bound to a pseudo-index, as the editor shows it.
    int lampFrame(int lamp) const
    {
        // Searches the editor's controls for the one bound to the lamp's pseudo-index and reads
        // the frame it shows, 0 dark and 1 lit below; some tests read it without effOpen. If none
        // is bound, the failure is recorded and -1 returned, which no expectation accepts.
        IGraphics* g = plug->GetGUI();
        for (int i = 0; i < g->NControls(); ++i)
            if (g->GetControl(i)->ParamIdx() == lamp)
                return static_cast<IBitmapControl*>(g->GetControl(i))->CurrentFrame();
        ADD_FAILURE() << "no lamp " << lamp;
        return -1;
    }
    // Runs frames of the two inputs through processReplacing.
    void process(std::vector<float>& left, std::vector<float>& right, std::vector<float>& outL,
                 std::vector<float>& outR)
    {
        // Both outputs are resized to the left input's length and zeroed; the right input must be
        // at least as long, since frames are counted from the left.
        outL.assign(left.size(), 0.0f);
        outR.assign(left.size(), 0.0f);
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outL.data(), outR.data()};
        effect->processReplacing(effect, in, out, static_cast<VstInt32>(left.size()));
    }
};

// A sine of f Hz at the given rate: Tone(8820, 220.0, 0.3) is 0.2 s at 44.1 kHz peaking at 0.3.
std::vector<float> Tone(int n, double f, double amplitude, double rate = 44100.0)
{
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * 3.141592653589793 * f * i / rate));
    return x;
}

double Peak(const std::vector<float>& x, size_t from = 0)
{
    double p = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        p = std::max(p, std::fabs(static_cast<double>(x[i])));
    return p;
}

bool AllFinite(const std::vector<float>& x)
{
    for (float v : x)
        if (!std::isfinite(v))
            return false;
    return true;
}

TEST(Z70Plugin, ConstructedAtTwiceTheHostRateWithDarkLamps)
{
    Instance fx;
    ASSERT_TRUE(fx.plug);
    // At construction the factor is 2, so a 44.1 kHz host rate puts both channels and their first
    // stage at 88.2 kHz, with no re-tune yet.
    EXPECT_EQ(fx.plug->Factor(), 2);
    EXPECT_EQ(fx.plug->Rate(), 44100.0);
    for (int side : {0, 1}) {
        EXPECT_EQ(fx.plug->Channel(side).rate, 88200.0);
        EXPECT_EQ(fx.plug->Channel(side).stage1.fs, 88200.0);
    }
    EXPECT_EQ(fx.plug->RetuneCount(), 0);
    // The manufacturer ID packs three characters into the low three bytes, the first one highest.
    EXPECT_EQ(fx.plug->GetMfrID(), ('Z' << 16) | ('V' << 8) | 'N');
    for (int lamp : {z70::kLampGain, z70::kLampTone, z70::kLampStereo, z70::kLampHiQuality})
        EXPECT_EQ(fx.lampFrame(lamp), 0) << lamp;
    // The host's first rate at the same value re-tunes nothing.
    fx.open();
    fx.rate(44100.0f);
    // Opening, the same rate and a power-on together must leave the re-tune count at zero.
    fx.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(fx.plug->RetuneCount(), 0);
}

TEST(Z70Plugin, RateChangesRetuneOnlyForANewUsableRate)
{
    Instance fx;
    fx.open();
    // A new rate re-tunes once and moves the channels to twice it: 48000 gives 96000.
    fx.rate(48000.0f);
    EXPECT_EQ(fx.plug->RetuneCount(), 1);
    EXPECT_EQ(fx.plug->Channel(0).rate, 96000.0);
    EXPECT_EQ(fx.plug->Channel(1).rate, 96000.0);
    fx.rate(48000.0f);
    EXPECT_EQ(fx.plug->RetuneCount(), 1);
    // Zero, negative, NaN and infinite rates are each refused: the host rate, the channel rate and
    // the re-tune count stay as they were.
    for (float bad : {0.0f, -44100.0f, NAN, INFINITY}) {
        fx.rate(bad);
        EXPECT_EQ(fx.plug->Rate(), 48000.0) << bad;
        EXPECT_EQ(fx.plug->Channel(0).rate, 96000.0) << bad;
    }
    EXPECT_EQ(fx.plug->RetuneCount(), 1);
    // The instance still plays after the refused rates.
    std::vector<float> in = Tone(4800, 220.0, 0.2, 48000.0), right = in, outL, outR;
    fx.process(in, right, outL, outR);
    EXPECT_TRUE(AllFinite(outL));
    EXPECT_GT(Peak(outL, 2400), 1e-3);
}

TEST(Z70Plugin, HiQualityDoublesTheFactorAndLightsItsLamp)
{
    Instance fx;
    fx.open();
    // The factor goes to 4, so each channel runs at 176400 Hz; this counts as a re-tune just as a
    // rate change does.
    fx.set(z70::kHiQuality, 1.0f);
    EXPECT_EQ(fx.plug->Factor(), 4);
    EXPECT_EQ(fx.plug->Channel(0).rate, 4 * 44100.0);
    EXPECT_EQ(fx.plug->Channel(1).rate, 4 * 44100.0);
    EXPECT_EQ(fx.plug->RetuneCount(), 1);
    EXPECT_EQ(fx.lampFrame(z70::kLampHiQuality), 1);
    fx.set(z70::kHiQuality, 0.0f);
    EXPECT_EQ(fx.plug->Factor(), 2);
    EXPECT_EQ(fx.plug->Channel(0).rate, 2 * 44100.0);
    EXPECT_EQ(fx.plug->RetuneCount(), 2);
    EXPECT_EQ(fx.lampFrame(z70::kLampHiQuality), 0);
    // Re-writing the same quality re-tunes nothing.
    fx.set(z70::kHiQuality, 0.0f);
    EXPECT_EQ(fx.plug->RetuneCount(), 2);
}

TEST(Z70Plugin, LampsFollowOnlyTheirOwnSwitch)
{
    struct Case {
        int param;
        int lamp;
    };
    const Case cases[] = {{z70::kGain, z70::kLampGain},
                          {z70::kTone, z70::kLampTone},
                          {z70::kStereo, z70::kLampStereo},
                          {z70::kHiQuality, z70::kLampHiQuality}};
    for (const Case& c : cases) {
        // A fresh instance per case starts with every lamp dark, so any lit lamp comes from this
        // case's switch alone.
        Instance fx;
        fx.set(c.param, 1.0f);
        for (const Case& other : cases)
            EXPECT_EQ(fx.lampFrame(other.lamp), other.lamp == c.lamp ? 1 : 0) << c.param << " " << other.lamp;
        fx.set(c.param, 0.0f);
        EXPECT_EQ(fx.lampFrame(c.lamp), 0) << c.param;
    }
}

TEST(Z70Plugin, ParametersReachBothChannelsWithTheirTapers)
{
    Instance fx;
    fx.open();
    struct Case {
        int param;
        float value;
        ChannelParam AmpChannel::*slot;
        double expected;
    };
    // Expected values after each taper: Input maps 0.3 to 0.0001 + 0.3 x 0.9999 = 0.30007, Output
    // 0.5 to 0.1, Drive 0.75 to 1.8 x 0.75 - 0.8 = 0.55, Bass 0.25 to 0.05; the LoMid, HiMid and
    // High values pass through unchanged.
    const Case cases[] = {
        {z70::kInput, 0.3f, &AmpChannel::Input, 0.0001 + 0.3 * 0.9999},   {z70::kOutput, 0.5f, &AmpChannel::Output, 0.1},
        {z70::kDrive, 0.75f, &AmpChannel::Drive, 0.55}, {z70::kBass, 0.25f, &AmpChannel::Bass, 0.05},
        {z70::kLoMid, 0.2f, &AmpChannel::LoMid, 0.2},   {z70::kHiMid, 0.9f, &AmpChannel::HiMid, 0.9},
        {z70::kHigh, 0.7f, &AmpChannel::High, 0.7},
    };
    for (const Case& c : cases) {
        fx.set(c.param, c.value);
        for (int side : {0, 1})
            EXPECT_NEAR((fx.plug->Channel(side).*c.slot).value, c.expected, 1e-6) << c.param << " side " << side;
    }
    // Stereo is off here, yet the right side must still receive both switches; Gain on also shows
    // as an Rg of 680e3 in its drive network.
    fx.set(z70::kGain, 1.0f);
    fx.set(z70::kTone, 1.0f);
    EXPECT_EQ(fx.plug->Channel(1).Gain.value, 1);
    EXPECT_EQ(fx.plug->Channel(1).Tone.value, 1);
    EXPECT_EQ(fx.plug->Channel(1).driveNetwork.Rg, 680e3);
}

TEST(Z70Plugin, IndexesOutsideTheTableChangeNothing)
{
    Instance fx;
    fx.open();
    fx.set(z70::kDrive, 0.8f);
    // The Drive value and the first three-band coefficient are kept to show that writes outside
    // the table move nothing.
    const double drive = fx.plug->Channel(0).Drive.value;
    const double b0 = fx.plug->Channel(0).threeBand.b[0];
    // Each index goes through both OnParamChange and setParameter; neither may change the kept
    // values or light the Gain lamp, and reading such an index back gives 0.
    for (int index : {-1, 11, 76, -76}) {
        fx.plug->OnParamChange(index);
        fx.set(index, 0.1f);
        EXPECT_EQ(fx.plug->Channel(0).Drive.value, drive) << index;
        EXPECT_EQ(fx.plug->Channel(0).threeBand.b[0], b0) << index;
        EXPECT_EQ(fx.lampFrame(z70::kLampGain), 0) << index;
    }
    EXPECT_EQ(fx.effect->getParameter(fx.effect, 11), 0.0f);
    EXPECT_EQ(fx.effect->getParameter(fx.effect, -1), 0.0f);
}

TEST(Z70Plugin, MonoIgnoresTheRightInputStereoProcessesIt)
{
    Instance fx;
    fx.open();
    // 8820 samples are 0.2 s at 44.1 kHz. In mono both outputs must be identical, and a second
    // instance fed silence on the right must give the same bits.
    std::vector<float> left = Tone(8820, 220.0, 0.3), right = Tone(8820, 330.0, 0.3), silent(8820, 0.0f);
    std::vector<float> outL, outR;
    fx.process(left, right, outL, outR);
    EXPECT_EQ(outL, outR);
    Instance other;
    other.open();
    std::vector<float> outL2, outR2;
    other.process(left, silent, outL2, outR2);
    EXPECT_EQ(outL, outL2); // the right input made no difference

    // Both instances switch to stereo at the same point of their history, so their left outputs
    // must still match while their right outputs follow different inputs.
    fx.set(z70::kStereo, 1.0f);
    other.set(z70::kStereo, 1.0f);
    fx.process(left, right, outL, outR);
    other.process(left, silent, outL2, outR2);
    EXPECT_EQ(outL, outL2); // the left side is the same in both
    std::vector<float> difference(outR.size());
    for (size_t i = 0; i < outR.size(); ++i)
        difference[i] = outR[i] - outR2[i];
    // Measured after the first 4410 samples, past the switch to stereo.
    EXPECT_GT(Peak(difference, 4410), 1e-2); // the right side follows its own input
}

TEST(Z70Plugin, NonFiniteSamplesCountAsSilenceAndZeroFramesDoNothing)
{
    Instance a, b;
    a.open();
    b.open();
    a.set(z70::kStereo, 1.0f);
    b.set(z70::kStereo, 1.0f);
    std::vector<float> x = Tone(4410, 220.0, 0.3), y = x;
    // NaN and both infinities at 100, 200 and 300 must give exactly the output that zeros there
    // give, on both sides.
    y[100] = NAN;
    y[200] = INFINITY;
    y[300] = -INFINITY;
    std::vector<float> clean = x;
    clean[100] = clean[200] = clean[300] = 0.0f;
    std::vector<float> outA, outA2, outB, outB2;
    a.process(y, y, outA, outA2);
    b.process(clean, clean, outB, outB2);
    EXPECT_TRUE(AllFinite(outA) && AllFinite(outA2));
    EXPECT_EQ(outA, outB);
    EXPECT_EQ(outA2, outB2);

    std::vector<float> none, outN, outN2;
    // A zero-frame call must change no state: a and b, which share the same history, must still
    // give the same bits for the next block.
    a.process(none, none, outN, outN2);
    a.process(x, x, outA, outA2);
    b.process(x, x, outB, outB2);
    EXPECT_EQ(outA, outB);
}

TEST(Z70Plugin, ItsOwnProcessingCountsNonFiniteDoublesAsSilence)
{
    // The layer already cleans the host's floats; the plug-in's own entry holds the same
    // promise for whatever calls it with doubles.
    Instance a, b;
    a.open();
    b.open();
    a.set(z70::kStereo, 1.0f);
    b.set(z70::kStereo, 1.0f);
    constexpr int kFrames = 2048;
    // Instance a gets NaN and infinities at 10, 20 and 30, b zeros there; the double entry must
    // give equal, finite outputs on both channels.
    std::vector<double> dirty(kFrames), clean(kFrames), outA[2], outB[2];
    for (int n = 0; n < kFrames; ++n)
        dirty[n] = clean[n] = 0.3 * std::sin(0.05 * n);
    dirty[10] = NAN;
    dirty[20] = INFINITY;
    dirty[30] = -INFINITY;
    clean[10] = clean[20] = clean[30] = 0.0;
    for (auto* out : {outA, outB})
        for (int c = 0; c < 2; ++c)
            out[c].assign(kFrames, 0.0);
    double* inA[2] = {dirty.data(), dirty.data()};
    double* inB[2] = {clean.data(), clean.data()};
    double* oA[2] = {outA[0].data(), outA[1].data()};
    double* oB[2] = {outB[0].data(), outB[1].data()};
    a.plug->ProcessDoubleReplacing(inA, oA, kFrames);
    b.plug->ProcessDoubleReplacing(inB, oB, kFrames);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(outA[c], outB[c]) << c;
        for (double v : outA[c])
            ASSERT_TRUE(std::isfinite(v));
    }
    // Zero and negative frame counts are only required to return; nothing is checked afterwards.
    a.plug->ProcessDoubleReplacing(inA, oA, 0);
    a.plug->ProcessDoubleReplacing(inA, oA, -5);
}

TEST(Z70Plugin, EverySettingPlaysFiniteAndAudible)
{
    // Sixteen instances cover Hi Quality, Tone and Gain each off and on and Drive at both ends,
    // all in stereo.
    for (int quality : {0, 1})
        for (int tone : {0, 1})
            for (int gain : {0, 1})
                for (float drive : {0.0f, 1.0f}) {
                    Instance fx;
                    fx.open();
                    fx.set(z70::kHiQuality, static_cast<float>(quality));
                    fx.set(z70::kTone, static_cast<float>(tone));
                    fx.set(z70::kGain, static_cast<float>(gain));
                    fx.set(z70::kDrive, drive);
                    fx.set(z70::kStereo, 1.0f);
                    // The right input is ten times quieter than the left, hence its lower
                    // audibility bound of 1e-4.
                    std::vector<float> left = Tone(8820, 110.0, 0.5), right = Tone(8820, 165.0, 0.05), outL, outR;
                    fx.process(left, right, outL, outR);
                    ASSERT_TRUE(AllFinite(outL) && AllFinite(outR));
                    EXPECT_GT(Peak(outL, 4410), 1e-3) << quality << tone << gain << drive;
                    EXPECT_GT(Peak(outR, 4410), 1e-4) << quality << tone << gain << drive;
                    // An upper bound of 10 on the left peak catches runaway gain as well as
                    // non-finite output.
                    EXPECT_LT(Peak(outL), 10.0);
                    // A rate change in the middle of playback keeps it playing.
                    fx.rate(96000.0f);
                    fx.process(left, right, outL, outR);
                    ASSERT_TRUE(AllFinite(outL) && AllFinite(outR));
                    EXPECT_GT(Peak(outL, 4410), 1e-3);
                }
}

} // namespace
