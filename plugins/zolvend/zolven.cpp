#include "zolven.h"

#include <cmath>
#include <new>

#include "sd_editor.h"

namespace zolvend {

namespace {

constexpr int kStartFactor = 2;
constexpr double kStartGainSmoothed = 0.5;
constexpr double kStartToneSmoothed = 0.5;

// Per host sample, each smoothed control moves this share of the way to its target.
constexpr double kSmoothStep = 0.001;
constexpr double kSmoothKeep = 0.999;

// 1000 and 10000 x the full-circle constant: two tiny tones, ten times apart, keep denormals
// away from the left and the right side.
constexpr double kLeftToneAngle = 6283.19304;
constexpr double kRightToneAngle = 62831.9304;
constexpr double kToneAmplitude = 1e-8;

// A host sample that is not finite would poison the stages for the life of the instance;
// it enters as silence instead. Finite samples pass unchanged.
inline float finiteOrZero(float x) { return std::isfinite(x) ? x : 0.0f; }

} // namespace

Zolven::Zolven(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kNumPrograms, kNumParams)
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

void Zolven::chainPair(ZolvendSideState& side, float& p, float& q, const ChainControls& controls)
{
    double a = p;
    side.chain(a, controls, overRate);
    p = static_cast<float>(a);
    double b = q;
    side.chain(b, controls, overRate);
    q = static_cast<float>(b);
}

float Zolven::runStage3(ZolvendSideState& side, float w, const ChainControls& controls)
{
    float e, f;
    side.stage3Up.upsample(w, e, f);
    chainPair(side, e, f, controls);
    return side.stage3Down.downsample(e, f);
}

template <int Factor> float Zolven::runStage2(ZolvendSideState& side, float u, const ChainControls& controls)
{
    float c, d;
    side.stage2Up.upsample(u, c, d);
    if constexpr (Factor == 4) {
        chainPair(side, c, d, controls);
        return side.stage2Down.downsample(c, d);
    } else {
        const float zc = runStage3(side, c, controls);
        const float zd = runStage3(side, d, controls);
        return side.stage2Down.downsample(zc, zd);
    }
}

template <int Factor> float Zolven::runSide(ZolvendSideState& side, float x, const ChainControls& controls)
{
    float a, b;
    side.stage1Up.upsample(x, a, b);
    if constexpr (Factor == 2) {
        chainPair(side, a, b, controls);
        return side.stage1Down.downsample(a, b);
    } else {
        const float va = runStage2<Factor>(side, a, controls);
        const float vb = runStage2<Factor>(side, b, controls);
        return side.stage1Down.downsample(va, vb);
    }
}

float Zolven::runFactor(ZolvendSideState& side, float x, const ChainControls& controls)
{
    switch (oversamplingFactor) {
    case 2:
        return runSide<2>(side, x, controls);
    case 4:
        return runSide<4>(side, x, controls);
    default:
        return runSide<8>(side, x, controls);
    }
}

void Zolven::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    const float* left = inputs[0];
    const float* right = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    for (VstInt32 frame = 0; frame < sampleFrames; ++frame) {
        // Read both inputs before any output is written: hosts may process in place.
        const float leftIn = finiteOrZero(left[frame]);
        if (loadRelaxed(powerOn) == 0) {
            outLeft[frame] = leftIn;
            outRight[frame] = leftIn;
            continue;
        }
        if (loadRelaxed(reinitPending) != 0)
            setSampleRate(sampleRate);
        const bool stereo = loadRelaxed(stereoOn) != 0;
        const float rightIn = stereo ? finiteOrZero(right[frame]) : 0.0f;

        gainSmoothed = kSmoothStep * loadRelaxed(gainTarget) + kSmoothKeep * gainSmoothed;
        toneSmoothed = kSmoothStep * loadRelaxed(toneTarget) + kSmoothKeep * toneSmoothed;
        volumeSmoothed = kSmoothStep * loadRelaxed(volumeTarget) + kSmoothKeep * volumeSmoothed;
        const ChainControls controls = {gainSmoothed, toneSmoothed};

        // The tones run backwards through the block and are 0 at its last sample.
        const double n = static_cast<double>(sampleFrames - 1 - frame);
        const float x = static_cast<float>(leftIn + kToneAmplitude * std::sin(n * overPeriod * kLeftToneAngle));
        const float y = runFactor(sides[0], x, controls);
        outLeft[frame] = static_cast<float>(y * volumeSmoothed);
        if (!stereo) {
            outRight[frame] = outLeft[frame];
            continue;
        }
        const float xr = static_cast<float>(rightIn + kToneAmplitude * std::sin(n * overPeriod * kRightToneAngle));
        const float yr = runFactor(sides[1], xr, controls);
        outRight[frame] = static_cast<float>(yr * volumeSmoothed);
    }
}

int Zolven::requestedOversamplingFactor() const { return loadRelaxed(requestedFactor); }
bool Zolven::redesignPending() const { return loadRelaxed(reinitPending) != 0; }
double Zolven::gainTargetValue() const { return loadRelaxed(gainTarget); }
double Zolven::toneTargetValue() const { return loadRelaxed(toneTarget); }
double Zolven::volumeTargetValue() const { return loadRelaxed(volumeTarget); }
bool Zolven::isPowerOn() const { return loadRelaxed(powerOn) != 0; }
bool Zolven::isStereoOn() const { return loadRelaxed(stereoOn) != 0; }

bool Zolven::getEffectName(char* name)
{
    vst_strncpy(name, kEffectName, kVstMaxEffectNameLen);
    return true;
}

bool Zolven::getVendorString(char* text)
{
    vst_strncpy(text, kVendorName, kVstMaxVendorStrLen);
    return true;
}

bool Zolven::getProductString(char* text)
{
    vst_strncpy(text, kEffectName, kVstMaxProductStrLen);
    return true;
}

VstInt32 Zolven::getVendorVersion() { return kVendorVersion; }

} // namespace zolvend

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) zolvend::Zolven(audioMaster);
}
