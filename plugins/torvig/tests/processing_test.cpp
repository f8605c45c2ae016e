// The Torvig's parameters, channel memories and audio callback, driven as the host's calls
// reach the object.
#include "torvig_test_support.h"

#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace torvig;
using namespace torvigtest;

// Views program 0's record as raw bytes so that tests can read floats at fixed offsets. From these
// checks, channel 1's memory starts at 76 and channel 2's at 116, with Low at +12 and Stack at
// +32.
const unsigned char* recordBytes(const Pelvo& fx) { return reinterpret_cast<const unsigned char*>(&fx.program(0)); }

TEST(TorvigParameterTest, NamesDisplaysAndLabels)
{
    auto fx = makeTorvig();
    const char* names[13] = {"Input", "Channel", "Rhythm/Lead", "Drive",    "Stack",       "Low",       "Mid",
                             "High",  "Contour", "Presence",    "Volume",   "Mono/Stereo", "LowQ/HighQ"};
    for (VstInt32 i = 0; i < 13; ++i) {
        char text[32];
        // Filling the buffer with 0x5A beforehand means an untouched first byte proves that
        // getParameterLabel wrote nothing.
        std::memset(text, 0x5A, sizeof text);
        fx->getParameterName(i, text);
        EXPECT_STREQ(text, names[i]);
        std::memset(text, 0x5A, sizeof text);
        fx->getParameterLabel(i, text);
        EXPECT_EQ(text[0], 0x5A) << "label " << i;
    }
    char text[32];
    // Volume's default of 0.5 displays with six decimals.
    fx->getParameterDisplay(kParamVolume, text);
    EXPECT_STREQ(text, "0.500000");
    std::memset(text, 0x5A, sizeof text);
    // Indexes 13 and -1 lie outside the 13 parameters, so name and display must all leave the
    // buffer exactly as it was filled, and getParameter must return 0.
    fx->getParameterName(13, text);
    fx->getParameterDisplay(13, text);
    fx->getParameterDisplay(-1, text);
    EXPECT_EQ(text[0], 0x5A);
    EXPECT_EQ(fx->getParameter(13), 0.0f);
    EXPECT_EQ(fx->getParameter(-1), 0.0f);
}

TEST(TorvigParameterTest, ChannelSwitchRecallsEachMemory)
{
    auto fx = makeTorvig();
    // Channel 2's memory loads at once with every knob at 0.5. Its drive target is the raw knob,
    // so 0.5 gives 0.5.
    fx->setParameter(kParamChannel, 1.0f);
    EXPECT_TRUE(fx->channel2Active());
    EXPECT_EQ(fx->driveTargetValue(), 0.5);
    for (VstInt32 knob : {kParamInput, kParamDrive, kParamLow, kParamMid, kParamHigh, kParamContour, kParamVolume,
                          kParamPresence})
        EXPECT_EQ(fx->getParameter(knob), 0.5f) << knob;
    EXPECT_EQ(fx->getParameter(kParamRhythmLead), 0.0f);
    EXPECT_EQ(fx->getParameter(kParamStack), 0.0f);

    // Low turned on channel 2 changes channel 2's memory only.
    fx->setParameter(kParamLow, 0.9f);
    fx->setParameter(kParamStack, 1.0f);
    // Low goes to 128 (channel 2) while 88 (channel 1) keeps 0.5. Stack does the same, 1 at 148
    // and 0 at 108.
    EXPECT_EQ(readFloat(recordBytes(*fx), 128), 0.9f);
    EXPECT_EQ(readFloat(recordBytes(*fx), 88), 0.5f);
    EXPECT_EQ(readFloat(recordBytes(*fx), 148), 1.0f);
    EXPECT_EQ(readFloat(recordBytes(*fx), 108), 0.0f);

    fx->setParameter(kParamChannel, 0.0f);
    EXPECT_FALSE(fx->channel2Active());
    // Back on channel 1, its drive of 0.5 maps to 0.0929457 again, and the shown Low and Stack are
    // channel 1's values.
    EXPECT_NEAR(fx->driveTargetValue(), 0.0929457, 5e-8);
    EXPECT_EQ(fx->getParameter(kParamLow), 0.5f);
    EXPECT_EQ(fx->getParameter(kParamStack), 0.0f);
    // The record's Low slot mirrors the active channel, not the last value written.
    EXPECT_EQ(fx->program(0).values[kSlotLow], 0.5f);
    // A Channel value of 0.7 selects channel 2, which brings back Low 0.9 and Stack 1.
    fx->setParameter(kParamChannel, 0.7f);
    EXPECT_EQ(fx->getParameter(kParamLow), 0.9f);
    EXPECT_EQ(fx->getParameter(kParamStack), 1.0f);
    // Mono/Stereo and LowQ/HighQ belong to no memory.
    fx->setParameter(kParamStereo, 1.0f);
    fx->setParameter(kParamChannel, 0.0f);
    EXPECT_EQ(fx->getParameter(kParamStereo), 1.0f);
}

TEST(TorvigParameterTest, DerivedValuesFollowTheKnobs)
{
    auto fx = makeTorvig();
    struct Case {
        VstInt32 index;
        float value;
        double contourGain, driveTarget;
    };
    // The rows run in order on one instance, so each row's expected values carry the earlier
    // writes. After Contour reaches 1, its gain of 3.3338759 stays while Drive moves.
    const Case cases[] = {
        {kParamContour, 0.0f, 1.0296019, 0.0929457}, {kParamContour, 1.0f, 3.3338759, 0.0929457},
        {kParamDrive, 1.0f, 3.3338759, 0.969577},    {kParamDrive, 0.0f, 3.3338759, 0.0097937},
    };
    for (const Case& c : cases) {
        fx->setParameter(c.index, c.value);
        EXPECT_NEAR(fx->contourGainValue(), c.contourGain, 5e-8) << c.index << " " << c.value;
        EXPECT_NEAR(fx->driveTargetValue(), c.driveTarget, 5e-7) << c.index << " " << c.value;
    }
}

TEST(TorvigParameterTest, UnusableWritesStoreNothing)
{
    auto fx = makeTorvig();
    const TorvigProgramRecord before = fx->program(0);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    // NaN and both infinities go to all 13 parameters, plus two out-of-range indexes. The record
    // must stay byte-identical, and no redesign may be requested, even though any finite
    // LowQ/HighQ write would ask for one.
    for (float v : bad)
        for (VstInt32 i = 0; i < 13; ++i)
            fx->setParameter(i, v);
    fx->setParameter(13, 0.3f);
    fx->setParameter(-5, 0.3f);
    EXPECT_EQ(std::memcmp(&fx->program(0), &before, sizeof before), 0);
    EXPECT_EQ(fx->getParameter(kParamInput), 0.5f);
    EXPECT_FALSE(fx->redesignRequested());
}

TEST(TorvigProcessingTest, RatesChooseTheFactor)
{
    struct Case {
        float rate;
        int lowQ, highQ;
    };
    // Below 50000 Hz, LowQ gives 4x and HighQ 8x. From 50000 Hz up, these halve to 2x and 4x.
    // setSampleRate applies the quality just written at once.
    const Case cases[] = {{44100.0f, 4, 8}, {48000.0f, 4, 8}, {49999.0f, 4, 8},
                          {50000.0f, 2, 4}, {88200.0f, 2, 4}, {96000.0f, 2, 4}};
    auto fx = makeTorvig();
    for (const Case& c : cases) {
        fx->setParameter(kParamHighQuality, 0.0f);
        fx->setSampleRate(c.rate);
        EXPECT_EQ(fx->getOversamplingFactor(), c.lowQ) << c.rate;
        fx->setParameter(kParamHighQuality, 1.0f);
        fx->setSampleRate(c.rate);
        EXPECT_EQ(fx->getOversamplingFactor(), c.highQ) << c.rate;
        EXPECT_DOUBLE_EQ(fx->getOversampledRate(), static_cast<double>(c.highQ) * c.rate);
    }
    // Rates no host should send change nothing.
    fx->setSampleRate(48000.0f);
    // Zero, negative, NaN and infinite rates keep 48000 Hz and its 8x rate of 384000 Hz from the
    // last HighQ setting.
    for (float bad : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        fx->setSampleRate(bad);
        EXPECT_EQ(fx->getSampleRate(), 48000.0f);
        EXPECT_DOUBLE_EQ(fx->getOversampledRate(), 8 * 48000.0);
    }
}

TEST(TorvigProcessingTest, QualitySwitchRedesignsAtTheNextSample)
{
    auto fx = makeTorvig();
    Block b(16);
    fillSignal(b, 0);
    // The write only flags a redesign. The factor stays 4 until processReplacing gets a block of
    // at least one frame.
    fx->setParameter(kParamHighQuality, 1.0f);
    EXPECT_TRUE(fx->redesignRequested());
    EXPECT_EQ(fx->getOversamplingFactor(), 4);
    fx->processReplacing(b.inputs, b.outputs, 0);
    EXPECT_TRUE(fx->redesignRequested()) << "an empty block acts on nothing";
    fx->processReplacing(b.inputs, b.outputs, 1);
    EXPECT_FALSE(fx->redesignRequested());
    EXPECT_EQ(fx->getOversamplingFactor(), 8);
    // An unchanged value still asks for a redesign.
    fx->setParameter(kParamHighQuality, 1.0f);
    EXPECT_TRUE(fx->redesignRequested());
}

// A switch written while a redesign runs, after it read the switch, is acted on all the same.
class InterruptedRedesign : public Pelvo {
public:
    InterruptedRedesign() : Pelvo(quietHost) {}
    // A one-shot flag: the next designSides clears it and writes HighQ on from inside the
    // redesign.
    bool armed = false;

protected:
    // The write happens before the base design runs, so the request arrives while a redesign is
    // already under way.
    void designSides(double rate, double period) override
    {
        if (armed) {
            armed = false;
            setParameter(kParamHighQuality, 1.0f);
        }
        Pelvo::designSides(rate, period);
    }
};

TEST(TorvigProcessingTest, ARequestDuringARedesignIsNotLost)
{
    InterruptedRedesign fx;
    // The LowQ write leaves a redesign pending, so the first block calls designSides. The nested
    // HighQ write must still leave the engine at 8x, at the default 44100 Hz, with no request
    // outstanding.
    fx.setParameter(kParamHighQuality, 0.0f);
    fx.armed = true;
    Block b(8);
    fillSignal(b, 0);
    fx.processReplacing(b.inputs, b.outputs, b.frames());
    EXPECT_FALSE(fx.armed);
    EXPECT_EQ(fx.getOversamplingFactor(), 8);
    EXPECT_FALSE(fx.redesignRequested());
}

TEST(TorvigProcessingTest, SmoothedValuesGlideFromTheirStart)
{
    auto fx = makeTorvig();
    Block one(1);
    fx->processReplacing(one.inputs, one.outputs, 1);
    // Exact equality pins a one-pole step of 0.001 from the start value 0.5 toward the target
    // 1.0001. After 5000 samples, 0.5 × 0.999^5000 ≈ 0.0034 remains, inside 0.005. Drive's 0.407
    // gap shrinks to about 0.0027, inside 0.003.
    EXPECT_EQ(fx->smoothedInputGain(), 0.001 * 1.0001 + 0.999 * 0.5);
    Block b(4999);
    fx->processReplacing(b.inputs, b.outputs, b.frames());
    EXPECT_NEAR(fx->smoothedInputGain(), 1.0001, 0.005);
    EXPECT_NEAR(fx->smoothedDrive(), 0.0929457, 0.003);
    // A program change does not reset them.
    const double gain = fx->smoothedInputGain();
    fx->setProgram(5);
    EXPECT_EQ(fx->smoothedInputGain(), gain);
}

TEST(TorvigProcessingTest, MonoCopiesTheLeftResultAndVolumeZeroIsSilence)
{
    auto fx = makeTorvig();
    Block b(512, 7.0f);
    fillSignal(b, 0);
    fx->processReplacing(b.inputs, b.outputs, b.frames());
    // The default mode is mono, so the right output must equal the left one sample for sample.
    EXPECT_EQ(b.out[0], b.out[1]);
    float peak = 0.0f;
    for (float v : b.out[0])
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 1e-4f);
    // Volume 0 must give exact 0.0f on both outputs, not merely small values.
    fx->setParameter(kParamVolume, 0.0f);
    fillSignal(b, 512);
    fx->processReplacing(b.inputs, b.outputs, b.frames());
    for (int c = 0; c < 2; ++c)
        for (float v : b.out[c])
            ASSERT_EQ(v, 0.0f);
}

// Every channel, stack, quality and mode sounds, stays finite and differs from the others.
TEST(TorvigProcessingTest, EveryVariantSoundsAndStaysFinite)
{
    // Each of the 32 combinations renders on a fresh instance and must differ from every earlier
    // render, so a switch that changed nothing would fail.
    std::vector<std::vector<float>> results;
    for (float channel : {0.0f, 1.0f})
        for (float stack : {0.0f, 1.0f})
            for (float lead : {0.0f, 1.0f})
                for (float quality : {0.0f, 1.0f})
                    for (float stereo : {0.0f, 1.0f}) {
                        auto fx = makeTorvig();
                        fx->setParameter(kParamChannel, channel);
                        fx->setParameter(kParamStack, stack);
                        fx->setParameter(kParamRhythmLead, lead);
                        fx->setParameter(kParamHighQuality, quality);
                        fx->setParameter(kParamStereo, stereo);
                        const std::vector<float> out = render(*fx, 8);
                        double energy = 0.0;
                        for (float v : out) {
                            ASSERT_TRUE(std::isfinite(v));
                            energy += static_cast<double>(v) * v;
                        }
                        EXPECT_GT(energy, 1e-6) << channel << stack << lead << quality << stereo;
                        for (const auto& other : results)
                            EXPECT_NE(other, out);
                        results.push_back(out);
                    }
}

// A sample that is not finite enters as silence; everything else is unchanged.
TEST(TorvigProcessingTest, NonFiniteInputActsAsSilence)
{
    auto a = makeTorvig(), b = makeTorvig();
    a->setParameter(kParamStereo, 1.0f);
    b->setParameter(kParamStereo, 1.0f);
    Block x(256), y(256);
    fillSignal(x, 0);
    fillSignal(y, 0);
    // The two stereo instances get the same signal except where a has NaN or infinity and b has 0.
    // Bit-equal outputs on both sides show that the bad samples reach no state that shapes later
    // output.
    x.in[0][100] = std::numeric_limits<float>::quiet_NaN();
    x.in[1][7] = std::numeric_limits<float>::infinity();
    y.in[0][100] = 0.0f;
    y.in[1][7] = 0.0f;
    a->processReplacing(x.inputs, x.outputs, 256);
    b->processReplacing(y.inputs, y.outputs, 256);
    EXPECT_EQ(x.out[0], y.out[0]);
    EXPECT_EQ(x.out[1], y.out[1]);
}

TEST(TorvigProcessingTest, TheStackNotInUseKeepsItsState)
{
    auto fx = makeTorvig();
    render(*fx, 2);
    // Copies of stack 0's state are taken after two renders. Once stack 1 runs, stack 0 must stay
    // bit-identical while stack 1's s0 has moved off 0.
    const ToneStack kept = fx->side(0).toneStack0;
    const PotRCStage keptPresence = fx->side(0).presence0;
    fx->setParameter(kParamStack, 1.0f);
    render(*fx, 2);
    EXPECT_EQ(std::memcmp(&kept, &fx->side(0).toneStack0, sizeof kept), 0);
    EXPECT_EQ(std::memcmp(&keptPresence, &fx->side(0).presence0, sizeof keptPresence), 0);
    EXPECT_NE(fx->side(0).toneStack1.s0, 0.0);
}

} // namespace

namespace {

// Records every setParameter call, nested ones included, in the order they are made.
class CallLog : public torvig::Pelvo {
public:
    CallLog() : Pelvo(torvigtest::quietHost) {}
    std::vector<VstInt32> calls;
    // Because the log is kept by an override, the recorded order shows the base routing its own
    // recall and replay writes through this virtual.
    void setParameter(VstInt32 index, float value) override
    {
        calls.push_back(index);
        Pelvo::setParameter(index, value);
    }
};

TEST(TorvigParameterTest, RecallAndProgramReplayOrder)
{
    using namespace torvig;
    CallLog fx;
    // A Channel write recalls its memory every time, also without a change.
    const std::vector<VstInt32> recall = {kParamChannel, kParamInput, kParamDrive,   kParamRhythmLead,
                                          kParamLow,     kParamMid,   kParamHigh,    kParamContour,
                                          kParamStack,   kParamVolume, kParamPresence};
    // The Channel write logs itself, then rewrites its memory's ten knobs in recall order, even
    // though the channel does not change.
    fx.setParameter(kParamChannel, 0.0f);
    EXPECT_EQ(fx.calls, recall);
    fx.calls.clear();
    // setProgram logs Input and Drive, then Channel with its full recall, then the slots again
    // from Rhythm/Lead through Presence, and finally Mono/Stereo and LowQ/HighQ: 23 calls in all.
    fx.setProgram(3);
    std::vector<VstInt32> replay = {kParamInput, kParamDrive};
    replay.insert(replay.end(), recall.begin(), recall.end());
    for (VstInt32 i : {kParamRhythmLead, kParamLow, kParamMid, kParamHigh, kParamContour, kParamStack, kParamVolume,
                       kParamPresence, kParamStereo, kParamHighQuality})
        replay.push_back(i);
    EXPECT_EQ(fx.calls, replay);
}

} // namespace
