// The Zolvend plug-in from inside: construction, programs and chunks, parameters, the rate
// design and the signal chain's switches, smoothing and factor changes.
#include "zolvend_test_support.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testing/rate_call_race.h"

namespace {

using namespace zolvend;
using zolvendtest::Block;
using zolvendtest::makeZolvend;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Construction designs at factor 2 and the default 44100 rate, so each network's K is 2 × 2 ×
// 44100. The network histories are preset to the side's stage operating points rather than to
// zero.
TEST(ZolvendObject, ConstructionLeavesProgramZeroAtFactorTwoWithNetworksAtRest)
{
    auto fx = makeZolvend();
    EXPECT_EQ(fx->runningFactor(), 2);
    EXPECT_EQ(fx->getProgram(), 0);
    EXPECT_FALSE(fx->redesignPending());
    EXPECT_EQ(fx->getVendorVersion(), 1000);
    for (int s = 0; s < 2; ++s) {
        const OperatingPoints& op = fx->operatingPoints(s);
        EXPECT_NEAR(op.stage[0], 3.87299218, 1e-6);
        EXPECT_NEAR(op.stage[1], 3.9651, 5e-5);
        EXPECT_NEAR(op.stage[2], 5.6706, 5e-5);
        const ZolvendSideState& side = fx->side(s);
        EXPECT_EQ(side.gainNetwork.x1, op.stage[0]);
        EXPECT_EQ(side.gainNetwork.x2, op.stage[0]);
        for (double h : side.toneNetwork.x)
            EXPECT_EQ(h, op.stage[2]);
        EXPECT_EQ(side.dcXPrev, op.stage[1]);
        EXPECT_EQ(side.gainNetwork.K, 2.0 * 88200.0);
    }
    // Only the tone networks' C4 differs between the sides.
    EXPECT_NE(fx->side(0).toneNetwork.withAD[4], fx->side(1).toneNetwork.withAD[4]);
    // The tone network's D1 contains the term C4 × R4. With R4 = 100000 and C4 of 2.8e-9 on the
    // left against 2.2e-9 on the right, the sides' D1 differ by exactly that product's difference.
    EXPECT_NEAR(fx->side(0).toneNetwork.fixedD[1] - fx->side(1).toneNetwork.fixedD[1], (2.8e-9 - 2.2e-9) * 100000.0,
                1e-15);
}

TEST(ZolvendObject, ASideWithANonFiniteStateRestartsFromRest)
{
    auto fx = makeZolvend();
    ZolvendSideState side = fx->side(1);
    ASSERT_TRUE(side.stateIsFinite());
    const OperatingPoints& op = fx->operatingPoints(1);
    // The three cases poison different parts of the state: the tone output history, stage 2 and
    // the downsampler history. Restarting at the construction rate of 2 × 44100 must bring back
    // the fresh side's own values, not merely finite ones.
    for (int which = 0; which < 3; ++which) {
        ZolvendSideState poisoned = side;
        if (which == 0)
            poisoned.toneNetwork.y[2] = kNaN;
        else if (which == 1)
            poisoned.stage2.Vk = kInf;
        else
            poisoned.stage3Down.outputHistory[1] = kNaN;
        EXPECT_FALSE(poisoned.stateIsFinite()) << which;
        poisoned.restart(2.0 * 44100.0, op, kRightToneC4);
        EXPECT_TRUE(poisoned.stateIsFinite()) << which;
        EXPECT_EQ(poisoned.stage2.Vk, fx->side(1).stage2.Vk) << which;
        EXPECT_EQ(poisoned.toneNetwork.x[0], op.stage[2]) << which;
    }
}

TEST(ZolvendPrograms, NamesAreBoundedByTheirField)
{
    auto fx = makeZolvend();
    char longName[] = "abcdefghijklmnopqrstuvwxyz1234";
    fx->setProgramName(longName);
    // setProgramName keeps only 23 characters, leaving room for a terminator in the 24-byte field.
    EXPECT_EQ(std::string(fx->program(0).name), "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(fx->program(0).values[kParamGain], 0.5f);
    char text[64];
    std::memset(text, 'x', sizeof text);
    // Indices outside 0..9 return false and leave the buffer untouched, as the 'x' still in
    // text[0] shows.
    EXPECT_FALSE(fx->getProgramNameIndexed(0, 10, text));
    EXPECT_FALSE(fx->getProgramNameIndexed(0, -1, text));
    EXPECT_EQ(text[0], 'x');
    ASSERT_TRUE(fx->getProgramNameIndexed(0, 0, text));
    EXPECT_STREQ(text, "abcdefghijklmnopqrstuvw");

    // A bank whose names fill their whole field: read back 24 characters, no more.
    void* data = nullptr;
    // A bank is 10 records of 48 bytes each: a 24-byte name followed by the six float values.
    ASSERT_EQ(fx->getChunk(&data, false), 480);
    std::vector<unsigned char> bank(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + 480);
    // Each name fills its whole field with no terminator, so reading it back checks that the copy
    // stops at the field's end.
    for (int r = 0; r < 10; ++r)
        std::memset(bank.data() + 48 * r, 'A' + r, 24);
    ASSERT_EQ(fx->setChunk(bank.data(), 480, false), 1);
    std::memset(text, 'x', sizeof text);
    fx->getProgramName(text);
    EXPECT_EQ(std::string(text), std::string(24, 'A'));
    ASSERT_TRUE(fx->getProgramNameIndexed(0, 9, text));
    EXPECT_EQ(std::string(text), std::string(24, 'J'));
}

TEST(ZolvendPrograms, ChunkCopiesAndRecallsThroughEveryParameter)
{
    auto fx = makeZolvend();
    ZolvendProgramRecord record = {};
    std::strcpy(record.name, "Lead");
    // The values in parameter order are Gain 1, Tone 0, Volume 0.25, Power 0, Oversampling 0.6 and
    // Stereo 1. The targets checked below follow from the mappings in MappingOfEveryParameter.
    const float values[6] = {1.0f, 0.0f, 0.25f, 0.0f, 0.6f, 1.0f};
    std::memcpy(record.values, values, sizeof values);
    fx->setProgram(2);
    // With isPreset true, the single 48-byte record goes into the current program, 2, and is
    // applied at once.
    ASSERT_EQ(fx->setChunk(&record, 48, true), 1);
    EXPECT_EQ(fx->getProgram(), 2);
    EXPECT_NEAR(fx->gainTargetValue(), 0.9993, 1e-12);
    EXPECT_NEAR(fx->toneTargetValue(), 0.999, 1e-12);
    EXPECT_FALSE(fx->isPowerOn());
    EXPECT_TRUE(fx->isStereoOn());
    // The program's setSampleRate adopts the 4x that 0.6 asks for, and stores its 0.5.
    EXPECT_EQ(fx->runningFactor(), 4);
    EXPECT_FALSE(fx->redesignPending());
    EXPECT_EQ(fx->program(2).values[kParamOversampling], 0.5f);
    EXPECT_EQ(fx->program(0).values[kParamGain], 0.5f);
    // A refused chunk, a program index outside 0..9: nothing changes.
    EXPECT_EQ(fx->setChunk(&record, 47, true), 0);
    EXPECT_EQ(fx->setChunk(nullptr, 48, true), 0);
    fx->setProgram(-1);
    fx->setProgram(10);
    EXPECT_EQ(fx->getProgram(), 2);
    EXPECT_EQ(fx->program(0).values[kParamGain], 0.5f);
}

TEST(ZolvendParameters, MappingOfEveryParameter)
{
    struct Case {
        VstInt32 index;
        float value;
        double gain, tone, volume; // expected targets; NAN: not checked
    };
    const double n = NAN;
    // Gain maps 0..1 onto 0.0001..0.9993 and reads 0.9999 at 2. Volume holds 0.9993 at 2 and at
    // 1e30, and 0 at -1. Tone becomes 1 - value, kept within 0.001..0.999, so 0.25 gives 0.75.
    const Case cases[] = {
        {kParamGain, 0.0f, 0.0001, n, n},  {kParamGain, 1.0f, 0.9993, n, n},   {kParamGain, 0.5f, 0.112725, n, n},
        {kParamGain, 2.0f, 0.9999, n, n},  {kParamTone, 0.0f, n, 0.999, n},    {kParamTone, 1.0f, n, 0.001, n},
        {kParamTone, 0.25f, n, 0.75, n},   {kParamVolume, 0.0f, n, n, 0.0},    {kParamVolume, 1.0f, n, n, 0.9993},
        {kParamVolume, 0.5f, n, n, 0.112725}, {kParamVolume, 2.0f, n, n, 0.9993},   {kParamVolume, -1.0f, n, n, 0.0},
        {kParamVolume, 1e30f, n, n, 0.9993},
    };
    for (const Case& c : cases) {
        auto fx = makeZolvend();
        fx->setParameter(c.index, c.value);
        // getParameter returns the raw value even where the target is limited, as at 2 or 1e30.
        EXPECT_EQ(fx->getParameter(c.index), c.value);
        if (!std::isnan(c.gain))
            EXPECT_NEAR(fx->gainTargetValue(), c.gain, 1e-12) << c.value;
        else if (!std::isnan(c.tone))
            EXPECT_NEAR(fx->toneTargetValue(), c.tone, 1e-12) << c.value;
        else
            EXPECT_NEAR(fx->volumeTargetValue(), c.volume, 1e-12) << c.value;
    }

    auto fx = makeZolvend();
    struct Switch {
        float value;
        bool on;
    };
    // A switch is on from 0.5 upward, so 0.4999 turns it off.
    for (const Switch& s : {Switch{0.5f, true}, Switch{0.4999f, false}, Switch{1.0f, true}, Switch{0.0f, false}}) {
        fx->setParameter(kParamPower, s.value);
        fx->setParameter(kParamStereo, s.value);
        EXPECT_EQ(fx->isPowerOn(), s.on) << s.value;
        EXPECT_EQ(fx->isStereoOn(), s.on) << s.value;
    }
    // An index past the parameter count, or a negative one, reads as 0.
    EXPECT_EQ(fx->getParameter(7), 0.0f);
    EXPECT_EQ(fx->getParameter(-1), 0.0f);
    char text[16];
    std::memset(text, 'x', sizeof text);
    fx->getParameterName(4, text);
    fx->getParameterDisplay(4, text);
    fx->getParameterLabel(0, text);
    fx->getParameterName(6, text);
    EXPECT_EQ(text[0], 'x');
    fx->getParameterName(2, text);
    EXPECT_STREQ(text, "Volume");
}

TEST(ZolvendParameters, OversamplingThresholdsCompareFloats)
{
    struct Case {
        float value;
        int factor;
        float stored;
    };
    // Below 0.3f the request is 2x, from 0.3f to 0.6f it is 4x, and above 0.6f it is 8x. The
    // stored value snaps to 0, 0.5 or 1, so 0.61 stores 1 and -3 stores 0.
    const Case cases[] = {{0.29f, 2, 0.0f}, {0.3f, 4, 0.5f}, {0.6f, 4, 0.5f}, {0.61f, 8, 1.0f},
                          {0.0f, 2, 0.0f},  {1.0f, 8, 1.0f}, {-3.0f, 2, 0.0f}, {7.0f, 8, 1.0f}};
    for (const Case& c : cases) {
        auto fx = makeZolvend();
        fx->setParameter(kParamOversampling, c.value);
        EXPECT_EQ(fx->requestedOversamplingFactor(), c.factor) << c.value;
        EXPECT_EQ(fx->getParameter(kParamOversampling), c.stored) << c.value;
        // The snapped value is also written into the current program, not only into the live
        // parameter.
        EXPECT_EQ(fx->program(0).values[kParamOversampling], c.stored) << c.value;
    }
}

TEST(ZolvendParameters, NonFiniteValuesAreIgnored)
{
    auto fx = makeZolvend();
    for (VstInt32 i = 0; i < kParamCount; ++i)
        for (float bad : {kNaN, kInf, -kInf})
            fx->setParameter(i, bad);
    // These are the defaults in parameter order. None of the NaN or infinite writes changed a
    // value or asked for a redesign.
    const float defaults[6] = {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f};
    for (VstInt32 i = 0; i < kParamCount; ++i) {
        EXPECT_EQ(fx->getParameter(i), defaults[i]) << i;
        EXPECT_EQ(fx->program(0).values[i], defaults[i]) << i;
    }
    EXPECT_FALSE(fx->redesignPending());
}

TEST(ZolvendRate, RatesThatAreNoRatesKeepTheDesign)
{
    auto fx = makeZolvend();
    fx->setSampleRate(48000.0f);
    const double k = fx->side(0).gainNetwork.K;
    // Zero, negative, NaN and infinite rates are dropped before any design, so K and the reported
    // rate keep their 48000 values.
    for (float bad : {0.0f, -48000.0f, kNaN, kInf}) {
        fx->setSampleRate(bad);
        EXPECT_EQ(fx->getSampleRate(), 48000.0f);
        EXPECT_EQ(fx->side(0).gainNetwork.K, k);
    }
    // K is 2 × factor × rate, here the default factor 2 at 48000.
    EXPECT_EQ(k, 2.0 * 2.0 * 48000.0);
}

TEST(ZolvendChain, FactorChangeTakesEffectAtTheNextProcessedFrame)
{
    auto fx = makeZolvend();
    Block b(64);
    b.fill(0);
    fx->processReplacing(b.inputs, b.outputs, 64);
    // After one block of the nonzero signal, the upsampler's history is nonzero.
    const float history = fx->side(0).stage1Up.outputHistory[0];
    fx->setParameter(kParamOversampling, 1.0f);
    // The request only marks a redesign; the running factor changes inside the next
    // processReplacing.
    EXPECT_EQ(fx->runningFactor(), 2);
    EXPECT_TRUE(fx->redesignPending());
    fx->processReplacing(b.inputs, b.outputs, 1);
    EXPECT_EQ(fx->runningFactor(), 8);
    EXPECT_FALSE(fx->redesignPending());
    // After the redesign, K is 2 × 8 × 44100.
    EXPECT_EQ(fx->side(0).gainNetwork.K, 2.0 * 8.0 * 44100.0);
    // The resampler carried its history into the new factor: the frame's input was 0.
    EXPECT_EQ(b.in[0][0], 0.0f);
    // fill(0) starts at sin(0) = 0 in both partials. A nonzero history after that frame therefore
    // means the history was carried over, not cleared by the redesign.
    EXPECT_NE(history, 0.0f);
    EXPECT_NE(fx->side(0).stage1Up.outputHistory[0], 0.0f);

    // With Power off nothing runs, the redesign included: it waits for the next live frame.
    fx->setParameter(kParamPower, 0.0f);
    fx->setParameter(kParamOversampling, 0.5f);
    // With Power off, each frame is bypassed before the pending redesign could run, so the factor
    // stays 8 until Power is back.
    fx->processReplacing(b.inputs, b.outputs, 16);
    EXPECT_EQ(fx->runningFactor(), 8);
    fx->setParameter(kParamPower, 1.0f);
    fx->processReplacing(b.inputs, b.outputs, 1);
    EXPECT_EQ(fx->runningFactor(), 4);
}

TEST(ZolvendChain, PowerOffCopiesTheLeftInputToBothOutputs)
{
    auto fx = makeZolvend();
    fx->setParameter(kParamStereo, 1.0f);
    fx->setParameter(kParamPower, 0.0f);
    Block b(128, 9.0f);
    b.fill(0);
    // The side state is copied before processing and compared byte for byte afterwards: the bypass
    // must not touch any of it.
    const ZolvendSideState before = fx->side(0);
    fx->processReplacing(b.inputs, b.outputs, 128);
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(b.out[0][i], b.in[0][i]) << i;
        EXPECT_EQ(b.out[1][i], b.in[0][i]) << i;
    }
    EXPECT_EQ(std::memcmp(&before, &fx->side(0), sizeof before), 0);
}

TEST(ZolvendChain, StereoSwitchAndTheFadeIn)
{
    for (int factor : {2, 4, 8}) {
        auto mono = makeZolvend();
        auto stereo = makeZolvend();
        const float choice = factor == 2 ? 0.0f : factor == 4 ? 0.5f : 1.0f;
        mono->setParameter(kParamOversampling, choice);
        stereo->setParameter(kParamOversampling, choice);
        stereo->setParameter(kParamStereo, 1.0f);
        Block m(2048), s(2048);
        m.fill(0);
        s.fill(0);
        // The same input on both sides of the stereo instance.
        s.in[1] = s.in[0];
        mono->processReplacing(m.inputs, m.outputs, 2048);
        stereo->processReplacing(s.inputs, s.outputs, 2048);
        // Mono leaves both outputs equal, and matches the stereo instance's left side sample for
        // sample.
        EXPECT_EQ(m.out[0], m.out[1]) << factor;
        EXPECT_EQ(s.out[0], m.out[0]) << factor;
        double difference = 0.0, level = 0.0;
        // Only the second half is measured, so the volume fade-in has mostly passed.
        for (int i = 1024; i < 2048; ++i) {
            difference = std::max(difference, std::fabs(static_cast<double>(s.out[1][i]) - s.out[0][i]));
            level = std::max(level, std::fabs(static_cast<double>(s.out[0][i])));
        }
        // The sides differ only a little: there must be some difference, yet less than half the
        // peak level.
        EXPECT_GT(difference, 0.0) << factor;
        EXPECT_LT(difference, 0.5 * level) << factor;
        // The volume ramps up from silence: 1 - 0.999^n of its target after n samples.
        const double first = std::fabs(m.out[0][0]);
        // volumeSmoothed starts at 0 and after the first sample holds 0.001 × target. The first
        // output is therefore about a thousandth of the later level.
        EXPECT_LT(first, 1e-3 * level) << factor;
        EXPECT_GT(level, 0.01) << factor;
    }
}

// Also with Power off: the bypass hands the host no infinity or NaN either.
TEST(ZolvendChain, NonFiniteSamplesEnterAsSilence)
{
    for (float power : {1.0f, 0.0f}) {
        auto poisoned = makeZolvend();
        auto clean = makeZolvend();
        for (auto* fx : {poisoned.get(), clean.get()}) {
            fx->setParameter(kParamStereo, 1.0f);
            fx->setParameter(kParamPower, power);
        }
        Block p(512), c(512);
        p.fill(0);
        c.fill(0);
        // Non-finite samples go into both channels, and the clean block holds 0 at the same
        // places. Equal outputs show that each non-finite sample entered as silence.
        p.in[0][10] = kNaN;
        p.in[1][20] = kInf;
        p.in[0][30] = -kInf;
        c.in[0][10] = c.in[1][20] = c.in[0][30] = 0.0f;
        poisoned->processReplacing(p.inputs, p.outputs, 512);
        clean->processReplacing(c.inputs, c.outputs, 512);
        EXPECT_EQ(p.out[0], c.out[0]) << "power " << power;
        EXPECT_EQ(p.out[1], c.out[1]) << "power " << power;
    }
}

// A factor request that lands while a host's rate call is redesigning on another thread
// must still reach the engine.
TEST(ZolvendThreads, NoFactorRequestIsLost)
{
    auto fx = makeZolvend();
    const float choices[3] = {0.0f, 0.5f, 1.0f};
    const int factors[3] = {2, 4, 8};
    // The first function asks for factor choices[k % 3]. The second reports whether the engine
    // then runs factors[k % 3] for that round.
    const int lost = mirox::testing::requestsLostToRateCalls(
        *fx, 44100.0f, 3000, [&](int k) { fx->setParameter(kParamOversampling, choices[k % 3]); },
        [&](int k) { return fx->runningFactor() == factors[k % 3]; });
    EXPECT_EQ(lost, 0);
}

// Power, Stereo and the factor switched from another thread while blocks run, each block
// try-locked as the layer does: the output stays finite and the engine ends as asked.
TEST(ZolvendThreads, SwitchesFromAnotherThreadWhileAudioRuns)
{
    auto fx = makeZolvend();
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        Block b(64);
        int offset = 0;
        while (!stop.load()) {
            b.fill(offset);
            offset += 64;
            // As in the layer, a block whose lock is held by a change is skipped, and its previous
            // output is checked again.
            if (fx->changeLock().tryLock()) {
                fx->processReplacing(b.inputs, b.outputs, 64);
                fx->changeLock().unlock();
            }
            for (int c = 0; c < 2; ++c)
                for (float v : b.out[c])
                    if (!std::isfinite(v))
                        finite.store(false);
        }
    });
    // The 600 rounds cycle Power, Stereo and the factor through all their settings, ramp Gain, and
    // change program every 50 rounds.
    for (int k = 0; k < 600; ++k) {
        fx->setParameter(kParamPower, k % 3 == 0 ? 0.0f : 1.0f);
        fx->setParameter(kParamStereo, k % 2 == 0 ? 1.0f : 0.0f);
        fx->setParameter(kParamOversampling, 0.5f * static_cast<float>(k % 3));
        fx->setParameter(kParamGain, 0.001f * static_cast<float>(k));
        if (k % 50 == 0)
            fx->setProgram(k % 10);
    }
    fx->setParameter(kParamPower, 1.0f);
    fx->setParameter(kParamOversampling, 1.0f);
    const long wait = 200;
    for (long i = 0; i < wait; ++i)
        std::this_thread::yield();
    // The yields and the short sleep let the audio thread run blocks after the final Power-on and
    // 8x request before it stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.store(true);
    audio.join();
    EXPECT_TRUE(finite.load());
    Block b(1);
    // One more frame applies any redesign still pending, so the factor must be 8 whatever state
    // the audio thread left.
    fx->processReplacing(b.inputs, b.outputs, 1);
    EXPECT_EQ(fx->runningFactor(), 8);
}

} // namespace
