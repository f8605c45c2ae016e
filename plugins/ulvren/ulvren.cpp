#include "ulvren.h"

#include "sd_editor.h"
#include "vendor_string.h"

#include <cfloat>
#include <cmath>
#include <new>

namespace ulvren {

namespace {

// Below this host rate the Ulvren oversamples 4 times, from it on 2 times (doubled by HighQ).
constexpr float kHighHostRate = 50000.0f;
// 1000 x the full-circle constant: a 1 kHz-ish tone of tiny amplitude keeps denormals away.
constexpr double kToneAngle = 6283.19304;
constexpr double kToneAmplitude = 1e-10;
// The first up-sampling stage halves the level; the chain gets it back at once.
constexpr float kStage1Gain = 2.0f;

// A host sample that is not finite would poison the triode states for the life of the
// instance; it enters the chain as silence instead. Finite samples pass unchanged.
inline float finiteOrZero(float x) { return std::isfinite(x) ? x : 0.0f; }

// Only a Volume far outside 0 to 1 can push the product past the float range; keep the
// output finite there. Every in-range value passes unchanged.
inline float outputSample(double volume, float y)
{
    const double v = volume * y;
    return static_cast<float>(std::fmin(std::fmax(v, -static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX)));
}

} // namespace

Ulvren::Ulvren(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kNumPrograms, kNumParams)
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
    const double stageRate = static_cast<double>(oversamplingFactor) * sampleRate;
    sides[kSideA].setUpStages(kSideA, stageRate);
    sides[kSideB].setUpStages(kSideB, stageRate);
}

void Ulvren::setSampleRate(float newRate)
{
    // A rate of 0, below 0 or not finite would turn every design into inf or NaN and leave
    // the triode states poisoned for good: keep the previous rate and designs.
    if (!(std::isfinite(newRate) && newRate > 0.0f))
        return;
    ChangeGuard guard(changeLock());
    AudioEffectX::setSampleRate(newRate);
    int factor = 2;
    if (newRate < kHighHostRate)
        factor = 4;
    if (loadRelaxed(highQuality) == 1)
        factor *= 2;
    oversamplingFactor = factor;
    const double designRate = static_cast<double>(factor) * newRate;
    oversampledPeriod = 1.0 / designRate;
    oversampledRate = 1.0 / oversampledPeriod;
    for (UlvrenSideState& s : sides)
        s.setStageRates(oversampledRate);
    for (UlvrenSideState& s : sides)
        s.designFilters(designRate);
}

void Ulvren::treatPair(UlvrenSideState& side, float& p, float& q, const ChainBlockValues& values)
{
    // The channel, boost, Mix PLS and drive act from the next pair after a write.
    const PreampControls controls = {loadRelaxed(channel), loadRelaxed(boost),
                                     static_cast<double>(loadRelaxed(liveValues[kParamMix])),
                                     loadRelaxed(driveGainValue)};
    p = treatSample(side, p, values, controls, oversampledRate);
    q = treatSample(side, q, values, controls, oversampledRate);
}

float Ulvren::runStage3(UlvrenSideState& side, float w, const ChainBlockValues& values)
{
    float e, f;
    side.stage3Up.upsample(w, e, f);
    treatPair(side, e, f, values);
    return side.stage3Down.downsample(e, f);
}

template <int Factor> float Ulvren::runStage2(UlvrenSideState& side, float u, const ChainBlockValues& values)
{
    float c, d;
    side.stage2Up.upsample(u, c, d);
    if constexpr (Factor == 4) {
        treatPair(side, c, d, values);
        return side.stage2Down.downsample(c, d);
    } else {
        const float zc = runStage3(side, c, values);
        const float zd = runStage3(side, d, values);
        return side.stage2Down.downsample(zc, zd);
    }
}

template <int Factor> float Ulvren::runSide(UlvrenSideState& side, float x, const ChainBlockValues& values)
{
    float a, b;
    side.stage1Up.upsample(x, a, b);
    a *= kStage1Gain;
    b *= kStage1Gain;
    if constexpr (Factor == 2) {
        treatPair(side, a, b, values);
        return side.stage1Down.downsample(a, b);
    } else {
        const float va = runStage2<Factor>(side, a, values);
        const float vb = runStage2<Factor>(side, b, values);
        return side.stage1Down.downsample(va, vb);
    }
}

template <int Factor> void Ulvren::processBlock(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    // Knobs other than Mix PLS, Drive and Volume are taken once per block.
    auto knob = [this](VstInt32 index) { return static_cast<double>(loadRelaxed(liveValues[index])); };
    const double contour = knob(kParamContour);
    const ChainBlockValues values = {knob(kParamInput), knob(kParamLow),  knob(kParamMid),
                                     knob(kParamHigh),  contour,          contourGain(contour)};

    const float* left = inputs[0];
    const float* right = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    const double tonePhaseStep = kToneAngle * oversampledPeriod;
    for (VstInt32 i = 0; i < sampleFrames; ++i) {
        // The tone runs backwards through the block and is 0 at its last sample.
        const int samplesLeft = sampleFrames - 1 - i;
        const double tone = kToneAmplitude * std::sin(tonePhaseStep * samplesLeft);
        const bool isStereo = loadRelaxed(stereo) != 0;
        // Read the right input before any output is written: hosts may process in place.
        const float rightIn = isStereo ? right[i] : 0.0f;

        const float yA = runSide<Factor>(sides[kSideA], static_cast<float>(finiteOrZero(left[i]) + tone), values);
        outLeft[i] = outputSample(loadRelaxed(liveValues[kParamVolume]), yA);
        if (!isStereo) {
            outRight[i] = outLeft[i];
        } else {
            const float yB = runSide<Factor>(sides[kSideB], static_cast<float>(finiteOrZero(rightIn) + tone), values);
            outRight[i] = outputSample(loadRelaxed(liveValues[kParamVolume]), yB);
        }
    }
}

void Ulvren::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (sampleFrames <= 0)
        return;
    switch (oversamplingFactor) {
    case 2:
        processBlock<2>(inputs, outputs, sampleFrames);
        break;
    case 4:
        processBlock<4>(inputs, outputs, sampleFrames);
        break;
    default:
        processBlock<8>(inputs, outputs, sampleFrames);
        break;
    }
}

bool Ulvren::getEffectName(char* name)
{
    vst_strncpy(name, kEffectName, kVstMaxEffectNameLen);
    return true;
}

bool Ulvren::getVendorString(char* text) { return copyVendorString(text); }

bool Ulvren::getProductString(char* text)
{
    vst_strncpy(text, kEffectName, kVstMaxProductStrLen);
    return true;
}

VstInt32 Ulvren::getVendorVersion() { return kVendorVersion; }

} // namespace ulvren

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) ulvren::Ulvren(audioMaster);
}
