// Parameters and channel memories: every value is stored in the live state and in the
// current program record, knob values also in the active channel's memory; a channel switch
// recalls that channel's memory through ordinary parameter writes.
#include "ulvren.h"

#include <cmath>

#include "gui_editor.h"

namespace ulvren {

namespace {

int flagOf(float x) { return x >= kSwitchOn ? 1 : 0; }

} // namespace

void Ulvren::storeValue(VstInt32 index, float x)
{
    programs[curProgram].values[index] = x;
    storeRelaxed(liveValues[index], x);
}

void Ulvren::storeKnob(VstInt32 index, float x)
{
    storeValue(index, x);
    const int field = parameterInfo(index).memoryField;
    const Channel c = activeChannel();
    programs[curProgram].memory[c].field[field] = x;
    memories[c].field[field] = x;
}

void Ulvren::setParameter(VstInt32 index, float value)
{
    const float x = value;
    // A value that is not a number or infinite is ignored: stored, it would reach the
    // records, the chunks and the DSP state. Every finite value is stored unclamped.
    if (std::isfinite(x)) {
        switch (index) {
        case kParamInput:
        case kParamLow:
        case kParamMid:
        case kParamHigh:
        case kParamContour:
        case kParamVolume:
            storeKnob(index, x);
            break;
        case kParamDrive:
            storeKnob(index, x);
            storeRelaxed(driveGainValue, driveGain(withinGainLimit(x)));
            break;
        case kParamMix:
            storeValue(index, x);
            break;
        case kParamChannel:
            storeValue(index, x);
            storeRelaxed(channel, flagOf(x));
            // Every write recalls, also when the channel does not change.
            recallMemory(activeChannel());
            break;
        case kParamStereo:
            storeValue(index, x);
            storeRelaxed(stereo, flagOf(x));
            break;
        case kParamBoost:
            storeValue(index, x);
            storeRelaxed(boost, flagOf(x));
            break;
        case kParamHighQuality:
            storeValue(index, x);
            storeRelaxed(highQuality, flagOf(x));
            // Every write redesigns, also with an unchanged value.
            setSampleRate(sampleRate);
            break;
        default:
            break;
        }
    }
    updateEditor(index, value);
}

void Ulvren::recallMemory(Channel c)
{
    // The flag already selects c, so each write below stores back into the memory being
    // recalled: the memory keeps its values, the record's knob slots and the live values
    // take them, and the Drive write recomputes the drive gain.
    const UlvrenChannelMemory& m = memories[c];
    for (VstInt32 index : {kParamInput, kParamDrive, kParamLow, kParamMid, kParamHigh, kParamContour, kParamVolume})
        setParameter(index, static_cast<float>(m.field[parameterInfo(index).memoryField]));
}

void Ulvren::updateEditor(VstInt32 index, float value)
{
    if (editor)
        static_cast<AEffGUIEditor*>(editor)->setParameter(index, value);
}

float Ulvren::getParameter(VstInt32 index)
{
    if (!isParameter(index))
        return 0.0f;
    return loadRelaxed(liveValues[index]);
}

void Ulvren::getParameterName(VstInt32 index, char* text)
{
    if (!isParameter(index))
        return;
    vst_strncpy(text, parameterInfo(index).name, kLongestParameterName);
}

void Ulvren::getParameterDisplay(VstInt32 index, char* text)
{
    if (!isParameter(index))
        return;
    const float v = getParameter(index);
    if (index == kParamVolume)
        dB2string(v, text, kVstMaxParamStrLen);
    else
        float2string(v, text, kVstMaxParamStrLen);
}

void Ulvren::getParameterLabel(VstInt32 index, char* label)
{
    if (index == kParamVolume)
        vst_strncpy(label, "dB", kVstMaxParamStrLen);
}

} // namespace ulvren
