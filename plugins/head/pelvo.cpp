#include "pelvo.h"

#include "amp_frame.h"
#include "head_amp_pair.h"
#include "held_value.h"
#include "oversampling_choice.h"
#include "sd_editor.h"

#include <cmath>
#include <new>

namespace head {

namespace {

constexpr double kOutputGain = 3.0;

} // namespace

Pelvo::Pelvo(audioMasterCallback audioMaster) : ProgramBankEffect(audioMaster, kNumParams, kIdentity)
{
    // Live values, flags, programs and every DSP record start zeroed (member initialisers).
    for (HeadSideState& s : sides)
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
    for (HeadSideState& s : sides)
        s.setUpStages(stageRate);
}

Voicing Pelvo::activeVoicing() const
{
    if (overdrive == 1)
        return Voicing::Overdrive;
    return crunch == 1 ? Voicing::Crunch : Voicing::Clean;
}

void Pelvo::setSampleRate(float newRate)
{
    if (!isUsableHostRate(newRate))
        return;
    ChangeGuard guard(changeLock());
    AudioEffectX::setSampleRate(newRate);
    const OversamplingChoice choice = chooseOversampling(newRate, highQuality == 1);
    oversamplingFactor = choice.factor;
    oversampledPeriod = choice.period;
    oversampledRate = choice.oversampledRate;
    stageRate = oversampledRate;
    for (HeadSideState& s : sides)
        s.setStageRates(oversampledRate);
    for (HeadSideState& s : sides)
        s.designFilters(choice.designRate);
}

// The switches act from the next pair after a write, whichever thread wrote them.
AmpSwitches Pelvo::currentSwitches() const { return {activeVoicing(), bright == 1, boost == 1}; }

void Pelvo::ampModel(HeadSideState& side, float& p, float& q, const AmpBlockValues& values)
{
    const AmpSwitches switches = currentSwitches();
    p = ampPass(side, p, values, switches, oversampledRate);
    q = ampPass(side, q, values, switches, oversampledRate);
}

struct Pelvo::Engine : amp::EngineDefaults {
    Pelvo& head;
    // Knobs are taken once per block; Volume at every output sample, switches at every pair.
    AmpBlockValues values;

    int oversamplingFactor() const { return head.oversamplingFactor; }
    double oversampledPeriod() const { return head.oversampledPeriod; }
    bool stereo() const { return head.stereo != 0; }
    void model(HeadSideState& side, double& p, double& q)
    {
        float a = static_cast<float>(p), b = static_cast<float>(q);
        head.ampModel(side, a, b, values);
        p = a;
        q = b;
    }
#if defined(__SSE2__)
    static constexpr bool kPairedSides = true;
    using PairedSides = PairedHeadSides;
    void modelPair(PairedHeadSides& paired, HeadSideState (&sides)[2], lanes::Pair& p, lanes::Pair& q)
    {
        const AmpSwitches switches = head.currentSwitches();
        ampPassesPair(paired, sides[0], sides[1], p, q, values, switches, head.oversampledRate);
    }
#endif
    double output(float y) const
    {
        return static_cast<double>(head.liveValues[kSlotVolume]) * kOutputGain * y;
    }
    void resetSide(HeadSideState& side)
    {
        side.restart(static_cast<double>(head.oversamplingFactor) * head.sampleRate, head.stageRate);
    }
};

void Pelvo::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    render<true>(inputs, outputs, sampleFrames);
}

void Pelvo::processReplacingSidesInTurn(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    render<false>(inputs, outputs, sampleFrames);
}

template <bool InLanes> void Pelvo::render(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (sampleFrames <= 0)
        return;
    auto knob = [this](RecordSlot slot) { return static_cast<double>(liveValues[slot]); };
    // The tone controls (Low, Mid, High, Contour) are held within their pots' travel (Contour
    // at -0.2 would run the network away); the stored values stay as sent.
    auto pot = [&knob](RecordSlot slot) { return withinTravel(knob(slot)); };
    const double contour = pot(kSlotContour);
    Engine engine{{},
                  *this,
                  {
                      knob(kSlotInput),
                      driveTaper(knob(kSlotDrive1)),
                      driveTaper(knob(kSlotDrive2)),
                      pot(kSlotLow),
                      pot(kSlotMid),
                      pot(kSlotHigh),
                      contour,
                      contourGain(contour),
                      powerAmpGain(knob(kSlotPowerAmp)),
                  }};
    amp::processBlock<InLanes ? amp::StereoPath::Lanes : amp::StereoPath::Scalar>(engine, sides, inputs, outputs,
                                                                                sampleFrames);
}

} // namespace head

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) head::Pelvo(audioMaster);
}
