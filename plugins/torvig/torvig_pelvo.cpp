#include "torvig_pelvo.h"

#include "amp_frame.h"
#include "torvig_chain_pair.h"
#include "sd_editor.h"

#include <cmath>

namespace torvig {

namespace {

// Below this host rate the Torvig oversamples 4 times, from it on 2 times (doubled by HighQ).
constexpr float kHighHostRate = 50000.0f;
constexpr double kOutputScale = 0.01;
constexpr double kOutputGain = 1.5;
// Each host sample moves the smoothed input gain and drive this share of the way to their
// targets: a time constant of 1000 host samples.
constexpr double kSmoothing = 0.001;
constexpr double kSmoothingKeep = 0.999;
// Where the smoothed input gain and drive start, whatever program 0 holds.
constexpr double kSmoothedStart = 0.5;

} // namespace

Pelvo::Pelvo(audioMasterCallback audioMaster) : ProgramBankEffect(audioMaster, kNumParams, kIdentity)
{
    // Live values, flags, programs and every DSP record start zeroed (member initialisers).
    for (TorvigSideState& s : sides)
        s.clearResamplers();
    initPrograms();
    // Runs the first rate design, which chooses the factor; no editor exists yet, so the
    // selection sends no editor updates. The triode stages are still zero here and get
    // their real set-up below.
    setProgram(0);
    canProcessReplacing();
    programsAreChunks();
    setNumInputs(kNumChannels);
    setNumOutputs(kNumChannels);
    setUniqueID(kUniqueId);
    editor = new SDEditor(this);
    const double stageRate = static_cast<double>(oversamplingFactor) * sampleRate;
    for (TorvigSideState& s : sides)
        s.setUpStages(stageRate);
    outputScale = kOutputScale;
    inputGain = kSmoothedStart;
    driveValue = kSmoothedStart;
}

void Pelvo::setSampleRate(float newRate)
{
    // A rate of 0, below 0 or not finite would turn every design into inf or NaN and leave
    // the triode states poisoned for good: keep the previous rate and designs.
    if (!(std::isfinite(newRate) && newRate > 0.0f))
        return;
    ChangeGuard guard(changeLock());
    // Cleared before the switch is read: a request that arrives while this design runs
    // stays pending and is acted on at the next sample. Sequentially consistent, so the read
    // cannot run ahead of the clear (a relaxed clear may still sit in the store buffer while
    // the switch is read, and a request landing then would be wiped out).
    __atomic_exchange_n(&redesignPending, 0, __ATOMIC_SEQ_CST);
    const int quality = __atomic_load_n(&highQuality, __ATOMIC_SEQ_CST);
    AudioEffectX::setSampleRate(newRate);
    int factor = 2;
    if (newRate < kHighHostRate)
        factor = 4;
    if (quality == 1)
        factor *= 2;
    oversamplingFactor = factor;
    const double designRate = static_cast<double>(factor) * newRate;
    oversampledPeriod = 1.0 / designRate;
    oversampledRate = 1.0 / oversampledPeriod;
    designSides(designRate, oversampledPeriod);
}

void Pelvo::designSides(double rate, double period)
{
    for (TorvigSideState& s : sides)
        s.design(rate, period);
}

ChainValues Pelvo::chainValues() const
{
    return {
        loadRelaxed(channel2) != 0, loadRelaxed(lead) != 0, loadRelaxed(stackVariant) != 0, driveValue,
        loadRelaxed(low),           loadRelaxed(mid),        loadRelaxed(high),               loadRelaxed(contour),
        loadRelaxed(presence),      loadRelaxed(contourGain), oversampledRate,
    };
}

struct Pelvo::Engine : amp::EngineDefaults {
    static constexpr double kToneAmplitude = 1e-8;
    Pelvo& fx;

    int oversamplingFactor() const { return fx.oversamplingFactor; }
    double oversampledPeriod() const { return fx.oversampledPeriod; }
    bool stereo() const { return loadRelaxed(fx.stereo) != 0; }
    // A LowQ/HighQ write is acted on before the next sample's smoothing step.
    bool redesignPending() const { return fx.redesignRequested(); }
    bool redesignIfPending()
    {
        if (loadRelaxed(fx.redesignPending) == 0)
            return false;
        fx.setSampleRate(fx.sampleRate);
        return true;
    }
    void beginFrame()
    {
        fx.inputGain = kSmoothing * loadRelaxed(fx.inputTarget) + kSmoothingKeep * fx.inputGain;
        fx.driveValue = kSmoothing * loadRelaxed(fx.driveTarget) + kSmoothingKeep * fx.driveValue;
    }
    void stage1Pair(double& a, double& b)
    {
        a *= fx.inputGain;
        b *= fx.inputGain;
    }
    // The switches and tone values act from the next pair after a write, whichever thread
    // wrote them.
    void model(TorvigSideState& side, double& p, double& q)
    {
        ChainValues values = fx.chainValues();
        processChain(side, p, q, values);
    }
#if defined(__SSE2__)
    static constexpr bool kPairedSides = true;
    using PairedSides = PairedTorvigSides;
    void modelPair(PairedTorvigSides& paired, TorvigSideState (&sides)[2], lanes::Pair& p, lanes::Pair& q)
    {
        processChainPair(paired, sides[0], sides[1], p, q, fx.chainValues());
    }
#endif
    double output(float y) const
    {
        return static_cast<double>(y) * withinGainLimit(loadRelaxed(fx.liveValues[kParamVolume])) * fx.outputScale *
               kOutputGain;
    }
    void resetSide(TorvigSideState& side) { side.restart(fx.oversampledRate, fx.oversampledPeriod); }
};

void Pelvo::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    Engine engine{{}, *this};
    amp::processBlock(engine, sides, inputs, outputs, sampleFrames);
}

void Pelvo::processReplacingSidesInTurn(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    Engine engine{{}, *this};
    amp::processBlock<amp::StereoPath::Scalar>(engine, sides, inputs, outputs, sampleFrames);
}

} // namespace torvig
