// The shared amplifier frame driven by a toy engine whose model is a plain gain, so every
// output can be checked against the resampler cascade written out here by hand.
#include "amp_frame.h"
#include "finite_state.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct ToySide {
    HalfBandResampler6 stage1Up, stage1Down;
    HalfBandResampler4 stage2Up, stage2Down;
    HalfBandResampler2 stage3Up, stage3Down;
    int resets = 0;

    ToySide() { restart(); }
    void restart()
    {
        for (auto* r : {&stage1Up, &stage1Down}) {
            r->clear();
            r->loadCoefficients(HalfBandCoefficients::sixSections);
        }
        for (auto* r : {&stage2Up, &stage2Down}) {
            r->clear();
            r->loadCoefficients(HalfBandCoefficients::fourSections);
        }
        for (auto* r : {&stage3Up, &stage3Down}) {
            r->clear();
            r->loadCoefficients(HalfBandCoefficients::twoSections);
        }
    }
    bool stateIsFinite() const
    {
        return ::stateIsFinite(stage1Up) && ::stateIsFinite(stage1Down) && ::stateIsFinite(stage2Up) &&
               ::stateIsFinite(stage2Down) && ::stateIsFinite(stage3Up) && ::stateIsFinite(stage3Down);
    }
};

constexpr double kPeriod = 1.0 / 176400.0;

struct ToyEngine : amp::EngineDefaults {
    // No tone, so the output is the cascade alone.
    static constexpr double kToneAmplitude = 0.0;
    int factor = 4;
    bool isStereo = false;
    double gain = 1.0;
    double outputGain = 1.0;
    double outputOffset = 0.0;
    int modelPairs = 0;

    int oversamplingFactor() const { return factor; }
    double oversampledPeriod() const { return kPeriod; }
    bool stereo() const { return isStereo; }
    [[gnu::noinline]] void model(ToySide&, double& p, double& q)
    {
        p *= gain;
        q *= gain;
        ++modelPairs;
    }
    double output(float y) const { return outputGain * y + outputOffset; }
    void resetSide(ToySide& side)
    {
        side.restart();
        ++side.resets;
    }
};

// The cascade as the amplifiers define it: up through the stages the factor needs, the gain
// on every pair at the top rate, and down again; two samples always enter a down-sampler in
// time order, the earlier first.
// Kept out of line, as the toy models are: with a model this small inlined, GCC 12 at -O3
// (its straight-line vectoriser) gives a few samples of the cascade other bits than -O0 and
// -O2 do, in this reference and in the frame alike. A real amplifier's model is far too large
// for that; the plug-ins' own tests hold their renders across builds.
[[gnu::noinline]] float handCascade(ToySide& s, int factor, double gain, float x)
{
    auto top = [gain](float v) { return static_cast<float>(static_cast<double>(v) * gain); };
    float a, b;
    s.stage1Up.upsample(x, a, b);
    if (factor == 2)
        return s.stage1Down.downsample(top(a), top(b));
    float v[2];
    const float firstStage[2] = {a, b};
    for (int k = 0; k < 2; ++k) {
        float c, d;
        s.stage2Up.upsample(firstStage[k], c, d);
        if (factor == 4) {
            v[k] = s.stage2Down.downsample(top(c), top(d));
            continue;
        }
        float e, f, g, h;
        s.stage3Up.upsample(c, e, f);
        const float zc = s.stage3Down.downsample(top(e), top(f));
        s.stage3Up.upsample(d, g, h);
        const float zd = s.stage3Down.downsample(top(g), top(h));
        v[k] = s.stage2Down.downsample(zc, zd);
    }
    return s.stage1Down.downsample(v[0], v[1]);
}

struct Buffers {
    std::vector<float> in[2], out[2];
    float* inputs[2];
    float* outputs[2];
    explicit Buffers(int frames)
    {
        for (int c = 0; c < 2; ++c) {
            in[c].resize(frames);
            out[c].assign(frames, -1.0f);
            for (int i = 0; i < frames; ++i)
                in[c][i] = static_cast<float>(0.5 * std::sin(0.07 * i * (c + 1)) + 0.2 * std::sin(0.9 * i));
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
};

// Every factor runs the cascade in order; at 8x a swap of the two samples handed to the
// middle down-sampler, or any other slip of order, changes the bits.
TEST(AmpFrame, EachFactorRunsTheCascadeInTimeOrder)
{
    for (int factor : {2, 4, 8}) {
        constexpr int kFrames = 300;
        ToyEngine engine;
        engine.factor = factor;
        engine.gain = 0.75;
        ToySide sides[2];
        ToySide reference;
        Buffers buffers(kFrames);
        amp::processBlock(engine, sides, buffers.inputs, buffers.outputs, kFrames);
        EXPECT_EQ(engine.modelPairs, kFrames * factor / 2) << factor;
        for (int i = 0; i < kFrames; ++i) {
            const float expected = handCascade(reference, factor, 0.75, buffers.in[0][i]);
            ASSERT_EQ(buffers.out[0][i], expected) << "factor " << factor << " sample " << i;
            ASSERT_EQ(buffers.out[1][i], expected) << "mono writes both outputs";
        }
    }
}

// Hosts may process in place: each input sample must be read before an output that shares
// its buffer is written. In stereo each side runs its own input.
TEST(AmpFrame, StereoInPlaceMatchesSeparateBuffers)
{
    constexpr int kFrames = 200;
    ToyEngine separateEngine, inPlaceEngine;
    separateEngine.isStereo = inPlaceEngine.isStereo = true;
    ToySide separateSides[2], inPlaceSides[2];
    Buffers separate(kFrames), inPlace(kFrames);
    // The left output aliases the right input: the worst a host can hand us.
    inPlace.outputs[0] = inPlace.inputs[1];
    inPlace.outputs[1] = inPlace.inputs[0];
    amp::processBlock(separateEngine, separateSides, separate.inputs, separate.outputs, kFrames);
    amp::processBlock(inPlaceEngine, inPlaceSides, inPlace.inputs, inPlace.outputs, kFrames);
    ToySide referenceRight;
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(inPlace.outputs[0][i], separate.out[0][i]) << i;
        ASSERT_EQ(inPlace.outputs[1][i], separate.out[1][i]) << i;
        ASSERT_EQ(separate.out[1][i], handCascade(referenceRight, 4, 1.0, separate.in[1][i])) << i;
    }
}

TEST(AmpFrame, NonFiniteInputsEnterAsSilenceAndOutputsStayInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        double scaled; // what the engine's output gain makes of every sample
        float expected;
    } limits[] = {{"above the float range", 1e300, FLT_MAX},
                  {"below it", -1e300, -FLT_MAX},
                  {"in range", -0.25, -0.25f},
                  {"not a number", std::numeric_limits<double>::quiet_NaN(), 0.0f}};
    for (const auto& c : limits) {
        ToyEngine engine;
        engine.outputGain = 0.0;
        engine.outputOffset = c.scaled;
        engine.isStereo = true;
        ToySide sides[2];
        Buffers buffers(4);
        amp::processBlock(engine, sides, buffers.inputs, buffers.outputs, 4);
        for (int ch = 0; ch < 2; ++ch)
            for (float v : buffers.out[ch])
                EXPECT_EQ(v, c.expected) << c.name;
    }

    ToyEngine engine;
    engine.isStereo = true;
    ToySide sides[2];
    ToySide silentReference;
    Buffers buffers(6);
    const float bad[6] = {nan, inf, -inf, nan, 0.0f, 0.0f};
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 6; ++i)
            buffers.in[ch][i] = bad[i];
    amp::processBlock(engine, sides, buffers.inputs, buffers.outputs, 6);
    for (int i = 0; i < 6; ++i) {
        const float silent = handCascade(silentReference, 4, 1.0, 0.0f);
        EXPECT_EQ(buffers.out[0][i], silent) << i;
        EXPECT_EQ(buffers.out[1][i], silent) << i;
    }
    EXPECT_TRUE(sides[0].stateIsFinite());
}

// Samples beyond +40 dBFS enter the model held at the limit, whatever their size, so one
// absurd sample cannot push a model's states far outside their range; samples within it pass
// bit for bit.
TEST(AmpFrame, InputSamplesEnterHeldWithinTheInputLimit)
{
    const struct {
        float in, enters;
    } cases[] = {{1e30f, 100.0f},   {-3e38f, -100.0f}, {FLT_MAX, 100.0f}, {100.5f, 100.0f},
                 {-1e10f, -100.0f}, {100.0f, 100.0f},  {-99.75f, -99.75f}, {0.3f, 0.3f}};
    constexpr int kFrames = 8;
    for (const auto& c : cases) {
        ToyEngine engine;
        engine.isStereo = true;
        ToySide sides[2];
        ToySide reference[2];
        Buffers buffers(kFrames);
        buffers.in[0][3] = c.in;
        buffers.in[1][5] = c.in;
        amp::processBlock(engine, sides, buffers.inputs, buffers.outputs, kFrames);
        for (int i = 0; i < kFrames; ++i)
            for (int ch = 0; ch < 2; ++ch) {
                const bool replaced = (ch == 0 && i == 3) || (ch == 1 && i == 5);
                const float expected = handCascade(reference[ch], 4, 1.0, replaced ? c.enters : buffers.in[ch][i]);
                ASSERT_EQ(buffers.out[ch][i], expected) << c.in << ", side " << ch << ", sample " << i;
            }
    }
}

// Only a side whose state is no longer finite is restarted, once, before the block runs.
TEST(AmpFrame, ANonFiniteSideRestartsAtTheNextBlockAndOnlyThen)
{
    ToyEngine engine;
    engine.isStereo = true;
    ToySide sides[2];
    Buffers buffers(32);
    amp::processBlock(engine, sides, buffers.inputs, buffers.outputs, 32);
    EXPECT_EQ(sides[0].resets + sides[1].resets, 0);

    sides[1].stage2Down.outputHistory[3] = std::numeric_limits<float>::infinity();
    amp::processBlock(engine, sides, buffers.inputs, buffers.outputs, 32);
    EXPECT_EQ(sides[0].resets, 0);
    EXPECT_EQ(sides[1].resets, 1);
    ToySide reference;
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(buffers.out[1][i], handCascade(reference, 4, 1.0, buffers.in[1][i])) << i;
}

// An engine that redesigns from inside the block through a pending flag, as two of the
// amplifiers do: the rest of the block runs at the new factor, and the per-sample hooks
// keep their order (power bypass first, then the redesign, then smoothing).
struct PendingEngine : ToyEngine {
    static constexpr double kToneAmplitude = 0.0;
    int redesignAt = -1;
    int bypassAt = -1;
    int frame = 0;
    std::vector<int> pairsPerFrame;

    bool bypassFrame()
    {
        if (frame == bypassAt) {
            ++frame;
            pairsPerFrame.push_back(0);
            return true;
        }
        return false;
    }
    bool redesignIfPending()
    {
        if (frame != redesignAt)
            return false;
        redesignAt = -1;
        factor = 8;
        return true;
    }
    void beginFrame()
    {
        pairsPerFrame.push_back(0);
        ++frame;
    }
    void model(ToySide& side, double& p, double& q)
    {
        ToyEngine::model(side, p, q);
        ++pairsPerFrame.back();
    }
};

TEST(AmpFrame, ARedesignInsideTheBlockTakesEffectFromThatSample)
{
    PendingEngine engine;
    engine.factor = 2;
    engine.redesignAt = 3;
    engine.bypassAt = 5;
    ToySide sides[2];
    Buffers buffers(8);
    amp::processBlock(engine, sides, buffers.inputs, buffers.outputs, 8);
    const std::vector<int> expected = {1, 1, 1, 4, 4, 0, 4, 4};
    EXPECT_EQ(engine.pairsPerFrame, expected);
    EXPECT_EQ(buffers.out[0][5], buffers.in[0][5]);
    EXPECT_EQ(buffers.out[1][5], buffers.in[0][5]);
}

#if defined(__SSE2__)
// The toy sides interleaved, for an engine that runs stereo in vector lanes.
struct ToyPairedSides : lanes::PairedStages {
    void pack(const ToySide& a, const ToySide& b) { forEachStage(lanes::Packer{}, a, b); }
    void unpack(ToySide& a, ToySide& b) { forEachStage(lanes::Unpacker{}, a, b); }
};

// A paired engine whose redesign, pending as a write from another thread leaves it, lands in
// the middle of a stereo block: it reads the side records and changes them, as a rate design
// does, and switches to 8x.
struct PairedPendingEngine : ToyEngine {
    static constexpr bool kPairedSides = true;
    using PairedSides = ToyPairedSides;
    ToySide (*sides)[2] = nullptr;
    int pendingAt = -1;
    int frame = 0;
    ToySide seenByRedesign[2];

    bool redesignPending() const { return frame == pendingAt; }
    bool redesignIfPending()
    {
        if (!redesignPending())
            return false;
        pendingAt = -1;
        factor = 8;
        for (int s = 0; s < 2; ++s) {
            seenByRedesign[s] = (*sides)[s];
            (*sides)[s].stage3Up.clear();
            (*sides)[s].stage3Up.loadCoefficients(HalfBandCoefficients::twoSections);
        }
        return true;
    }
    void beginFrame() { ++frame; }
    [[gnu::noinline]] void modelPair(ToyPairedSides&, ToySide (&)[2], lanes::Pair& p, lanes::Pair& q)
    {
        p = p * lanes::Pair::both(gain);
        q = q * lanes::Pair::both(gain);
    }
};

// The redesign must see the state the lanes have run up to and the lanes must go on from what
// it leaves: the lane path gives the bits of the sides run in turn, redesign included.
TEST(AmpFrame, ARedesignInsideAStereoBlockRunInLanesKeepsEveryBit)
{
    constexpr int kFrames = 64;
    std::vector<float> out[2];
    ToySide seen[2][2];
    for (int path = 0; path < 2; ++path) {
        PairedPendingEngine engine;
        engine.isStereo = true;
        engine.gain = 0.75;
        engine.pendingAt = 37;
        ToySide sides[2];
        engine.sides = &sides;
        Buffers buffers(kFrames);
        if (path == 0)
            amp::processBlock<amp::StereoPath::Lanes>(engine, sides, buffers.inputs, buffers.outputs, kFrames);
        else
            amp::processBlock<amp::StereoPath::Scalar>(engine, sides, buffers.inputs, buffers.outputs, kFrames);
        EXPECT_EQ(engine.factor, 8);
        out[path] = buffers.out[0];
        out[path].insert(out[path].end(), buffers.out[1].begin(), buffers.out[1].end());
        seen[path][0] = engine.seenByRedesign[0];
        seen[path][1] = engine.seenByRedesign[1];
    }
    EXPECT_EQ(out[0], out[1]);
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(std::memcmp(&seen[0][s], &seen[1][s], sizeof(ToySide)), 0) << "side " << s;
    // The stretch before the redesign ran at 4x, the rest at 8x, each side on its own input.
    ToySide reference;
    Buffers buffers(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        if (i == 37) {
            reference.stage3Up.clear();
            reference.stage3Up.loadCoefficients(HalfBandCoefficients::twoSections);
        }
        ASSERT_EQ(out[0][kFrames + i], handCascade(reference, i < 37 ? 4 : 8, 0.75, buffers.in[1][i])) << i;
    }
}
#endif

// The anti-denormal tone: silent input gives a tiny signal, identical on both sides unless
// the engine asks for another right-side angle.
struct ToneEngine : ToyEngine {
    static constexpr double kToneAmplitude = 1e-8;
};
struct FastRightToneEngine : ToneEngine {
    static constexpr double kRightToneAngle = 10.0 * kToneAngle;
};

template <class Engine> std::vector<float> silentStereo(int frames)
{
    Engine engine;
    engine.isStereo = true;
    ToySide sides[2];
    Buffers buffers(frames);
    for (int ch = 0; ch < 2; ++ch)
        buffers.in[ch].assign(frames, 0.0f);
    amp::processBlock(engine, sides, buffers.inputs, buffers.outputs, frames);
    std::vector<float> both = buffers.out[0];
    both.insert(both.end(), buffers.out[1].begin(), buffers.out[1].end());
    return both;
}

TEST(AmpFrame, ToneAmplitudeAndRightAngleComeFromTheEngine)
{
    constexpr int kFrames = 64;
    const std::vector<float> same = silentStereo<ToneEngine>(kFrames);
    const std::vector<float> fast = silentStereo<FastRightToneEngine>(kFrames);
    double peak = 0.0;
    bool rightDiffers = false;
    for (int i = 0; i < kFrames; ++i) {
        peak = std::fmax(peak, std::fabs(same[i]));
        EXPECT_EQ(same[i], same[kFrames + i]);
        EXPECT_EQ(fast[i], same[i]);
        rightDiffers = rightDiffers || fast[kFrames + i] != same[kFrames + i];
    }
    EXPECT_GT(peak, 1e-10);
    EXPECT_LT(peak, 2e-8);
    EXPECT_TRUE(rightDiffers);
}

} // namespace
