#include "ulvren.h"

#include "amp_frame.h"
#include "preamp_pair.h"
#include "oversampling_choice.h"
#include "sd_editor.h"

#include <cmath>

namespace ulvren {

namespace {

// A fixed gain of the preamp, applied once, to the pair that leaves the first up-sampler.
constexpr double kStage1Gain = 2.0;

} // namespace

Ulvren::Ulvren(audioMasterCallback audioMaster) : ProgramBankEffect(audioMaster, kNumParams, kIdentity)
{
    // Live values, flags, programs and every DSP record start zeroed (member initialisers).
    for (UlvrenSideState& s : sides)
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
    stageRate = static_cast<double>(oversamplingFactor) * sampleRate;
    sides[kSideA].setUpStages(kSideA, stageRate);
    sides[kSideB].setUpStages(kSideB, stageRate);
}

void Ulvren::setSampleRate(float newRate)
{
    if (!isUsableHostRate(newRate))
        return;
    ChangeGuard guard(changeLock());
    AudioEffectX::setSampleRate(newRate);
    const OversamplingChoice choice = chooseOversampling(newRate, loadRelaxed(highQuality) == 1);
    oversamplingFactor = choice.factor;
    oversampledPeriod = choice.period;
    oversampledRate = choice.oversampledRate;
    stageRate = oversampledRate;
    for (UlvrenSideState& s : sides)
        s.setStageRates(oversampledRate);
    for (UlvrenSideState& s : sides)
        s.designFilters(choice.designRate);
}

struct Ulvren::Engine : amp::EngineDefaults {
    Ulvren& preamp;
    // Knobs other than Mix PLS, Drive and Volume are taken once per block.
    ChainBlockValues values;

    int oversamplingFactor() const { return preamp.oversamplingFactor; }
    double oversampledPeriod() const { return preamp.oversampledPeriod; }
    bool stereo() const { return loadRelaxed(preamp.stereo) != 0; }
    void stage1Pair(double& a, double& b)
    {
        a *= kStage1Gain;
        b *= kStage1Gain;
    }
    // The channel, boost, Mix PLS and drive act from the next pair after a write.
    PreampControls controls() const
    {
        return {loadRelaxed(preamp.channel), loadRelaxed(preamp.boost),
                withinGainLimit(loadRelaxed(preamp.liveValues[kParamMix])), loadRelaxed(preamp.driveGainValue)};
    }
    void model(UlvrenSideState& side, double& p, double& q)
    {
        const PreampControls c = controls();
        p = treatSample(side, p, values, c, preamp.oversampledRate);
        q = treatSample(side, q, values, c, preamp.oversampledRate);
    }
#if defined(__SSE2__)
    static constexpr bool kPairedSides = true;
    using PairedSides = PairedUlvrenSides;
    void modelPair(PairedUlvrenSides& paired, UlvrenSideState (&sides)[2], lanes::Pair& p, lanes::Pair& q)
    {
        const PreampControls c = controls();
        treatSamplesPair(paired, sides[0], sides[1], p, q, values, c, preamp.oversampledRate);
    }
#endif
    double output(float y) const { return withinGainLimit(loadRelaxed(preamp.liveValues[kParamVolume])) * y; }
    void resetSide(UlvrenSideState& side)
    {
        side.restart(&side == &preamp.sides[kSideB] ? kSideB : kSideA,
                     static_cast<double>(preamp.oversamplingFactor) * preamp.sampleRate, preamp.stageRate);
    }
};

void Ulvren::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    render<true>(inputs, outputs, sampleFrames);
}

void Ulvren::processReplacingSidesInTurn(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    render<false>(inputs, outputs, sampleFrames);
}

template <bool InLanes> void Ulvren::render(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (sampleFrames <= 0)
        return;
    // The live values stay as sent; the chain takes them where its networks stay stable and
    // its levels finite.
    auto knob = [this](VstInt32 index) { return static_cast<double>(loadRelaxed(liveValues[index])); };
    auto pot = [&knob](VstInt32 index) { return withinTravel(knob(index)); };
    const double contour = pot(kParamContour);
    Engine engine{{},
                  *this,
                  {withinGainLimit(knob(kParamInput)), pot(kParamLow), pot(kParamMid), pot(kParamHigh), contour,
                   contourGain(contour)}};
    amp::processBlock<InLanes ? amp::StereoPath::Lanes : amp::StereoPath::Scalar>(engine, sides, inputs, outputs,
                                                                                sampleFrames);
}

} // namespace ulvren
