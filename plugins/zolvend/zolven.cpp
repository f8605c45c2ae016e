#include "zolven.h"

#include <cmath>

#include "amp_frame.h"
#include "zolvend_chain_pair.h"
#include "sd_editor.h"

namespace zolvend {

namespace {

constexpr int kStartFactor = 2;
constexpr double kStartGainSmoothed = 0.5;
constexpr double kStartToneSmoothed = 0.5;

// Per host sample, each smoothed control moves this share of the way to its target.
constexpr double kSmoothStep = 0.001;
constexpr double kSmoothKeep = 0.999;

} // namespace

Zolven::Zolven(audioMasterCallback audioMaster) : ProgramBankEffect(audioMaster, kNumParams, kIdentity)
{
    // Live values, flags, programs and every DSP record start zeroed (member initialisers).
    for (ZolvendSideState& s : sides)
        s.clearResamplers();
    oversamplingFactor = kStartFactor;
    requestedFactor = kStartFactor;
    initPrograms();
    // The rate design presets the networks with the stages' rest points, so the stages come
    // first, at the factor the plug-in starts with.
    const double stageRate = static_cast<double>(oversamplingFactor) * sampleRate;
    for (int s = 0; s < 2; ++s)
        operatingPoint[s] = sides[s].setUpStages(stageRate);
    // Applies program 0 and runs the first rate design; no editor exists yet, so nothing is
    // forwarded and the factor comes from the thresholds.
    setProgram(0);
    canProcessReplacing();
    programsAreChunks();
    setNumInputs(kNumChannels);
    setNumOutputs(kNumChannels);
    setUniqueID(kUniqueId);
    editor = new SDEditor(this);
    // The output fades in from silence.
    gainSmoothed = kStartGainSmoothed;
    toneSmoothed = kStartToneSmoothed;
    volumeSmoothed = 0.0;
}

void Zolven::setSampleRate(float newRate)
{
    // A rate of 0, below 0 or not finite would turn every design into inf or NaN and leave
    // the stages poisoned for good: keep the previous rate and designs.
    if (!(std::isfinite(newRate) && newRate > 0.0f))
        return;
    ChangeGuard guard(changeLock());
    // Cleared before the request is read, and ordered before that read (a plain store could
    // still sit in the store buffer while the read runs ahead): a change made from here on
    // asks again.
    __atomic_exchange_n(&reinitPending, 0, __ATOMIC_SEQ_CST);
    oversamplingFactor = __atomic_load_n(&requestedFactor, __ATOMIC_SEQ_CST);
    AudioEffectX::setSampleRate(newRate);
    const double F = static_cast<double>(oversamplingFactor) * newRate;
    overPeriod = 1.0 / F;
    overRate = 1.0 / overPeriod;
    sides[0].design(F, operatingPoint[0], kLeftToneC4);
    sides[1].design(F, operatingPoint[1], kRightToneC4);
}

struct Zolven::Engine : amp::EngineDefaults {
    static constexpr double kToneAmplitude = 1e-8;
    // 10000 x the full-circle constant: the right side's tone is ten times the left's.
    static constexpr double kRightToneAngle = 62831.9304;

    Zolven& z;
    ChainControls controls = {};

    int oversamplingFactor() const { return z.oversamplingFactor; }
    double oversampledPeriod() const { return z.overPeriod; }
    bool stereo() const { return loadRelaxed(z.stereoOn) != 0; }
    // Power off: the left input goes to both outputs and the whole chain stands still.
    bool bypassFrame() const { return loadRelaxed(z.powerOn) == 0; }
    bool redesignPending() const { return z.redesignPending(); }
    bool redesignIfPending()
    {
        if (loadRelaxed(z.reinitPending) == 0)
            return false;
        z.setSampleRate(z.sampleRate);
        return true;
    }
    void beginFrame()
    {
        z.gainSmoothed = kSmoothStep * loadRelaxed(z.gainTarget) + kSmoothKeep * z.gainSmoothed;
        z.toneSmoothed = kSmoothStep * loadRelaxed(z.toneTarget) + kSmoothKeep * z.toneSmoothed;
        z.volumeSmoothed = kSmoothStep * loadRelaxed(z.volumeTarget) + kSmoothKeep * z.volumeSmoothed;
        controls = {z.gainSmoothed, z.toneSmoothed};
    }
    void model(ZolvendSideState& side, double& p, double& q)
    {
        side.chain(p, controls, z.overRate);
        side.chain(q, controls, z.overRate);
    }
#if defined(__SSE2__)
    static constexpr bool kPairedSides = true;
    using PairedSides = PairedZolvendSides;
    void modelPair(PairedZolvendSides& paired, ZolvendSideState (&sides)[2], lanes::Pair& p, lanes::Pair& q)
    {
        const lanes::Pair rate = lanes::Pair::both(z.overRate);
        paired.chain(sides[0], sides[1], p, q, controls, rate);
    }
#endif
    double output(float y) const { return y * z.volumeSmoothed; }
    void resetSide(ZolvendSideState& side)
    {
        const int s = &side == &z.sides[0] ? 0 : 1;
        side.restart(z.overRate, z.operatingPoint[s], s == 0 ? kLeftToneC4 : kRightToneC4);
    }
};

void Zolven::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    Engine engine{{}, *this};
    amp::processBlock(engine, sides, inputs, outputs, sampleFrames);
}

void Zolven::processReplacingSidesInTurn(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    Engine engine{{}, *this};
    amp::processBlock<amp::StereoPath::Scalar>(engine, sides, inputs, outputs, sampleFrames);
}

int Zolven::requestedOversamplingFactor() const { return loadRelaxed(requestedFactor); }
bool Zolven::redesignPending() const { return loadRelaxed(reinitPending) != 0; }
double Zolven::gainTargetValue() const { return loadRelaxed(gainTarget); }
double Zolven::toneTargetValue() const { return loadRelaxed(toneTarget); }
double Zolven::volumeTargetValue() const { return loadRelaxed(volumeTarget); }
bool Zolven::isPowerOn() const { return loadRelaxed(powerOn) != 0; }
bool Zolven::isStereoOn() const { return loadRelaxed(stereoOn) != 0; }

} // namespace zolvend
