#include "pelvo.h"

#include "vendor_string.h"

#include <cmath>
#include <new>

namespace head {

namespace {

// Below this host rate the head oversamples 4 times, from it on 2 times (doubled by HighQ).
constexpr float kHighHostRate = 50000.0f;
// 1000 x the angle constant: a 1 kHz-ish tone of tiny amplitude keeps denormals away.
constexpr double kToneAngle = 6283.19304;
constexpr double kToneAmplitude = 1e-10;
constexpr double kOutputGain = 3.0;

} // namespace

Pelvo::Pelvo(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kNumPrograms, kNumParams)
{
    for (HeadSideState& side : sides)
        side.clearResamplers();
    // Until the programs exist, the first rate design runs directly and Volume stands at
    // its default, so the frame can be heard.
    liveValues[kSlotVolume] = 0.5f;
    setSampleRate(sampleRate);
    canProcessReplacing();
    programsAreChunks();
    setNumInputs(kNumChannels);
    setNumOutputs(kNumChannels);
    setUniqueID(kUniqueId);
}

void Pelvo::setSampleRate(float newRate)
{
    ChangeGuard guard(changeLock());
    AudioEffectX::setSampleRate(newRate);
    int factor = 2;
    if (newRate < kHighHostRate)
        factor = 4;
    if (loadRelaxed(highQuality) == 1)
        factor *= 2;
    oversamplingFactor = factor;
    oversampledPeriod = 1.0 / (static_cast<double>(oversamplingFactor) * newRate);
    oversampledRate = 1.0 / oversampledPeriod;
    for (HeadSideState& side : sides)
        side.loadResamplers();
}

void Pelvo::ampModel(HeadSideState&, float&, float&)
{
    // The voicing chains are not built yet: each oversampled pair passes unchanged.
}

float Pelvo::runStage3(HeadSideState& side, float w)
{
    float e, f;
    side.stage3Up.upsample(w, e, f);
    ampModel(side, e, f);
    return side.stage3Down.downsample(e, f);
}

template <int Factor> float Pelvo::runStage2(HeadSideState& side, float u)
{
    float c, d;
    side.stage2Up.upsample(u, c, d);
    if constexpr (Factor == 4) {
        ampModel(side, c, d);
        return side.stage2Down.downsample(c, d);
    } else {
        const float zc = runStage3(side, c);
        const float zd = runStage3(side, d);
        return side.stage2Down.downsample(zc, zd);
    }
}

template <int Factor> float Pelvo::runSide(HeadSideState& side, float x)
{
    float a, b;
    side.stage1Up.upsample(x, a, b);
    if constexpr (Factor == 2) {
        ampModel(side, a, b);
        return side.stage1Down.downsample(a, b);
    } else {
        const float va = runStage2<Factor>(side, a);
        const float vb = runStage2<Factor>(side, b);
        return side.stage1Down.downsample(va, vb);
    }
}

template <int Factor> void Pelvo::processBlock(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    const float* left = inputs[0];
    const float* right = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    const double tonePhaseStep = kToneAngle * oversampledPeriod;
    for (VstInt32 i = 0; i < sampleFrames; ++i) {
        const int samplesLeft = sampleFrames - 1 - i;
        const double tone = kToneAmplitude * std::sin(tonePhaseStep * samplesLeft);
        const bool isStereo = loadRelaxed(stereo) != 0;
        // Read the right input before any output is written: hosts may process in place.
        const float rightIn = isStereo ? right[i] : 0.0f;

        const float yA = runSide<Factor>(sides[0], static_cast<float>(left[i] + tone));
        outLeft[i] = static_cast<float>(loadRelaxed(liveValues[kSlotVolume]) * kOutputGain * yA);
        if (!isStereo) {
            outRight[i] = outLeft[i];
        } else {
            const float yB = runSide<Factor>(sides[1], static_cast<float>(rightIn + tone));
            outRight[i] = static_cast<float>(loadRelaxed(liveValues[kSlotVolume]) * kOutputGain * yB);
        }
    }
}

void Pelvo::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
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

bool Pelvo::getEffectName(char* name)
{
    vst_strncpy(name, kEffectName, kVstMaxEffectNameLen);
    return true;
}

bool Pelvo::getVendorString(char* text) { return copyVendorString(text); }

bool Pelvo::getProductString(char* text)
{
    vst_strncpy(text, kEffectName, kVstMaxProductStrLen);
    return true;
}

VstInt32 Pelvo::getVendorVersion() { return kVendorVersion; }

} // namespace head

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) head::Pelvo(audioMaster);
}
