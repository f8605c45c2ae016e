// Parameters and voicing memories: every value is stored in the live state and in the
// current program record, knob values also in the active voicing's memory; a voicing switch
// recalls that voicing's memory through ordinary parameter writes.
#include "pelvo.h"

#include <cmath>

#include "editor_update.h"

namespace head {

namespace {

// Drive1 acts only in Crunch, Drive2 only in Overdrive; elsewhere they read this value.
constexpr float kIdleDrive = 0.5f;

int flagOf(float x) { return x >= kSwitchOn ? 1 : 0; }

} // namespace

void Pelvo::storeValue(RecordSlot slot, float x)
{
    programs[curProgram].values[slot] = x;
    liveValues[slot] = x;
}

void Pelvo::storeInMemory(Voicing v, int field, float x)
{
    HeadProgramRecord& record = programs[curProgram];
    double* stored = v == Voicing::Overdrive ? record.overdriveMemory
                     : v == Voicing::Crunch  ? record.crunchMemory
                                             : record.cleanMemory;
    stored[field] = x;
    memories[static_cast<int>(v)].field[field] = x;
}

void Pelvo::storeKnob(VstInt32 index, float x)
{
    const ParameterInfo& info = parameterInfo(index);
    const Voicing v = activeVoicing();
    storeValue(info.slot, x);
    const int field = index == kParamPowerAmp ? powerAmpField(v == Voicing::Overdrive) : info.memoryField;
    storeInMemory(v, field, x);
}

void Pelvo::setParameter(VstInt32 index, float value)
{
    float x = value;
    // A value that is not a number or infinite is ignored: stored, it would reach the
    // records, the chunks and the DSP state. Every finite value is stored unclamped.
    const bool usable = std::isfinite(x);
    if (usable) {
        switch (index) {
        case kParamInput:
        case kParamLow:
        case kParamMid:
        case kParamHigh:
        case kParamContour:
        case kParamPowerAmp:
        case kParamVolume:
            storeKnob(index, x);
            break;
        case kParamDrive1:
            storeKnob(index, activeVoicing() == Voicing::Crunch ? x : kIdleDrive);
            break;
        case kParamDrive2:
            storeKnob(index, activeVoicing() == Voicing::Overdrive ? x : kIdleDrive);
            break;
        case kParamBoost:
            storeValue(kSlotBoost, x);
            boost = flagOf(x);
            if (activeVoicing() == Voicing::Overdrive)
                storeInMemory(Voicing::Overdrive, kMemBoost, x);
            break;
        case kParamBright:
            storeValue(kSlotBright, x);
            bright = flagOf(x);
            storeInMemory(activeVoicing(), kMemBright, x);
            break;
        case kParamChannel:
            storeValue(kSlotChannel, x);
            overdrive = flagOf(x);
            // Every write recalls, also when the voicing does not change.
            recallMemory(activeVoicing());
            break;
        case kParamCleanCrunch:
            storeValue(kSlotCleanCrunch, x);
            crunch = flagOf(x);
            // While Overdrive is active the choice waits for the next time Channel goes off.
            if (overdrive == 0)
                recallMemory(activeVoicing());
            break;
        case kParamStereo:
            storeValue(kSlotStereo, x);
            stereo = flagOf(x);
            break;
        case kParamHighQuality:
            storeValue(kSlotHighQuality, x);
            highQuality = flagOf(x);
            // Every write redesigns, also with an unchanged value.
            setSampleRate(sampleRate);
            break;
        default:
            break;
        }
    }
    updateEditor(index, value);
}

void Pelvo::recallMemory(Voicing v)
{
    // The flags already select v, so each write below stores back into the memory being
    // recalled: the memory keeps its values and the Drive rule applies to them.
    const VoicingMemory& m = memories[static_cast<int>(v)];
    auto recall = [&](VstInt32 index, int field) { setParameter(index, static_cast<float>(m.field[field])); };
    recall(kParamInput, kMemInput);
    recall(kParamDrive1, kMemDrive1);
    recall(kParamDrive2, kMemDrive2);
    recall(kParamLow, kMemLow);
    recall(kParamMid, kMemMid);
    recall(kParamHigh, kMemHigh);
    recall(kParamContour, kMemContour);
    recall(kParamVolume, kMemVolume);
    if (v == Voicing::Overdrive)
        recall(kParamBoost, kMemBoost);
    recall(kParamBright, kMemBright);
    recall(kParamPowerAmp, powerAmpField(v == Voicing::Overdrive));
}

void Pelvo::updateEditor(VstInt32 index, float value)
{
    if (editor)
        updateEditorParameter(editor, index, value);
}

float Pelvo::getParameter(VstInt32 index)
{
    if (!isParameter(index))
        return 0.0f;
    return liveValues[parameterInfo(index).slot];
}

void Pelvo::getParameterName(VstInt32 index, char* text)
{
    if (!isParameter(index))
        return;
    vst_strncpy(text, parameterInfo(index).name, kLongestParameterName);
}

void Pelvo::getParameterDisplay(VstInt32 index, char* text)
{
    if (!isParameter(index))
        return;
    const float v = getParameter(index);
    if (index == kParamVolume)
        dB2string(v, text, kVstMaxParamStrLen);
    else
        float2string(v, text, kVstMaxParamStrLen);
}

void Pelvo::getParameterLabel(VstInt32 index, char* label)
{
    if (index == kParamVolume)
        vst_strncpy(label, "dB", kVstMaxParamStrLen);
}

} // namespace head
