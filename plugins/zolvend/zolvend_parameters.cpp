// The six parameters: storing, mapping to what the chain reads, and reporting.
#include "zolven.h"

#include <cmath>

#include "sd_editor.h"

namespace zolvend {

namespace {

bool isParameter(VstInt32 index) { return index >= 0 && index < kParamCount; }
// The oversampling setting has no name or display of its own for the host.
bool hasText(VstInt32 index) { return isParameter(index) && index != kParamOversampling; }

constexpr const char* kParameterNames[kParamCount] = {"Gain", "Tone", "Volume", "Power", "", "Stereo"};
constexpr int kFlagOn = 1;
constexpr int kFlagOff = 0;

int flagOf(float x) { return x >= kSwitchOn ? kFlagOn : kFlagOff; }

} // namespace

int Zolven::getOversamplingIndex(float value)
{
    // A menu without a current entry (or none at all) leaves the choice to the thresholds.
    const int entry = editor ? static_cast<SDEditor*>(editor)->menuEntry() : -1;
    if (entry >= 0 && entry < kOversamplingEntries)
        return entry;
    return oversamplingEntryOf(value);
}

void Zolven::storeValue(VstInt32 index, float x)
{
    storeRelaxed(programs[curProgram].values[index], x);
    storeRelaxed(liveValues[index], x);
}

void Zolven::setParameter(VstInt32 index, float value)
{
    // A value that is not finite would reach the networks as NaN: store nothing.
    if (!isParameter(index) || !std::isfinite(value))
        return;
    const float x = value;
    switch (index) {
    case kParamGain:
        storeValue(index, x);
        storeRelaxed(gainTarget, gainTargetOf(x));
        break;
    case kParamTone:
        storeValue(index, x);
        storeRelaxed(toneTarget, toneTargetOf(x));
        break;
    case kParamVolume:
        storeValue(index, x);
        storeRelaxed(volumeTarget, volumeTargetOf(x));
        break;
    case kParamPower:
        storeValue(index, x);
        storeRelaxed(powerOn, flagOf(x));
        break;
    case kParamOversampling: {
        const int entry = getOversamplingIndex(x);
        storeValue(index, entryValue(entry));
        // The request first, then the flag: the redesign that sees the flag sees the factor.
        __atomic_store_n(&requestedFactor, kFactorOfEntry[entry], __ATOMIC_SEQ_CST);
        __atomic_store_n(&reinitPending, 1, __ATOMIC_SEQ_CST);
        break;
    }
    case kParamStereo:
        storeValue(index, x);
        storeRelaxed(stereoOn, flagOf(x));
        break;
    default:
        break;
    }
    if (editor)
        static_cast<SDEditor*>(editor)->setParameter(index, value);
}

float Zolven::getParameter(VstInt32 index)
{
    if (!isParameter(index))
        return 0.0f;
    return loadRelaxed(liveValues[index]);
}

void Zolven::getParameterName(VstInt32 index, char* text)
{
    if (hasText(index))
        vst_strncpy(text, kParameterNames[index], kVstMaxParamStrLen);
}

void Zolven::getParameterDisplay(VstInt32 index, char* text)
{
    if (hasText(index))
        float2string(getParameter(index), text, kVstMaxParamStrLen);
}

void Zolven::getParameterLabel(VstInt32, char*) {}

} // namespace zolvend
