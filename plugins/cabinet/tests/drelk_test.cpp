/*
 * Tests for the cabinet effect that drive one Drelk instance through parameters, program chunks
 * and audio blocks, then check both the values it reports and the sound it renders. Most audio
 * tests follow the same order: load or enable a slot, call settle so the smoothed volumes and
 * cutoffs reach their targets, then send an impulse or a signal through run and measure when it
 * arrives and at what level. With the default 64-sample block and no delay, a unit impulse comes
 * back 65 samples late at a gain of 1.25.
 */
#include "cabinet_fixture.h"

#include <cmath>
#include <cstring>

using namespace drelk;
using namespace drelk_test;

namespace {

// The smoothed volume is kept as a float: 0.999 v + 0.001 target stops moving within a few
// float steps / 0.001 of its target, about 1e-4 of the value.
constexpr double kSettledVolumeError = 1e-4;

// Index of the first sample whose magnitude exceeds a threshold, or -1.
int firstAbove(const std::vector<float>& x, float threshold)
{
    // The test is a strict greater-than, so a sample exactly at the threshold does not count, and
    // the threshold also filters out float noise near zero.
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > threshold)
            return int(i);
    return -1;
}

} // namespace

TEST_F(CabinetTest, StartsWithProgramZeroDefaults)
{
    // At 44100 Hz the engine is expected to start with a 2048-point spectrum, a 5 ms delay line of
    // 220 samples and the shortest processing block, which is 64 samples.
    EXPECT_EQ(fx->currentFftSize(), 2048);
    EXPECT_EQ(fx->delayLength(), 220);
    EXPECT_EQ(fx->currentBlockSize(), 64);
    EXPECT_EQ(fx->getProgram(), 0);
    for (int s = 0; s < kNumSlots; ++s) {
        EXPECT_FALSE(fx->slotIsEnabled(s));
        // A gate of 1 means that no solo is holding the slot back, and input code 1 is the left
        // input.
        EXPECT_EQ(fx->slotSoloGate(s), 1);
        EXPECT_EQ(fx->slotInputCode(s), 1);
        EXPECT_FALSE(fx->slotHighpassOn(s));
        EXPECT_FALSE(fx->slotLowpassOn(s));
    }
    EXPECT_TRUE(fx->isEffectOn());
    char text[80] = {0};
    fx->getEffectName(text);
    EXPECT_STREQ(text, "Vardel_Drelk2_Rev1");
    fx->getProductString(text);
    EXPECT_STREQ(text, "Vardel_Drel2_Rev1");
    fx->getVendorString(text);
    EXPECT_STREQ(text, "Mirox Plugins");
    EXPECT_EQ(fx->getVendorVersion(), 2000);
    EXPECT_EQ(fx->getAeffect()->uniqueID, fourCharCode("DRK2"));
    // The parameter count of 86 is also the first index past the end, which later tests probe as
    // an out-of-range index.
    EXPECT_EQ(fx->getAeffect()->numParams, 86);
    EXPECT_EQ(fx->getAeffect()->numPrograms, 10);
}

// Each case is the rate times 0.005, cut down to a whole number: 44100 gives 220.5 and so 220,
// 47999 gives 239.995 and so 239, and 199 gives 0.995 and so 0.
TEST(CabinetDelayLine, HoldsFiveMillisecondsRoundedDown)
{
    const struct {
        float rate;
        int samples;
    } cases[] = {{44100.0f, 220}, {48000.0f, 240}, {96000.0f, 480}, {88200.0f, 441},
                 {192000.0f, 960}, {22050.0f, 110}, {47999.0f, 239}, {200.0f, 1}, {199.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(delayLineLength(c.rate), c.samples) << c.rate;
}

// Pan shows the truncated percentage of the distance from centre. The float 0.3f lies just above
// 0.3, so it gives 39.99 and shows 39 %L. The highpass maps 0..1 onto 10..1000 Hz (0.5 gives 505
// Hz), and the lowpass maps it onto 1..12 kHz (0.5 gives 6.5 kHz). Both show OFF at their far end.
TEST_F(CabinetTest, DisplayTexts)
{
    const struct {
        int index;
        float value;
        const char* text;
    } cases[] = {
        {kPan, 0.5f, "<C>"},        {kPan, 0.0f, "100 %L"},    {kPan + 1, 1.0f, "100 %R"},
        {kPan, 0.25f, "50 %L"},     {kPan, 0.75f, "50 %R"},    {kPan, 0.3f, "39 %L"},
        {kPhase, 0.5f, "NORM"},     {kPhase, 0.6f, "INVERT"},  {kChannelCab, 0.5f, "LEFT"},
        {kChannelCab, 1.0f, "RIGHT"}, {kOnOff, 0.5f, "OFF"},   {kSolo + 2, 1.0f, "ON"},
        {kFreqHp, 0.0005f, "10 Hz"}, {kFreqHp, 0.0f, "OFF"},   {kFreqHp, 1.0f, "1000 Hz"},
        {kFreqHp, 0.5f, "505 Hz"},  {kFreqLp, 0.9995f, "12.0 kHz"}, {kFreqLp, 1.0f, "OFF"},
        {kFreqLp, 0.0f, " 1.0 kHz"}, {kFreqLp, 0.5f, " 6.5 kHz"}, {kDelay, 1.0f, "220 smp"},
        {kVolume, 0.5f, "0.500"},   {kOutput, 1.0f, "1.000"},  {kLatency, 0.0f, " 1.5 ms"},
        {kLatency, 0.3f, " 2.9 ms"}, {kLatency, 0.6f, " 5.8 ms"}, {kLatency, 1.0f, "11.6 ms"},
        // Values far outside 0..1 stay within the nominal 8 characters.
        {kVolume, 1e30f, "10000000"}, {kPan, -1e30f, "********"},
    };
    for (const auto& c : cases) {
        fx->setParameter(c.index, c.value);
        const std::string text = display(c.index);
        // The length limit applies to every case, including the two huge values whose exact text
        // is not checked.
        EXPECT_LE(text.size(), 8u) << c.index;
        if (c.value > -1e29f && c.value < 1e29f) {
            EXPECT_EQ(text, c.text) << c.index << " = " << c.value;
        }
    }
    // Latency shows the block length as a time. At 96 kHz the 512-sample block gives 512 / 96000 =
    // 5.33 ms, against 11.6 ms at 44.1 kHz.
    fx->setSampleRate(96000.0f);
    fx->setParameter(kLatency, 1.0f);
    EXPECT_EQ(display(kLatency), " 5.3 ms");
}

TEST_F(CabinetTest, CommandIndexesHaveNoValueNameOrText)
{
    // These indexes are command buttons or lie out of range. Reading them must give 0, and the
    // name and display calls must leave the caller's buffer as it was.
    for (int index : {20, 52, 60, 86, 7777, 8888, 9999})
        EXPECT_EQ(fx->getParameter(index), 0.0f) << index;
    for (int index : {18, 50, 55, 86}) {
        char text[16] = "untouched";
        fx->getParameterName(index, text);
        EXPECT_STREQ(text, "untouched");
        fx->getParameterDisplay(index, text);
        EXPECT_STREQ(text, "untouched");
    }
    char name[32];
    fx->getParameterName(61, name);
    EXPECT_STREQ(name, "Previous cab6");
    fx->getParameterName(85, name);
    EXPECT_STREQ(name, "Blend IR2&4");
}

// Each case builds a fresh instance, so latency and delay from the previous case cannot carry
// over. The expected lag is the block size plus the delay in samples. Both a delay of 0 and one of
// 0.005 x 220 = 1.1 samples give one extra sample, while 0.0455 x 220 = 10.01 gives 10.
TEST_F(CabinetTest, UnitImpulseComesOutScaledAndLate)
{
    const std::string path = unitImpulse();
    const struct {
        float latency;
        float delay;
        int expectedLag;
    } cases[] = {
        {0.0f, 0.0f, 64 + 1},   {0.0f, 0.0455f, 64 + 10}, {0.0f, 0.005f, 64 + 1},
        {0.3f, 0.0f, 128 + 1},  {0.6f, 1.0f, 256 + 220},  {1.0f, 0.0f, 512 + 1},
    };
    for (const auto& c : cases) {
        fx.reset(new Drelk(testHost));
        fx->setParameter(kLatency, c.latency);
        enableSlot(1, path);
        fx->setParameter(kDelay, c.delay);
        settle();
        std::vector<float> left(4000, 0.0f), right(4000, 0.0f), outL, outR;
        left[1000] = 0.8f;
        // The right-channel pulse sits where it would show up if slot 1 also took the right input.
        // Its absence in the search below confirms that only the left input is heard.
        right[1500] = 0.3f; // slot 1 takes the left input only
        run(left, right, outL, outR, 37);
        const int at = firstAbove(outL, 1e-6f);
        EXPECT_EQ(at - 1000, c.expectedLag) << c.latency << " " << c.delay;
        ASSERT_GE(at, 0);
        // With a centred pan, the left-only input comes out on both outputs at the same level.
        EXPECT_NEAR(outL[size_t(at)], 0.8f * 1.25f, kSettledVolumeError);
        EXPECT_NEAR(outR[size_t(at)], 0.8f * 1.25f, kSettledVolumeError);
        // A unit impulse must give exactly one nonzero output sample. Any trailing energy would
        // point to smearing in the overlap of blocks.
        EXPECT_EQ(firstAbove(std::vector<float>(outL.begin() + at + 1, outL.end()), 1e-6f), -1);
    }
}

TEST_F(CabinetTest, MatchesDirectConvolution)
{
    // A decaying, noisy impulse; after trimming its first sample is audible.
    std::vector<double> ir(700);
    // A fixed linear congruential generator makes the noise, and so the expected output, the same
    // on every run.
    unsigned seed = 12345;
    for (size_t i = 0; i < ir.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = double((seed >> 8) & 0xFFFF) / 32768.0 - 1.0;
        // Each tap is rounded to float before it is stored, so the 32-bit float file and the
        // direct sum below use identical coefficients.
        ir[i] = float(std::exp(-double(i) / 80.0) * (i == 0 ? 1.0 : noise));
    }
    enableSlot(1, impulseFile("room.wav", ir));
    settle();

    // The engine divides the spectrum by its largest bin magnitude: compute it directly.
    double peak = 0.0;
    // The bins from 0 to 1024 cover the whole 2048-point spectrum of a real signal, since the
    // other bins mirror them.
    for (int k = 0; k <= 1024; ++k) {
        double re = 0, im = 0;
        for (size_t t = 0; t < ir.size(); ++t) {
            // Taking k x t modulo 2048 before scaling keeps the angle below 2 pi, which avoids
            // losing precision on large arguments.
            const double angle = 2.0 * M_PI * double((k * long(t)) % 2048) / 2048.0;
            re += ir[t] * std::cos(angle);
            im += ir[t] * std::sin(angle);
        }
        peak = std::max(peak, std::sqrt(re * re + im * im));
    }

    const int length = 3000;
    std::vector<float> left(length), right(length, 0.0f), outL, outR;
    for (int i = 0; i < length; ++i)
        left[size_t(i)] = float(0.5 * std::sin(i * 0.05) + 0.3 * std::sin(i * 0.31));
    // A host block of 128 is not a multiple of 64 offsets, which checks that buffering across host
    // blocks does not change the result.
    run(left, right, outL, outR, 128);
    const int lag = 64 + 1;
    double worst = 0.0;
    for (int i = 0; i + lag < length; ++i) {
        double expected = 0.0;
        for (int t = 0; t < int(ir.size()) && t <= i; ++t)
            expected += ir[size_t(t)] * left[size_t(i - t)];
        // The engine output is the direct convolution scaled by the same 1.25 gain seen for the
        // unit impulse, divided by the spectral peak.
        expected *= 1.25 / peak;
        worst = std::max(worst, std::fabs(outL[size_t(i + lag)] - expected));
    }
    EXPECT_LT(worst, kSettledVolumeError);
}

TEST_F(CabinetTest, EffectOffPassesTheInputThrough)
{
    enableSlot(1, unitImpulse());
    // Any value below 0.5 turns the effect off. The output must then be bit-identical to the
    // input, with no latency.
    fx->setParameter(kOnOff, 0.4f);
    std::vector<float> left = {0.1f, -0.2f, 0.3f}, right = {0.5f, 0.6f, -0.7f}, outL, outR;
    run(left, right, outL, outR);
    EXPECT_EQ(outL, left);
    EXPECT_EQ(outR, right);
}

TEST_F(CabinetTest, LatencyThresholds)
{
    const struct {
        float value;
        int blockSize;
        float storedWithEditor;
    } cases[] = {{0.0f, 64, 0.0f},    {0.249f, 64, 0.0f},  {0.25f, 128, 0.3f}, {0.3f, 128, 0.3f},
                 {0.5f, 256, 0.6f},   {0.74f, 256, 0.6f},  {0.75f, 512, 1.0f}, {1.0f, 512, 1.0f}};
    // An editor object, open or not, makes the stored value one of the four quarter values.
    CabEditorLink* gui = dynamic_cast<CabEditorLink*>(fx->getEditor());
    ASSERT_NE(gui, nullptr);
    for (const auto& c : cases) {
        fx->setParameter(kLatency, c.value);
        EXPECT_EQ(fx->currentBlockSize(), c.blockSize) << c.value;
        EXPECT_EQ(fx->getParameter(kLatency), c.storedWithEditor) << c.value;
    }
    fx->attachEditorLink(nullptr); // as without an editor: the value itself is kept
    for (const auto& c : cases) {
        fx->setParameter(kLatency, c.value);
        EXPECT_EQ(fx->currentBlockSize(), c.blockSize) << c.value;
        EXPECT_EQ(fx->getParameter(kLatency), c.value);
    }
    // Reattaching restores the fixture's link, so the editor object is not left detached when the
    // instance is destroyed.
    fx->attachEditorLink(gui);
}

TEST_F(CabinetTest, MixerThresholds)
{
    // A value of 0.5 is enough to invert the phase, to pick the right input (code 2) and to enable
    // a slot.
    fx->setParameter(kPhase + 2, 0.5f);
    EXPECT_EQ(fx->slotPhaseSign(2), -1);
    fx->setParameter(kChannelCab + 1, 0.5f);
    EXPECT_EQ(fx->slotInputCode(1), 2);
    fx->setParameter(kBypassCab + 3, 0.5f);
    EXPECT_TRUE(fx->slotIsEnabled(3));
    fx->setParameter(kFreqHp, 0.0005f);
    EXPECT_FALSE(fx->slotHighpassOn(0));
    fx->setParameter(kFreqHp, 0.002f);
    EXPECT_TRUE(fx->slotHighpassOn(0));
    // The cutoff follows 10 + 990 x value, so 0.002 gives 11.98 Hz. The filter is on only above
    // 0.001.
    EXPECT_NEAR(fx->slotHighpassCutoff(0), 11.98, 1e-4);
    fx->setParameter(kFreqHp, 0.001f); // the float lies just above 0.001
    EXPECT_TRUE(fx->slotHighpassOn(0));
    fx->setParameter(kFreqLp, 0.9995f);
    EXPECT_FALSE(fx->slotLowpassOn(0));
    fx->setParameter(kFreqLp, 0.998f);
    EXPECT_TRUE(fx->slotLowpassOn(0));
    // The cutoff follows 1000 + 11000 x value, so 0.998 gives 11978 Hz. The filter is off from
    // just above 0.999.
    EXPECT_NEAR(fx->slotLowpassCutoff(0), 11978.0, 1e-2);
    fx->setParameter(kFreqLp, 0.999f); // just above 0.999: off
    EXPECT_FALSE(fx->slotLowpassOn(0));
    fx->setParameter(kDelay, 0.5f);
    EXPECT_EQ(fx->slotDelay(0), 110);
    // The delay is 220 x value, clamped to 0..220 samples: 0.5 gives 110, 1e30 gives 220 and -3
    // gives 0.
    fx->setParameter(kDelay, 1e30f);
    EXPECT_EQ(fx->slotDelay(0), 220);
    fx->setParameter(kDelay, -3.0f);
    EXPECT_EQ(fx->slotDelay(0), 0);
    fx->setParameter(kVolume, NAN); // ignored
    EXPECT_EQ(fx->getParameter(kVolume), 0.5f);
    fx->setParameter(kPan, 0.2f);
    // The pan law gives left = min(1, 2 - 2p) and right = min(1, 2p), so 0.2 gives 1.0 and 0.4.
    EXPECT_FLOAT_EQ(fx->slotPanLeft(0), 1.0f);
    EXPECT_FLOAT_EQ(fx->slotPanRight(0), 0.4f);
}

TEST_F(CabinetTest, SoloSequence)
{
    // The string reads the slot gates in order from slot 1, with 1 for audible and 0 for held back
    // by a solo.
    auto audible = [&]() {
        std::string s;
        for (int j = 0; j < kNumSlots; ++j)
            s += fx->slotSoloGate(j) ? '1' : '0';
        return s;
    };
    fx->setParameter(kSolo + 1, 1.0f);
    EXPECT_EQ(audible(), "010000");
    fx->setParameter(kSolo + 4, 1.0f);
    EXPECT_EQ(audible(), "010010");
    fx->setParameter(kSolo + 1, 0.0f);
    EXPECT_EQ(audible(), "000010");
    fx->setParameter(kSolo + 4, 0.0f);
    // Once every solo is off, every slot opens again, not just the slots that were soloed last.
    EXPECT_EQ(audible(), "111111");
    // Exactly 0.5: off for its own slot, soloed when another slot looks at it.
    fx->setParameter(kSolo + 0, 0.5f);
    EXPECT_EQ(audible(), "111111");
    fx->setParameter(kSolo + 2, 0.0f);
    EXPECT_EQ(audible(), "110111");
}

TEST_F(CabinetTest, PhaseAndSoloActOnTheOutput)
{
    enableSlot(1, unitImpulse());
    settle();
    fx->setParameter(kPhase, 1.0f);
    std::vector<float> left(300, 0.0f), right(300, 0.0f), outL, outR;
    left[10] = 0.4f;
    run(left, right, outL, outR);
    // The 0.4 pulse at volume gain 1.25 gives 0.5, negated by the inverted phase and arriving 65
    // samples late.
    EXPECT_NEAR(outL[10 + 65], -0.5f, kSettledVolumeError);
    // The parameter value is set once and applies to the next run. Slot 4 has no file, but its
    // solo alone mutes slot 1.
    fx->setParameter(kSolo + 3, 1.0f); // another slot soloed: slot 1 is muted
    run(left, right, outL, outR);
    EXPECT_EQ(firstAbove(outL, 1e-7f), -1);
}

TEST_F(CabinetTest, LinkAndBlendForwarding)
{
    struct Step {
        int index;
        float value;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<Step> expected; // parameter values afterwards
    } cases[] = {
        {"volume through link and both blends",
         {{kLinkIr, 1}, {kBlendIr, 1}, {kBlendIr + 1, 1}, {kVolume, 0.8f}},
         {{kVolume + 1, 0.8f}, {kVolume + 3, 0.2f}, {kVolume + 2, 0.2f}}},
        {"volume of slot 2 with link and blend 1&3",
         {{kLinkIr, 1}, {kBlendIr, 1}, {kVolume + 3, 0.4f}, {kVolume + 1, 0.7f}},
         {{kVolume, 0.7f}, {kVolume + 2, 0.3f}, {kVolume + 3, 0.4f}}},
        {"pan through link and blend", {{kLinkIr, 1}, {kBlendIr, 1}, {kPan, 0.2f}},
         {{kPan + 1, 0.8f}, {kPan + 2, 0.2f}}},
        {"pan of slot 3 with blend 1&3", {{kBlendIr, 1}, {kPan + 2, 0.3f}}, {{kPan, 0.3f}}},
        {"pan of slot 3 with blend 2&4 only", {{kBlendIr + 1, 1}, {kPan + 2, 0.3f}}, {{kPan, 0.5f}}},
        {"channel with link 3&4", {{kLinkIr + 1, 1}, {kChannelCab + 2, 1}},
         {{kChannelCab + 2, 1}, {kChannelCab + 3, 0}}},
        {"blend 2&4 switched on", {{kChannelCab + 1, 1}, {kPan + 1, 0.1f}, {kVolume + 1, 0.3f}, {kBlendIr + 1, 1}},
         {{kChannelCab + 3, 1}, {kPan + 3, 0.1f}, {kVolume + 3, 0.7f}}},
        {"filters follow the link only", {{kLinkIr + 2, 1}, {kBlendIr, 1}, {kFreqHp + 4, 0.3f}, {kFreqLp, 0.4f}},
         {{kFreqHp + 5, 0.3f}, {kFreqLp + 2, 1.0f}}},
        {"link sets up the pair", {{kVolume, 0.6f}, {kLinkIr, 1}},
         {{kChannelCab, 0}, {kChannelCab + 1, 1}, {kPan, 0}, {kPan + 1, 1}, {kVolume + 1, 0.6f}}},
    };
    // A fresh instance per case keeps the link and blend switches of earlier cases from forwarding
    // values.
    for (const auto& c : cases) {
        fx.reset(new Drelk(testHost));
        for (const Step& s : c.steps)
            fx->setParameter(s.index, s.value);
        for (const Step& e : c.expected)
            EXPECT_NEAR(fx->getParameter(e.index), e.value, 1e-6) << c.name << ": index " << e.index;
    }
}

TEST_F(CabinetTest, LinkGivesThePartnerTheFile)
{
    const std::string path = unitImpulse();
    CabProgramRecord record;
    // Linking slots 1 and 2 in a stored record must copy the file name and folder to slot 2, load
    // the same spectrum there and give the pair left and right inputs.
    initProgramRecord(record);
    std::strcpy(record.folder[0], folder.path().c_str());
    std::strcpy(record.fileName[0], "unit.wav");
    record.link[0] = 1.0f;
    record.volume[0] = 0.8f;
    ASSERT_EQ(fx->setChunk(&record, kProgramRecordBytes, true), 1);
    const CabProgramRecord& now = fx->currentRecord();
    EXPECT_STREQ(now.fileName[1], "unit.wav");
    EXPECT_STREQ(now.folder[1], folder.path().c_str());
    EXPECT_TRUE(fx->slotIsEnabled(0));
    EXPECT_TRUE(fx->slotIsEnabled(1));
    EXPECT_EQ(fx->slotInputCode(0), 1);
    EXPECT_EQ(fx->slotInputCode(1), 2);
    EXPECT_FLOAT_EQ(fx->getParameter(kVolume + 1), 0.8f);
    // Every one of the 2048 spectrum entries must match, not just the first one.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(fx->slotSpectrum(0)[i], fx->slotSpectrum(1)[i]);
    // A unit impulse has a flat spectrum, so the first entry is 1 after normalising by the peak.
    EXPECT_NEAR(fx->slotSpectrum(1)[0], 1.0, 1e-12);
}

TEST_F(CabinetTest, ChunksAndProgramNames)
{
    void* data = nullptr;
    // The bank holds ten program records, so one record is 6828 bytes. Program chunks must be
    // exactly that size and bank chunks exactly 68280 bytes.
    ASSERT_EQ(fx->getChunk(&data, false), 68280);
    const auto* bank = static_cast<const CabProgramRecord*>(data);
    for (int p = 0; p < kNumPrograms; ++p) {
        EXPECT_STREQ(bank[p].name, "Init");
        EXPECT_EQ(bank[p].volume[3], 0.5f);
        EXPECT_EQ(bank[p].lpFreq[5], 1.0f);
        EXPECT_EQ(bank[p].onOff, 1.0f);
    }
    std::vector<unsigned char> bytes(68281, 0);
    // Sizes one byte off in either direction, or a program size passed as a bank, are rejected
    // with 0 and leave the current record unchanged.
    EXPECT_EQ(fx->setChunk(bytes.data(), 6827, true), 0);
    EXPECT_EQ(fx->setChunk(bytes.data(), 6829, true), 0);
    EXPECT_EQ(fx->setChunk(bytes.data(), 6828, false), 0);
    EXPECT_EQ(fx->setChunk(bytes.data(), 68281, false), 0);
    EXPECT_STREQ(fx->currentRecord().name, "Init");

    char longName[] = "abcdefghijklmnopqrstuvwxyz1234";
    fx->setProgramName(longName);
    char name[40];
    fx->getProgramName(name);
    // Program names are cut to 24 characters.
    EXPECT_STREQ(name, "abcdefghijklmnopqrstuvwx");
    char untouched[40] = "same";
    // Only indexes 0 to 9 are filled in. Out-of-range indexes return false and leave the buffer
    // untouched.
    EXPECT_FALSE(fx->getProgramNameIndexed(0, 10, untouched));
    EXPECT_FALSE(fx->getProgramNameIndexed(0, -1, untouched));
    EXPECT_STREQ(untouched, "same");
    EXPECT_TRUE(fx->getProgramNameIndexed(0, 9, untouched));
    EXPECT_STREQ(untouched, "Init");

    // Program numbers outside 0..9 are ignored, so program 0 stays current.
    fx->setProgram(-1);
    fx->setProgram(10);
    EXPECT_EQ(fx->getProgram(), 0);
}

TEST_F(CabinetTest, UnterminatedChunkFieldsStayInside)
{
    std::vector<CabProgramRecord> bank(kNumPrograms);
    // Filling every byte with 'A' leaves every name and path without a terminator. The numeric
    // fields are then reset to usable values so that only the strings are invalid.
    std::memset(bank.data(), 'A', sizeof(CabProgramRecord) * bank.size());
    for (auto& r : bank) {
        for (int s = 0; s < kNumSlots; ++s) {
            r.volume[s] = 0.5f;
            r.pan[s] = 0.5f;
            r.phase[s] = r.hpFreq[s] = r.lpFreq[s] = r.bypass[s] = r.delay[s] = r.channel[s] = r.solo[s] = 0.0f;
        }
        r.output = 0.5f;
        r.latency = 0.0f;
        r.onOff = 1.0f;
        r.link[0] = 1.0f; // link copies and joins the unterminated names
        r.link[1] = r.link[2] = r.blend[0] = r.blend[1] = 0.0f;
    }
    ASSERT_EQ(fx->setChunk(bank.data(), kBankBytes, false), 1);
    char name[40];
    fx->getProgramName(name);
    // The name comes back cut at 24 characters, with no bytes read from past the field.
    EXPECT_EQ(std::string(name), std::string(24, 'A'));
    for (int s = 0; s < kNumSlots; ++s)
        EXPECT_EQ(fx->slotSpectrum(s)[0], 0.0); // the path does not fit: silent
}

TEST_F(CabinetTest, RecallBringsTheFilesBack)
{
    const std::string path = unitImpulse();
    // Loading a program chunk writes into the current program, which here is 3, and does not
    // switch back to program 0.
    fx->setProgram(3);
    CabProgramRecord record;
    initProgramRecord(record);
    std::strcpy(record.folder[2], folder.path().c_str());
    std::strcpy(record.fileName[2], "unit.wav");
    std::strcpy(record.folder[4], folder.path().c_str());
    std::strcpy(record.fileName[4], "gone.wav"); // missing: silent, name kept
    record.bypass[2] = 1.0f;
    record.bypass[4] = 1.0f;
    ASSERT_EQ(fx->setChunk(&record, kProgramRecordBytes, true), 1);
    EXPECT_EQ(fx->getProgram(), 3);
    EXPECT_NEAR(fx->slotSpectrum(2)[0], 1.0, 1e-12);
    EXPECT_EQ(fx->slotSpectrum(4)[0], 0.0);
    EXPECT_STREQ(fx->currentRecord().fileName[4], "gone.wav");
    settle();
    std::vector<float> left(400, 0.0f), right(400, 0.0f), outL, outR;
    left[5] = 1.0f;
    run(left, right, outL, outR);
    // Only slot 3 sounds, 65 samples after the pulse at index 5, since the file of slot 5 could
    // not be found.
    EXPECT_EQ(firstAbove(outL, 1e-6f), 5 + 65);
    EXPECT_NEAR(outL[70], 1.25f, kSettledVolumeError);
}

TEST_F(CabinetTest, RecallReplaysEverySlotOfEveryFamily)
{
    // Distinct values in every slot of every family, none of them a default, and no link or
    // blend to forward them: after the recall each live value is the stored one, so a replay
    // that stops a slot short in any family leaves that slot's old value behind.
    CabProgramRecord record;
    initProgramRecord(record);
    for (int s = 0; s < kNumSlots; ++s) {
        const float step = 0.1f * float(s + 1);
        record.phase[s] = s % 2 ? 1.0f : 0.2f;
        record.volume[s] = 0.05f + step;
        record.pan[s] = 0.9f - step / 2.0f;
        record.hpFreq[s] = 0.01f + step / 4.0f;
        record.lpFreq[s] = 0.95f - step / 2.0f;
        record.bypass[s] = s % 2 ? 1.0f : 0.25f;
        record.delay[s] = step;
        record.channel[s] = s % 2 ? 0.75f : 0.3f;
        // The solo of slot 6 is the only one above 0.5, so it should hold every other slot back.
        record.solo[s] = s == 5 ? 1.0f : 0.2f;
    }
    record.output = 0.7f;
    record.onOff = 0.9f;
    ASSERT_EQ(fx->setChunk(&record, kProgramRecordBytes, true), 1);
    for (int s = 0; s < kNumSlots; ++s) {
        const struct {
            int index;
            float stored;
        } families[] = {
            {kPhase + s, record.phase[s]},     {kVolume + s, record.volume[s]}, {kPan + s, record.pan[s]},
            {kFreqHp + s, record.hpFreq[s]},   {kFreqLp + s, record.lpFreq[s]}, {kBypassCab + s, record.bypass[s]},
            {kDelay + s, record.delay[s]},     {kChannelCab + s, record.channel[s]}, {kSolo + s, record.solo[s]},
        };
        for (const auto& f : families)
            EXPECT_EQ(fx->getParameter(f.index), f.stored) << "parameter " << f.index;
    }
    EXPECT_EQ(fx->getParameter(kOutput), 0.7f);
    EXPECT_EQ(fx->getParameter(kOnOff), 0.9f);
    // And the state they drive: the last slot's delay of 0.6 x 220 samples, its pan, input,
    // its solo holding the others.
    EXPECT_EQ(fx->slotDelay(5), 132);
    EXPECT_EQ(fx->slotDelay(0), 22);
    EXPECT_FLOAT_EQ(fx->slotPanLeft(5), 0.8f); // 2 - 2 x 0.6
    // The pan of slot 6 is 0.9 - 0.3 = 0.6, so the right side is min(1, 1.2) = 1.
    EXPECT_FLOAT_EQ(fx->slotPanRight(5), 1.0f);
    EXPECT_EQ(fx->slotInputCode(5), 2);
    EXPECT_EQ(fx->slotSoloGate(5), 1);
    EXPECT_EQ(fx->slotSoloGate(4), 0);
    EXPECT_TRUE(fx->slotIsEnabled(5));
    // A bypass of 0.25 is below the enable threshold, so slot 5 stays disabled while slot 6 at 1.0
    // is enabled.
    EXPECT_FALSE(fx->slotIsEnabled(4));
}

TEST_F(CabinetTest, RecallWithABlendDerivesThePartnerFromItsSlot)
{
    // Blend IR1&3: slot 3 takes slot 1's input and pan and the complement of its volume,
    // whatever slot 3's own stored values, and the record keeps what was forwarded.
    CabProgramRecord record;
    initProgramRecord(record);
    record.blend[0] = 1.0f;
    record.volume[0] = 0.25f;
    record.pan[0] = 0.2f;
    record.channel[0] = 1.0f;
    record.volume[2] = 0.9f;
    record.pan[2] = 0.9f;
    record.channel[2] = 0.0f;
    record.volume[1] = 0.4f; // slots 2 and 4 do not blend here
    record.volume[3] = 0.6f;
    ASSERT_EQ(fx->setChunk(&record, kProgramRecordBytes, true), 1);
    // The partner volume is the complement of slot 1's volume: 1 - 0.25 = 0.75.
    EXPECT_EQ(fx->getParameter(kVolume + 2), 0.75f);
    EXPECT_EQ(fx->getParameter(kPan + 2), 0.2f);
    EXPECT_EQ(fx->getParameter(kChannelCab + 2), 1.0f);
    EXPECT_EQ(fx->slotInputCode(2), 2);
    EXPECT_EQ(fx->getParameter(kVolume), 0.25f);
    EXPECT_EQ(fx->getParameter(kVolume + 1), 0.4f);
    EXPECT_EQ(fx->getParameter(kVolume + 3), 0.6f);
    // The forwarded values are written back into the current record as well as into the live
    // parameters.
    EXPECT_EQ(fx->currentRecord().volume[2], 0.75f);
    EXPECT_EQ(fx->currentRecord().pan[2], 0.2f);
}

TEST_F(CabinetTest, RateCrossingKeepsBuffersAndSpectraInStep)
{
    // The file is at 96 kHz while the engine runs at 44.1 kHz, so loading it involves a rate
    // conversion before the rate is switched to 96 kHz.
    const std::string path = impulseFile("unit96.wav", {1.0, 0.0}, 96000);
    CabProgramRecord record;
    initProgramRecord(record);
    std::strcpy(record.folder[0], folder.path().c_str());
    std::strcpy(record.fileName[0], "unit96.wav");
    record.bypass[0] = 1.0f;
    fx->setChunk(&record, kProgramRecordBytes, true);
    // Slot 2 holds an impulse without a stored file: it is converted, not lost.
    fx->loadImpulse(2, path.c_str());
    fx->setParameter(kBypassCab + 1, 1.0f);
    // Slot 2 is panned fully right and slot 1 fully left. Both take the left input, so the same
    // pulse tests each slot separately on its own output.
    fx->setParameter(kPan + 1, 1.0f);
    fx->setParameter(kPan, 0.0f);
    fx->setSampleRate(96000.0f);
    // At 96 kHz the spectrum doubles to 4096 points, while the delay line is expected to keep its
    // 220 samples.
    EXPECT_EQ(fx->currentFftSize(), 4096);
    EXPECT_EQ(fx->delayLength(), 220);
    // Twice the usual settling length is used, since the smoothing runs per sample at the new
    // rate.
    settle(60000);
    std::vector<float> left(1000, 0.0f), right(1000, 0.0f), outL, outR;
    left[3] = 1.0f;
    run(left, right, outL, outR);
    // The 64-sample block keeps the lag at 65 samples at the new rate too.
    EXPECT_EQ(firstAbove(outL, 1e-6f), 3 + 65);
    EXPECT_NEAR(outL[68], 1.25f, kSettledVolumeError);
    EXPECT_EQ(firstAbove(outR, 1e-6f), 3 + 65);
    EXPECT_NEAR(outR[68], 1.25f, kSettledVolumeError);
    // A rate of zero or NaN is ignored, and the last valid rate stays in place.
    fx->setSampleRate(0.0f);
    fx->setSampleRate(NAN);
    EXPECT_EQ(fx->getSampleRate(), 96000.0f);
}

TEST_F(CabinetTest, LongPathsLeaveTheSlotSilent)
{
    // The slot plays an impulse before each load, so that a load that kept it would show.
    const std::string unit = unitImpulse();
    enableSlot(1, unit);
    ASSERT_NE(fx->slotSpectrum(0)[0], 0.0);
    // A null path empties the slot, and its spectrum becomes silent.
    fx->loadImpulse(1, nullptr);
    EXPECT_EQ(fx->slotSpectrum(0)[0], 0.0);

    enableSlot(1, unit);
    ASSERT_NE(fx->slotSpectrum(0)[0], 0.0);
    // The folder is 1022 characters long. The memcpy of 1023 bytes includes its terminator, and
    // the folder joined with the file name is expected not to fit.
    const std::string longFolder = "/" + std::string(1020, 'd') + "/";
    CabProgramRecord record;
    initProgramRecord(record);
    std::memcpy(record.folder[0], longFolder.c_str(), 1023);
    std::strcpy(record.fileName[0], "unit.wav");
    EXPECT_EQ(fx->setChunk(&record, kProgramRecordBytes, true), 1);
    EXPECT_EQ(fx->slotSpectrum(0)[0], 0.0);
    // The stored file name is kept even though the slot could not load it.
    EXPECT_STREQ(fx->currentRecord().fileName[0], "unit.wav");
}

TEST_F(CabinetTest, LoadButtonWithoutEditorOnlyEnables)
{
    // With no dialog to open, pressing or releasing the button only enables the slot, even after
    // it was switched off.
    fx->setParameter(kLoadButton + 2, 1.0f);
    EXPECT_TRUE(fx->slotIsEnabled(2));
    fx->setParameter(kBypassCab + 2, 0.0f);
    fx->setParameter(kLoadButton + 2, 0.0f);
    EXPECT_TRUE(fx->slotIsEnabled(2));
    // These command indexes are sent only to check that they cause no failure when there is
    // nothing to act on.
    for (int index : {int(kFileList), kPreviousCab + 1, kNextCab + 5, kNotifySlotLoaded, kNotifySlotEmpty, kNotifyFolders})
        fx->setParameter(index, 1.0f); // nothing to act on without an editor
}
