// Parameters and channel memories: every value is stored in the live state and in the
// current program record, the ten memory values also in the active channel's memory; a
// Channel write recalls that channel's memory through ordinary parameter writes.
#include "torvig_pelvo.h"

#include <cmath>

#include "gui_editor.h"

namespace torvig {

namespace {

int flagOf(float x) { return x >= kSwitchOn ? 1 : 0; }

} // namespace

void Pelvo::setParameter(VstInt32 index, float value)
{
    const float x = value;
    // A value that is not a number or infinite is ignored: stored, it would reach the
    // records, the chunks and the DSP state. Every finite value is stored unclamped.
    if (isParameter(index) && std::isfinite(x)) {
        const ParameterInfo& info = parameterInfo(index);
        TorvigProgramRecord& record = programs[curProgram];
        record.values[info.slot] = x;
        storeRelaxed(liveValues[index], x);
        if (info.memoryField != kMemNone)
            record.memory(channel2Active())[info.memoryField] = x;
        // The stored value stays as sent; what the signal path derives from it is held
        // where the networks stay stable and the levels finite.
        const double v = x;
        switch (index) {
        case kParamInput:
            storeRelaxed(inputTarget, inputGainTarget(withinGainLimit(v)));
            break;
        case kParamRhythmLead:
            storeRelaxed(lead, flagOf(x));
            break;
        case kParamDrive:
            storeRelaxed(driveTarget, torvig::driveTarget(channel2Active(), v));
            break;
        case kParamStack:
            storeRelaxed(stackVariant, flagOf(x));
            break;
        case kParamLow:
            storeRelaxed(low, cubicTaper(withinTravel(v)));
            break;
        case kParamMid:
            storeRelaxed(mid, withinTravel(v));
            break;
        case kParamHigh:
            storeRelaxed(high, withinTravel(v));
            break;
        case kParamContour:
            storeRelaxed(contour, clampPot(v));
            storeRelaxed(contourGain, torvig::contourGain(clampPot(v)));
            break;
        case kParamPresence:
            storeRelaxed(presence, clampPot(v));
            break;
        case kParamChannel:
            storeRelaxed(channel2, flagOf(x));
            // Every write recalls, also when the channel does not change.
            recallChannel();
            break;
        case kParamStereo:
            storeRelaxed(stereo, flagOf(x));
            break;
        case kParamHighQuality:
            // Every write requests a redesign, also of an unchanged value; the audio block
            // runs it before its next sample. The switch first, then the request: a design
            // that sees the request sees the switch.
            __atomic_store_n(&highQuality, flagOf(x), __ATOMIC_SEQ_CST);
            __atomic_store_n(&redesignPending, 1, __ATOMIC_SEQ_CST);
            break;
        default: // Volume: the output reads the live value
            break;
        }
    }
    updateEditor(index, value);
}

void Pelvo::recallChannel()
{
    // The selector already names the recalled channel, so each write below stores back into
    // the memory being recalled: it keeps its values and the Drive rule follows the channel.
    const float* memory = programs[curProgram].memory(channel2Active());
    for (const RecallStep& step : kChannelRecall)
        setParameter(step.index, memory[step.field]);
}

void Pelvo::updateEditor(VstInt32 index, float value)
{
    if (editor)
        static_cast<AEffGUIEditor*>(editor)->setParameter(index, value);
}

float Pelvo::getParameter(VstInt32 index)
{
    if (!isParameter(index))
        return 0.0f;
    return loadRelaxed(liveValues[index]);
}

void Pelvo::getParameterName(VstInt32 index, char* text)
{
    if (isParameter(index))
        vst_strncpy(text, parameterInfo(index).name, kLongestParameterName);
}

void Pelvo::getParameterDisplay(VstInt32 index, char* text)
{
    if (isParameter(index))
        float2string(getParameter(index), text, kVstMaxParamStrLen);
}

void Pelvo::getParameterLabel(VstInt32, char*) {}

} // namespace torvig
